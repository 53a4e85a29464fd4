// The live-view windows on the offscreen platform: the G-sensor window's boxes, values and
// graph, the external data window, and the side-window interlock.
#include "common/core/Language.h"
#include "roadlens/map/CMapModule.h"
#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "platform/MessageWindow.h"
#include "platform/UserMessages.h"
#include "roadlens/playback/search/IExternalDataSink.h"
#include "roadlens/playback/search/IMapWindowSink.h"
#include "roadlens/playback/search/ISensorWindowSink.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/store/QV_FrameIdx.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QTest>

namespace {

QV_FrameIdx Entry(qint64 ms, int x, int speed, quint16 events = 0)
{
    QV_FrameIdx e;
    e.header.seconds = static_cast<quint32>(ms / 1000);
    e.header.milliseconds = static_cast<quint16>(ms % 1000);
    e.header.accelX = static_cast<qint16>(x);
    e.header.accelZ = 1000;
    e.header.gpsSpeed = static_cast<quint16>(speed);
    e.header.pulseSpeed = static_cast<quint16>(speed);
    e.header.eventFlags = events;
    return e;
}

constexpr qint64 kStart = 1700000000000LL;
// These windows run without their map module (and so without a browser).
const QString kNoModule = QStringLiteral("/nonexistent/libroadlens_map.so");

} // namespace

class LiveViewsTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = std::make_unique<CInfoSetting>();
        m_settings->Load();
        CInfoSetting::SetCurrent(m_settings.get());
    }
    void cleanup()
    {
        CInfoSetting::SetCurrent(nullptr);
        m_settings.reset();
    }

    void checkBoxesRoundTripThroughTheSettings()
    {
        m_settings->gsensorCheck = 0x180021;  // GPS, pulse, event row 0 and 5
        {
            CDlgGsensor dlg;
            const SensorBoxes before = dlg.Strip()->Boxes();
            QVERIFY(std::none_of(before.begin(), before.end(), [](bool b) { return b; }));
            dlg.show();
            QCOMPARE(CheckFlagsFromBoxes(dlg.Strip()->Boxes()), 0x180021u);
            dlg.Strip()->Box(kEventBoxCount + kTraceX)->setChecked(true);
            dlg.Strip()->Box(0)->setChecked(false);
            dlg.close();
            QCOMPARE(m_settings->gsensorCheck, 0x190020);
        }
        // Re-read from the file: the close wrote it.
        CInfoSetting reread;
        reread.Load();
        QCOMPARE(reread.gsensorCheck, 0x190020);

        // A window never shown leaves the stored boxes alone.
        m_settings->gsensorCheck = 0x70000;
        { CDlgGsensor hidden; }
        QCOMPARE(m_settings->gsensorCheck, 0x70000);
    }

    void valuesFollowTheCursorAndDrawOnce()
    {
        m_settings->gsensorCheck = 0x10000;  // X only
        CDlgGsensor dlg;
        dlg.ClearSamples();
        for (int i = 0; i < 20; ++i)
            dlg.AddSample(Entry(kStart + 200 * i, 100 * i, 50 + i));
        dlg.SmoothPulseSpeed();
        QCOMPARE(dlg.Graph()->SampleCount(), 20);

        dlg.OnUpdateSensor(kStart + 500);  // hidden: dropped
        QCOMPARE(dlg.Graph()->Cursor(), qint64(0));
        dlg.show();
        const qint64 cursor = kStart + 400;  // exactly sample 2: the next one is current
        platform::SendMessage(dlg.Handle(), platform::WM_USER_UPDATE_SENSOR, reinterpret_cast<platform::WPARAM>(&cursor));
        QCOMPARE(dlg.Graph()->CurrentSample().accelX, 300);
        dlg.Strip()->DrawValues();
        auto shown = dlg.Strip()->ShownValues();
        QCOMPARE(shown[0], QStringLiteral("0.300"));
        for (int i = 1; i < 6; ++i)
            QVERIFY2(shown[i].isEmpty(), qPrintable(QString::number(i)));
        dlg.Strip()->DrawValues();  // no new update: all blank
        shown = dlg.Strip()->ShownValues();
        QVERIFY(std::all_of(shown.begin(), shown.end(), [](const QString& s) { return s.isEmpty(); }));

        platform::SendMessage(dlg.Handle(), platform::WM_USER_UPDATE_SENSOR, 0);  // cursor 0: no sample
        QCOMPARE(dlg.Graph()->CurrentSample(), QV_SensorInfo{});
        dlg.Strip()->DrawValues();
        QCOMPARE(dlg.Strip()->ShownValues()[0], QStringLiteral("0.000"));

        // A new load empties the samples before its own arrive.
        dlg.ClearSamples();
        QCOMPARE(dlg.Graph()->SampleCount(), 0);
    }

    void graphDrawsTracesAndRows()
    {
        m_settings->gsensorCheck = 0x10020;  // X trace, event row 5 (acceleration)
        m_settings->graphMaxG = 0;           // clamped to 1
        CDlgGsensor dlg;
        dlg.resize(700, 500);
        dlg.show();
        dlg.ClearSamples();
        for (int i = 0; i < 200; ++i)
            dlg.AddSample(Entry(kStart + 200 * i, (i % 10) * 50, 60, i >= 95 && i < 105 ? 0x10 : 0));
        dlg.SmoothPulseSpeed();
        dlg.OnUpdateSensor(kStart + 200 * 100 - 1);
        QImage image(dlg.Graph()->size(), QImage::Format_RGB32);
        dlg.Graph()->DrawGraph(image);
        const GraphPlot plot = SensorPlotArea(image.rect(), 1);
        // Red of the X trace somewhere right of the start and left of the cursor line + 5 s.
        int red = 0, bar = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60)
                    ++red;
                if (y > plot.bottom + 7 && c == QColor(100, 100, 100) && x > plot.left + 0.7 * plot.Width()
                    && x < plot.left + 0.85 * plot.Width())
                    ++bar;
            }
        QVERIFY(red > 100);
        QVERIFY(bar > 10);
        image.save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("gsensor-graph.png")));
        dlg.Strip()->DrawValues();
        QCOMPARE(dlg.Strip()->ShownValues()[0], QStringLiteral("0.000"));  // sample 100: X 0
        dlg.grab().save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("gsensor-window.png")));
    }

    void externalRecordsDrawLineByLine()
    {
        CDlgExternal dlg;
        dlg.resize(360, 190);
        dlg.show();
        QV_TachoRecordA a;
        a.year = 12; a.month = 3; a.day = 14; a.speed = 64; a.rpm = 1800; a.odometerKm = 1234;
        a.latitude = -37335000; a.longitude = 127012500; a.brake = 1;
        QVERIFY(dlg.Painter()->SetRecord(3, a.ToBytes()));
        platform::SendMessage(dlg.Handle(), platform::WM_USER_INFO_UPDATE);
        const QImage shotA = dlg.grab().toImage();
        const auto litRows = [](const QImage& image) {
            QList<int> rows;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    if (image.pixelColor(x, y).red() > 120) {
                        rows << y;
                        break;
                    }
            return rows;
        };
        // Runs of lit rows: one a line, the lines apart.
        const auto lines = [](const QList<int>& rows) {
            int n = 0;
            for (int i = 0; i < rows.size(); ++i)
                n += i == 0 || rows[i] != rows[i - 1] + 1;
            return n;
        };
        const QList<int> rowsA = litRows(shotA);
        // Ten lines for record A, the odometer line among them, the last one whole in the window.
        QCOMPARE(lines(rowsA), 10);
        // Lower than its lines in their own face: they are drawn smaller, whole.
        const CWndExternal::FittedLines fitted = CWndExternal::FitLines(TachoLinesA(a), dlg.Painter()->size());
        QVERIFY(fitted.font.pixelSize() < CWndExternal::kLinePixels);
        const QFontMetrics metrics(fitted.font);
        const QList<TachoLine> placed = fitted.lines;
        const int odometer = placed[5].y;
        QVERIFY(placed[5].text.startsWith(QStringLiteral("ODO")));
        QVERIFY(std::any_of(rowsA.begin(), rowsA.end(), [&](int y) { return y >= odometer && y < odometer + metrics.height(); }));
        QVERIFY(placed.last().y + metrics.height() <= dlg.Painter()->height());
        shotA.save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("external-record-a.png")));

        QV_TachoRecordB b;
        b.year = 23; b.month = 11; b.day = 2; b.speed = 88; b.latitudeWhole = 3733; b.latitudeFraction = 5000;
        QVERIFY(dlg.Painter()->SetRecord(4, b.ToBytes().left(39)));
        QCOMPARE(dlg.Painter()->RecordB(), b);
        const QList<int> rowsB = litRows(dlg.grab().toImage());
        // Record B has no odometer line.
        QCOMPARE(lines(rowsB), 9);
        dlg.grab().save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("external-record-b.png")));

        // Too long a payload is refused; other device types and a cleared record draw nothing.
        QVERIFY(!dlg.Painter()->SetRecord(3, QByteArray(33, 'x')));
        for (int type : {0, 5}) {
            QVERIFY(dlg.Painter()->SetRecord(type, a.ToBytes()));
            QVERIFY(litRows(dlg.grab().toImage()).isEmpty());
        }
        dlg.Painter()->SetRecord(3, a.ToBytes());
        dlg.Painter()->ClearRecord();
        QVERIFY(litRows(dlg.grab().toImage()).isEmpty());
        // Escape and Enter on the painter do not end the window.
        dlg.Painter()->setFocus();
        QTest::keyClick(dlg.Painter(), Qt::Key_Escape);
        QTest::keyClick(dlg.Painter(), Qt::Key_Return);
        QVERIFY(dlg.isVisible());
    }

    // Each window is the local search manager's sink itself: the external record is drawn at
    // once, the map record and the graph's cursor follow once the interface thread is free.
    void windowsAreTheManagersSinks()
    {
        m_settings->gsensorCheck = 0x10000;  // X only
        CDlgExternal external;
        CDlgInfo map;
        CDlgGsensor gsensor;
        map.show();
        gsensor.show();
        gsensor.ClearSamples();
        for (int i = 0; i < 5; ++i)
            gsensor.AddSample(Entry(kStart + 200 * i, 100 * i, 60));
        gsensor.SmoothPulseSpeed();
        IExternalDataSink& externalSink = external;
        IMapWindowSink& mapSink = map;
        ISensorWindowSink& sensorSink = gsensor;

        QV_TachoRecordB b;
        b.speed = 88;
        externalSink.ShowExternalRecord(4, b.ToBytes().left(39));
        QCOMPARE(external.Painter()->RecordB(), b);

        const QV_FrameIdx record = Entry(kStart + 600, 0, 77);
        mapSink.UpdateRecord(record);
        sensorSink.UpdateSensor(kStart + 400);
        QCOMPARE(map.Strip()->Record().header.gpsSpeed, quint16(0));
        QCOMPARE(gsensor.Graph()->Cursor(), qint64(0));
        QCoreApplication::processEvents();
        QCOMPARE(map.Strip()->Record().header.gpsSpeed, quint16(77));
        QCOMPARE(gsensor.Graph()->CurrentSample().accelX, 300);
        sensorSink.RedrawIndicators();
        QCOMPARE(gsensor.Strip()->ShownValues()[0], QStringLiteral("0.300"));
    }

    // The map window without its module says so where the map would be; it keeps following
    // the record, and routes handed to it go nowhere.
    void mapWindowWithoutItsModule()
    {
        QString language;
        SelectLanguageFile(language, 0, LangTable::Roadlens, QCoreApplication::applicationDirPath());
        CDlgInfo map;
        map.resize(500, 400);
        map.ClearRoute();
        map.AddPathPoint(SYSTEMTIME{}, 37.5, 127.25);
        map.DrawRoute();
        map.show();
        QVERIFY(!map.MapView());
        QVERIFY(map.MapMessage()->isVisible());
        QCOMPARE(map.MapMessage()->text(),
                 QStringLiteral("The map cannot start: its module %1 is missing. The rest of the program works as "
                                "usual.").arg(kNoModule));
        QCOMPARE(map.MapMessage()->geometry(), QRect(0, 0, 500, 400 - CDlgInfo::kStripHeight));
        map.ClearRoute();
        map.AddPathPoint(SYSTEMTIME{}, 37.5, 127.25);
        map.DrawRoute();
        QV_FrameIdx record = Entry(kStart, 0, 64);
        record.header.gpsState = 1;
        record.header.latitude = 3733.5;
        record.header.longitude = 12658.25;
        map.OnInfoUpdate(record);
        QCOMPARE(map.Strip()->Record().header.gpsSpeed, quint16(64));
        QVERIFY(map.CenterLatitude() > 37.5);
        SetActiveLanguageFile(QString());
    }

    void layoutInterlockKeepsTheWindowsTogether()
    {
        m_settings->layoutInterlock = 1;
        m_settings->mainWindowRect = RECT{100, 50, 900, 400};
        QWidget main;
        main.setGeometry(m_settings->mainWindowRect.ToQRect());
        main.show();
        // The map window's part is played by a plain window, so no browser starts here; the
        // map window runs the same interlock with the G-sensor window on its left.
        QWidget map(&main, Qt::Window);
        map.setGeometry(600, 500, 300, 400);
        map.show();
        auto* gsensor = new CDlgGsensor(&main);
        gsensor->SetMapWindow(&map);
        gsensor->show();
        gsensor->setGeometry(100, 500, 500, 450);
        // The main window's bottom meets the G-sensor window's top.
        QCOMPARE(main.geometry().bottom() + 1, 500);
        QCOMPARE(main.geometry().top(), 50);
        // Resizing the G-sensor window carries the map window's top and bottom along, on its right.
        gsensor->setGeometry(100, 520, 480, 500);
        QCOMPARE(map.geometry(), QRect(QPoint(580, 520), QPoint(899, 1019)));
        QCOMPARE(main.geometry().bottom() + 1, 520);
        // The map window's resize carries the G-sensor window's bottom, on its left.
        map.setGeometry(580, 520, 400, 560);
        FollowSideLayout(&map, gsensor, true);
        QCOMPARE(gsensor->geometry(), QRect(QPoint(100, 520), QPoint(579, 1079)));
        // A partner left of a window that grew left runs to the work area's edge.
        QCOMPARE(PartnerRectLeftOf(QRect(50, 0, 100, 100), QRect(60, 0, 40, 100), QRect(0, 0, 800, 600)).left(), 0);
        // Without the interlock nothing follows.
        m_settings->layoutInterlock = 0;
        gsensor->setGeometry(100, 520, 480, 600);
        QCOMPARE(map.geometry().bottom(), 1079);
    }

    void minimumSizes()
    {
        CDlgGsensor gsensor;
        gsensor.resize(100, 100);
        QCOMPARE(gsensor.size(), CDlgGsensor::kMinimumSize);
        CDlgInfo map;  // never shown: no browser
        map.resize(200, 200);
        QCOMPARE(map.size(), CDlgInfo::kMinimumSize);
    }

private:
    std::unique_ptr<CInfoSetting> m_settings;
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    CMapModule::UseModuleFile(kNoModule);
    LiveViewsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "LiveViewsTest.moc"
