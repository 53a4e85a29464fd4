// A pane whose codec module is missing: given a record, it says why where the picture would be
// and shows no picture; its other calls go on.
#include "roadlens/codec/CCodecModule.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/store/RecordingLayout.h"
#include "common/core/Language.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QTest>

namespace {
const QString kNoModule = QStringLiteral("/nonexistent/libroadlens_codec.so");
}

class PaneWithoutCodecTest : public QObject {
    Q_OBJECT
private slots:
    void saysWhyWherePicturesWouldBe()
    {
        QString language;
        SelectLanguageFile(language, 0, LangTable::Roadlens, QCoreApplication::applicationDirPath());
        CCodecModule::UseModuleFile(kNoModule);
        CPaneVideo pane(0);
        pane.resize(640, 360);
        pane.show();
        QVERIFY(pane.WaitRendered(2000));
        const QImage empty = pane.RenderedSurface();
        QVERIFY(pane.DecoderError().isEmpty()); // nothing asked for the module yet

        QV_FrameIdx entry;
        entry.header.type = FRAME_VIDEO;
        entry.header.pictureKind = FRAME_KIND_I;
        entry.header.width = 352;
        entry.header.height = 240;
        entry.videoOrdinal = 1;
        const QByteArray payload(64, '\0');
        pane.ShowFrame(payload, &entry);
        QCOMPARE(pane.DecoderError(),
                 QStringLiteral("Pictures cannot be decoded or exported: the video module %1 is missing. The rest of "
                                "the program works as usual.")
                     .arg(kNoModule));
        QVERIFY(!pane.HasPicture());
        QVERIFY(!pane.HasIndex());
        QCOMPARE(pane.ShownPosition(), -1);
        QVERIFY(pane.WaitRendered(2000));
        QVERIFY(!pane.PictureDrawn());
        QVERIFY2(pane.RenderedSurface() != empty, "the reason is drawn");

        // The rest goes on: adjustments, reset and a dropped index need no decoder.
        pane.SetBrightness(10);
        QCOMPARE(pane.Brightness(), 0);
        pane.SetIndex(nullptr);
        pane.Reset();
        QVERIFY(pane.Picture().isNull());
        SetActiveLanguageFile(QString());
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaneWithoutCodecTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PaneWithoutCodecTest.moc"
