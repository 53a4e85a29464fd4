// The live views' texts and the search panel's information bar with long values, in the fonts the program uses: no two texts' boxes
// meet at any window size, and at the default layout's sizes every text is whole inside its
// window. Screenshots of each window go to the artefacts folder.
#include "ViewerSettingsScope.h"
#include "common/core/Language.h"
#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CWndInfo.h"
#include "roadlens/playback/liveviews/CWndMapInfo.h"
#include "roadlens/playback/liveviews/LiveViewLayout.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/control/InfobarValues.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QTest>
#include <optional>
#include <memory>

namespace {

// Formats each text as its quoted string, its box's corner and its size, joined by "; ", so a
// failure message shows the whole layout; a text "N" with box (3,4,10,12) comes out as 'N' 3,4
// 10x12.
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
    // Each text is checked against the window before its pairs, and the loop stops at the first
    // fault found. Starting j at i + 1 tests each pair once. QRect::intersects needs a shared
    // pixel, so (0,0,10,10) and (10,0,10,10) only touch and pass.
    for (int i = 0; i < texts.size(); ++i) {
        if (!window.contains(texts[i].box))
            return QStringLiteral("'%1' leaves the window: %2").arg(texts[i].text, Describe(texts));
        for (int j = i + 1; j < texts.size(); ++j)
            if (texts[i].box.intersects(texts[j].box))
                return QStringLiteral("'%1' meets '%2': %3").arg(texts[i].text, texts[j].text, Describe(texts));
    }
    // An empty string is the pass value; callers hand it to QVERIFY2 through isEmpty().
    return {};
}

// Saves nothing when no artefacts folder is given or it cannot be made. The save result is
// ignored, so a failed screenshot never fails a test row.
void SaveShot(QWidget& w, const QString& name)
{
    const QString folder = testenv::ArtifactsFolder();
    if (!folder.isEmpty() && QDir().mkpath(folder))
        w.grab().save(folder + QLatin1Char('/') + name);
}

// A southern, western fix with six decimals, a three-digit speed and a long course word.
QV_FrameHeader LongRecord()
{
    // The latitude and longitude are negative to give the southern, western fix. The values are
    // wide, so the strip's texts come out long.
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

// Each check has a _data slot whose rows QTest feeds to it one at a time. init and cleanup run
// around every row, so each row gets fresh settings and language texts.
class TextLayoutTest : public QObject {
    Q_OBJECT
private slots:
    void init() { m_scope.emplace(); }
    void cleanup() { m_scope.reset(); }

    void mapStrip_data();
    void mapStrip();
    void sensorGraph_data();
    void sensorGraph();
    void sensorStrip_data();
    void sensorStrip();
    void infoBar_data();
    void infoBar();

private:
    // Held in an optional because ViewerSettingsScope cannot be copied; emplace builds it in place
    // and reset releases the current settings.
    std::optional<ViewerSettingsScope> m_scope;
};

// Rows marked whole must show all eight strip texts. The narrower rows only have to keep every
// shown text inside the strip and apart from the others.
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
    // The layout is a plain function of the texts, the width and the font, so it can be checked
    // without a window; the strip is taken as 20 pixels high.
    const QList<PlacedText> placed = LayOutMapStrip(texts, width, LiveViewFont(14, true));
    const QString faults = Faults(placed, QRect(0, 0, width, 20));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    if (whole)
        QVERIFY2(placed.size() == 8, qPrintable(Describe(placed)));

    // Screenshots are taken at two widths only. Width 799 has two rows, and the "-mph" suffix
    // keeps their files apart.
    if (width == 799 || width == 570) {
        CWndMapInfo strip;
        QV_FrameIdx record{};
        record.header = LongRecord();
        strip.SetRecord(record);
        strip.resize(width, 20);
        SaveShot(strip, QStringLiteral("map-strip-%1%2.png").arg(width).arg(mile ? "-mph" : ""));
    }
}

// With no rows or four rows every label must appear. With twelve rows only overlap and containment
// are checked.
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
    const CInfoSetting& st = m_scope->settings;
    // Twelve titles: signal titles 0 to 3 and 5 to 8, then four alarm-in titles. mid(0, rows)
    // keeps the first rows of them; with 0 it keeps none.
    const QStringList titles{st.signalTitles[0],  st.signalTitles[1],  st.signalTitles[2],  st.signalTitles[3],
                             st.signalTitles[5],  st.signalTitles[6],  st.signalTitles[7],  st.signalTitles[8],
                             st.alarmInTitles[0], st.alarmInTitles[1], st.alarmInTitles[2], st.alarmInTitles[3]};
    labels.rowTitles = titles.mid(0, rows);
    const SensorGraphLayout layout =
        LayOutSensorGraph(QRect(QPoint(0, 0), client), labels, LiveViewFont(13, false), LiveViewFont(12, true));
    // The three groups are joined so that scales, legend names and row titles are checked against
    // one another, not only within each group.
    const QList<PlacedText> all = layout.scales + layout.legend + layout.rowTitles;
    const QString faults = Faults(all, QRect(QPoint(0, 0), client));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    // Five time labels, 5 x 3 scales, 3 units, 6 legend names, two titles a row.
    if (whole)
        QVERIFY2(all.size() == 5 + 15 + 3 + 6 + 2 * rows, qPrintable(Describe(all)));

    // The dialog's height adds the strip's height back onto the client height, so its graph area
    // matches the size that was checked. Only the four-row rows at three of the four sizes are
    // shot.
    if (rows == 4 && client.width() != 641) {
        CDlgGsensor dialog;
        dialog.resize(client.width(), client.height() + CWndInfo::kHeight);
        dialog.show();
        SensorBoxes boxes{};
        boxes.fill(true);
        // The first four boxes stay ticked and the rest, up to kEventBoxCount, are cleared.
        for (int b = 4; b < kEventBoxCount; ++b)
            boxes[b] = false;
        dialog.Strip()->TickBoxes(boxes);
        dialog.OnUpdateSensor(0);
        SaveShot(dialog, QStringLiteral("gsensor-%1x%2.png").arg(dialog.width()).arg(dialog.height()));
    }
}

void TextLayoutTest::sensorStrip_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("mile");
    // The default layout on a 1600-wide work area, wider, and the narrower windows.
    QTest::addRow("801") << 801 << true << false;
    QTest::addRow("801 mph") << 801 << true << true;
    QTest::addRow("1280") << 1280 << true << false;
    for (int w : {641, 537, 306})
        QTest::addRow("%d", w) << w << false << false;
}

void TextLayoutTest::sensorStrip()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    QFETCH(bool, mile);
    // useMile is set before the labels are made so the unit label follows it. The next row starts
    // from freshly loaded settings again.
    m_scope->settings.useMile = mile;
    const SensorStripLabels labels = CWndInfo::Labels(m_scope->settings);
    const SensorStripLayout layout = LayOutSensorStrip(width, labels, LiveViewFont(14, false), LiveViewFont(12, false));

    // Texts, check boxes, value frames and the strip's dividing lines may not meet.
    QList<PlacedText> all = layout.titles + layout.labels + layout.time;
    const QRect window(0, 0, width, CWndInfo::kHeight);
    // Only boxes that lie wholly inside the window join the overlap check. At narrow widths, boxes
    // placed outside are left out, not counted as faults.
    for (int i = 0; i < kSensorBoxCount; ++i) {
        const QRect box(layout.boxes[size_t(i)], QSize(SensorStripLayout::kBoxSize, SensorStripLayout::kBoxSize));
        if (window.contains(box))
            all.append({QStringLiteral("box %1").arg(i), box});
    }
    for (int i = 0; i < kTraceCount; ++i)
        if (window.contains(layout.valueFrames[size_t(i)]))
            all.append({QStringLiteral("frame %1").arg(i), layout.valueFrames[size_t(i)]});
    const QString faults = Faults(all, window);
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    // Two 2-pixel vertical lines at x 289 and 519 and one horizontal line at half the strip's
    // height. At width 306 the line at 519 lies beyond every item, so it cannot be crossed.
    for (const QRect& line : {QRect(289, 0, 2, CWndInfo::kHeight), QRect(519, 0, 2, CWndInfo::kHeight),
                              QRect(0, CWndInfo::kHeight / 2, width, 2)})
        for (const PlacedText& t : all)
            QVERIFY2(!line.intersects(t.box), qPrintable(QStringLiteral("'%1' crosses a dividing line: %2").arg(t.text, Describe(all))));
    if (whole) {
        // Every label, the unit, six titles, the time and all boxes.
        QVERIFY2(layout.labels.size() == kSensorBoxCount + 1 && layout.titles.size() == 6 && layout.time.size() == 1,
                 qPrintable(Describe(layout.titles + layout.labels)));
        // Each box must end at least two pixels before the right edge.
        for (const QPoint& b : layout.boxes)
            QVERIFY(b.x() + SensorStripLayout::kBoxSize <= width - 2);
    }

    // The real strip is built for every row, and each check box's position must equal the layout's
    // point, including boxes the layout put outside the window.
    CWndInfo strip;
    strip.resize(width, CWndInfo::kHeight);
    strip.show();
    SensorBoxes boxes{};
    boxes.fill(true);
    strip.TickBoxes(boxes);
    // The check boxes stand where the layout puts them.
    for (int i = 0; i < kSensorBoxCount; ++i)
        QCOMPARE(strip.Box(i)->pos(), layout.boxes[size_t(i)]);
    strip.SetValueTexts({QStringLiteral("-1.98"), QStringLiteral("+1.23"), QStringLiteral("-0.57"),
                         QStringLiteral("188"), QStringLiteral("188"), QStringLiteral("2816")},
                        QStringLiteral("23:59:59.99"));
    strip.DrawValues();
    // Width 801 is shot twice, once per unit, told apart by the "-mph" suffix.
    if (width == 801 || width == 641)
        SaveShot(strip, QStringLiteral("gsensor-strip-%1%2.png").arg(width).arg(mile ? "-mph" : ""));
}

// Sixteen whole rows, two widths by two engine speeds by two units by notice on or off, plus two
// narrow rows that always carry the notice. Row names look like "1307, 65535 rpm, mph, notice".
void TextLayoutTest::infoBar_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<int>("rpm");
    QTest::addColumn<bool>("mile");
    QTest::addColumn<bool>("notice");
    // Bar widths: the panel less 293 pixels, for main windows 1600, 1024 and narrower.
    for (int w : {1307, 731})
        for (int rpm : {2816, 65535})
            for (bool mile : {false, true})
                for (bool notice : {false, true})
                    QTest::addRow("%d, %d rpm%s%s", w, rpm, mile ? ", mph" : "", notice ? ", notice" : "")
                        << w << true << rpm << mile << notice;
    for (int w : {460, 360})
        QTest::addRow("%d", w) << w << false << 2816 << false << true;
}

void TextLayoutTest::infoBar()
{
    QFETCH(int, width);
    QFETCH(bool, whole);
    QFETCH(int, rpm);
    QFETCH(bool, mile);
    QFETCH(bool, notice);
    m_scope->settings.useMile = mile;
    InfobarValues v;
    v.pulseSpeed = 188;
    v.engineSpeed = rpm;
    // Without a notice the text is empty, and the layout must then place no notice at all.
    const QString noticeText = notice ? GetLangString("Message", "CUTSHORT", "CUTSHORT") : QString();
    const InfobarTexts texts{QString::number(v.engineSpeed), QStringLiteral("rpm"), InfobarSpeedText(v, 0, mile),
                             InfobarUnitText(mile), noticeText};
    const QFont font = LiveViewFont(16, false, FontFace::Status);
    const InfobarLayout layout = LayOutInfobarValues(texts, width, font);
    // The values and the notice stay clear of the identification box (to x = 308) and each other.
    const QList<PlacedText> all =
        QList<PlacedText>{{QStringLiteral("plate box"), QRect(QPoint(5, 5), QPoint(308, 21))}} + layout.values + layout.notice;
    const QString faults = Faults(all, QRect(0, 0, width, 47));
    QVERIFY2(faults.isEmpty(), qPrintable(faults));
    if (whole)
        QVERIFY2(layout.values.size() == 4 && layout.notice.size() == (notice ? 1 : 0), qPrintable(Describe(all)));

    // Only km/h at 2816 rpm is shot. Width 731 gives two files, with and without the notice; width
    // 460 gives one, because its only row has the notice.
    if (rpm == 2816 && !mile && (width == 731 || width == 460)) {
        CQVInfobar bar;
        bar.SetFonts(LiveViewFont(16, false, FontFace::Dotum), font, LiveViewFont(13, true, FontFace::Dotum));
        bar.resize(width, 47);
        bar.vehicleText = QStringLiteral("B-RL 2024");
        bar.driverText = QStringLiteral("K. M\u00fcller");
        bar.frame[45] = 1;    // GPS fix
        bar.frame[62] = 188;  // GPS speed
        bar.frame[95] = 188;  // pulse speed
        // The engine speed is split into two bytes, low then high; 2816 is 0x0B00, so frame[105]
        // is 0 and frame[106] is 11.
        bar.frame[105] = rpm & 0xFF;
        bar.frame[106] = rpm >> 8;
        bar.notice = noticeText;
        SaveShot(bar, QStringLiteral("infobar-%1%2.png").arg(width).arg(notice ? "-notice" : ""));
    }
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    // A QApplication is needed because the rows build, show and grab widgets.
    QApplication app(argc, argv);
    TextLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "TextLayoutTest.moc"
