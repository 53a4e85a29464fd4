// The live views' texts with long values, in the fonts the program uses: no two texts' boxes
// meet at any window size, and at the default layout's sizes every text is whole inside its
// window. Screenshots of each window go to the artefacts folder.
#include "CDlgGsensor.h"
#include "CWndMapInfo.h"
#include "LiveViewLayout.h"
#include "LiveViewSupport.h"
#include "common/Language.h"
#include "roadlens/app/CInfoSetting.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <memory>

namespace {

QString Describe(const QList<PlacedText>& texts)
{
    QStringList parts;
    for (const PlacedText& t : texts)
        parts << QStringLiteral("'%1' %2,%3 %4x%5").arg(t.text).arg(t.box.x()).arg(t.box.y()).arg(t.box.width()).arg(t.box.height());
    return parts.join(QStringLiteral("; "));
}

// Empty when no two boxes meet and all lie inside `window`; else what is wrong.
QString Faults(const QList<PlacedText>& texts, const QRect& window)
{
    for (int i = 0; i < texts.size(); ++i) {
        if (!window.contains(texts[i].box))
            return QStringLiteral("'%1' leaves the window: %2").arg(texts[i].text, Describe(texts));
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i].box.intersects(texts[j].box))
                return QStringLiteral("'%1' meets '%2': %3").arg(texts[i].text, texts[j].text, Describe(texts));
    }
    return {};
}

void SaveShot(QWidget& w, const QString& name)
{
    const QString folder = testenv::ArtifactsFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder))
        w.grab().save(folder + QLatin1Char('/') + name);
}

// A southern, western fix with six decimals, a three-digit speed and a long course word.
QV_FrameHeader LongRecord()
{
    QV_FrameHeader h;
    h.seconds = 1735689599;  // 2024-12-31 23:59:59
    h.milliseconds = 999;
    h.gpsState = 1;
    h.latitude = -3733.987654;
    h.longitude = -12658.123456;
    h.gpsSpeed = 188;
    h.altitude = -123;
    h.heading = 337;
    return h;
}

} // namespace

class TextLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init()
    {
        m_settings = std::make_unique<CInfoSetting>();
        m_settings->Load();
        m_settings->programFolder = QCoreApplication::applicationDirPath();
        CInfoSetting::SetCurrent(m_settings.get());
        QString language;
        SelectLanguageFile(language, 0, LangTable::Roadlens, m_settings->programFolder);
    }
    void cleanup()
    {
        SetActiveLanguageFile(QString());
        CInfoSetting::SetCurrent(nullptr);
        m_settings.reset();
    }

    void mapStrip_data();
    void mapStrip();
    void sensorGraph_data();
    void sensorGraph();

private:
    std::unique_ptr<CInfoSetting> m_settings;
};

void TextLayoutTest::mapStrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");  // every text shown
    QTest::addColumn<bool>("mile");
    for (int w : {1280, 799, 640})
        QTest::addRow("%d km/h", w) << w << true << false;
    QTest::addRow("799 mph") << 799 << true << true;
    for (int w : {570, 512, 400, 260, 40})
        QTest::addRow("%d", w) << w << false << false;
}

void TextLayoutTest::mapStrip()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    QFETCH(bool, mile);
    const MapStripTexts texts = MakeMapStripTexts(LongRecord(), mile);
    const QList<PlacedText> placed = LayOutMapStrip(texts, width, LiveViewFont(14, true));
    const QString faults = Faults(placed, QRect(0, 0, width, 20));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    if (whole)
        QVERIFY2(placed.size() == 8, qPrintable(Describe(placed)));

    if (width == 799 || width == 570) {
        CWndMapInfo strip;
        QV_FrameIdx record{};
        record.header = LongRecord();
        strip.SetRecord(record);
        strip.resize(width, 20);
        SaveShot(strip, QStringLiteral("map-strip-%1%2.png").arg(width).arg(mile ? "-mph" : ""));
    }
}

void TextLayoutTest::sensorGraph_data()
{
    QTest::addColumn<QSize>("client");
    QTest::addColumn<int>("rows");
    QTest::addColumn<bool>("whole");
    // Window sizes less the 86-pixel strip: the default layouts on 1600 and 1280 wide work
    // areas, the first start, the smallest window.
    for (const QSize& s : {QSize(801, 360 - 86), QSize(641, 368 - 86), QSize(537, 435 - 86), QSize(306, 435 - 86)}) {
        QTest::addRow("%dx%d, no rows", s.width(), s.height()) << s << 0 << true;
        QTest::addRow("%dx%d, 4 rows", s.width(), s.height()) << s << 4 << true;
        QTest::addRow("%dx%d, 12 rows", s.width(), s.height()) << s << 12 << false;  // all twelve rows leave little room
    }
}

void TextLayoutTest::sensorGraph()
{
    QFETCH(QSize, client);
    QFETCH(int, rows);
    QFETCH(bool, whole);
    SensorGraphLabels labels;
    labels.maxSpeed = 200;
    labels.maxG = 2;
    labels.maxRpm = 8000;
    labels.speedUnit = QStringLiteral("(km/h)");
    labels.secondWord = GetLangString("GUI", "SECOND", "SECOND");
    const QStringList titles{m_settings->signalTitles[0], m_settings->signalTitles[1], m_settings->signalTitles[2],
                             m_settings->signalTitles[3], m_settings->signalTitles[5], m_settings->signalTitles[6],
                             m_settings->signalTitles[7], m_settings->signalTitles[8], m_settings->alarmInTitles[0],
                             m_settings->alarmInTitles[1], m_settings->alarmInTitles[2], m_settings->alarmInTitles[3]};
    labels.rowTitles = titles.mid(0, rows);
    const SensorGraphLayout layout =
        LayOutSensorGraph(QRect(QPoint(0, 0), client), labels, LiveViewFont(13, false), LiveViewFont(12, true));
    const QList<PlacedText> all = layout.scales + layout.legend + layout.rowTitles;
    const QString faults = Faults(all, QRect(QPoint(0, 0), client));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    // Five time labels, 5 x 3 scales, 3 units, 6 legend names, two titles a row.
    if (whole)
        QVERIFY2(all.size() == 5 + 15 + 3 + 6 + 2 * rows, qPrintable(Describe(all)));

    if (rows == 4 && client.width() != 641) {
        CDlgGsensor dialog;
        dialog.resize(client.width(), client.height() + CWndInfo::kHeight);
        dialog.show();
        SensorBoxes boxes{};
        boxes.fill(true);
        for (int b = 4; b < kEventBoxCount; ++b)
            boxes[b] = false;
        dialog.Strip()->TickBoxes(boxes);
        dialog.OnUpdateSensor(0);
        SaveShot(dialog, QStringLiteral("gsensor-%1x%2.png").arg(dialog.width()).arg(dialog.height()));
    }
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    TextLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TextLayoutTest.moc"
