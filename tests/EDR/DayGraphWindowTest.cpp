// The day graph's windows offscreen: the look before any load, and a generated day (a vehicle
// change, parked hours between the drives, speeding, idling and harsh events) rendered at two
// sizes, kept as artefacts and checked by pixel samples at the injected events.
#include "tools/cardgen/CCardGenerator.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/EDR/DayGraphAxis.h"
#include "roadlens/EDR/DayGraphPlot.h"
#include "roadlens/EDR/GraphPainter.h"
#include "roadlens/app/CFontTable.h"
#include "support/TestEnv.h"
#include "EdaTestKit.h"

#include <QApplication>
#include <QDir>
#include <QPainter>
#include <QTest>

namespace {

using namespace graphcolour;

QRgb Opaque(quint32 rgb) { return QRgb(rgb); }

// Whether any pixel of column x between rows y0 and y1 (both included) has the colour.
bool ColumnHas(const QImage& img, int x, int y0, int y1, quint32 rgb)
{
    for (int y = std::max(y0, 0); y <= std::min(y1, img.height() - 1); ++y)
        if (img.pixel(x, y) == Opaque(rgb))
            return true;
    return false;
}

QImage Grab(QWidget& w) { return w.grab().toImage().convertToFormat(QImage::Format_RGB32); }

// A grid's picture painted straight, with no kept image, as the window shows it now.
QImage StraightPaint(const QWidget& grid, const CEDAData& day, const DayGraphSettings& settings, int hours,
                     bool gsensor)
{
    DayGraphPlotInput in;
    in.data = day.IsEmpty() ? nullptr : &day;
    in.width = grid.width();
    in.height = grid.height();
    in.hours = hours;
    in.firstTime = day.Summary().FirstTime;
    in.cursorOffset = day.CursorOffset();
    in.settings = settings;
    const DayGraphLegends legends = DayGraphLegends::FromLanguage();
    QImage img(grid.size() * grid.devicePixelRatio(), QImage::Format_RGB32);
    img.setDevicePixelRatio(grid.devicePixelRatio());
    img.fill(Qt::white);
    QPainter p(&img);
    const CFontTable fonts;
    PaintGraphPicture(p, BuildDayGrid(gsensor ? AnalysisPlot::GSensor : AnalysisPlot::Speed, in, legends),
                      fonts.Get(FontFace::ShellDlg, 13, false), fonts.Get(FontFace::ShellDlg, 18, true));
    return img;
}

bool AnyColumnHas(const QImage& img, int x0, int x1, int y0, int y1, quint32 rgb)
{
    for (int x = std::max(x0, 0); x <= std::min(x1, img.width() - 1); ++x)
        if (ColumnHas(img, x, y0, y1, rgb))
            return true;
    return false;
}

class DayGraphWindowTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;
    cardgen::CardManifest m_manifest;
    CEDAData m_day;

    int EventSecond(const QString& kind) const
    {
        for (const cardgen::InjectedEvent& e : m_manifest.driveLogs.events)
            if (e.kind == kind)
                return e.daySecond;
        return -1;
    }

private slots:
    void initTestCase()
    {
        cardgen::Scenario s;
        s.logsOnly = s.driveLogs = true;
        QString error;
        QVERIFY2(cardgen::GenerateCard(s, m_dir.Path(), &error, &m_manifest), qPrintable(error));
        QCOMPARE(edakit::LoadDay(m_day, m_manifest.driveLogs.files), int(m_manifest.driveLogs.files.size()));
        QVERIFY(m_day.IsLoaded());
        QVERIFY(m_day.Summary().SlotCount >= 2);
    }

    void BeforeAnyLoad()
    {
        CEDAData empty;
        CWndGraph graph(&empty);
        graph.resize(1000, 600);
        graph.show();
        graph.ResetCursor();
        QCOMPARE(graph.Speed().SpanShown(), 24);
        QCOMPARE(graph.GSensor().SpanStart(), 0);
        QTest::mouseClick(&graph.Speed().Grid(), Qt::LeftButton, {}, QPoint(300, 40));
        QTest::mouseClick(&graph.GSensor().Grid(), Qt::LeftButton, {}, QPoint(300, 40));
        graph.NextSecond();
        graph.PrevSecond();
        QCOMPARE(graph.CursorPixel(), 0);
        QCOMPARE(empty.CursorOffset(), qint64(0));

        const QImage info = graph.Info().grab().toImage();
        QCOMPARE(info.size(), QSize(1000, 100));
        for (int y = 0; y < info.height(); y += 7)
            for (int x = 0; x < info.width(); x += 13)
                QCOMPARE(info.pixel(x, y), qRgb(0, 0, 0));
        const QImage grid = graph.Speed().Grid().grab().toImage();
        QCOMPARE(grid.width(), 950);
        for (int x : {0, 100, 475, 700}) // no cursor line
            QVERIFY(!ColumnHas(grid, x, 40, grid.height() - 2, kBlue));
        QVERIFY(ColumnHas(grid, 0, 0, 10, kGrid)); // the frame
        graph.grab().save(testenv::ArtifactsFolder() + QStringLiteral("/day-graph-empty.png"));
    }

    void GeneratedDay_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x900") << QSize(1600, 900);
        QTest::newRow("900x560") << QSize(900, 560);
    }

    void GeneratedDay()
    {
        QFETCH(QSize, size);
        CWndGraph graph(&m_day);
        graph.resize(size);
        graph.show();
        graph.ResetCursor();
        // The span of the drives: from the first one's hour to the last one's.
        const int hours = m_day.HoursShown();
        QCOMPARE(graph.Speed().SpanShown(), hours);
        QCOMPARE(graph.Speed().SpanStart(), int(m_day.Summary().FirstTime.wHour));
        QVERIFY(hours < 24);

        const QImage speed = graph.Speed().Grid().grab().toImage();
        const QImage g = graph.GSensor().Grid().grab().toImage();
        const QImage info = graph.Info().grab().toImage();
        graph.grab().save(QStringLiteral("%1/day-graph-%2x%3.png")
                              .arg(testenv::ArtifactsFolder())
                              .arg(size.width())
                              .arg(size.height()));
        const DayGraphAxis axis = DayGraphAxis::Make(hours, m_day.Summary().FirstTime, speed.width());
        const auto column = [&](int daySecond) { return axis.Column(edakit::kT0 + daySecond); };
        const std::vector<cardgen::ManifestDrive>& drives = m_manifest.driveLogs.drives;
        QVERIFY(drives.size() >= 2);
        const int P = speed.height() - 30;
        const int bandA = P + 5, bandB = P + 15, bandC = P + 25, gBand = g.height() - 5;

        // Speeding: the middle of the 95 km/h hold.
        const int speeding = EventSecond(QStringLiteral("speeding run"));
        QVERIFY(speeding >= 0);
        const int sx = column(speeding + 25);
        QCOMPARE(speed.pixel(sx, bandB), Opaque(kRed));
        QCOMPARE(speed.pixel(sx, bandA), Opaque(kBlue));
        QVERIFY(ColumnHas(speed, sx, 0, P - 1, kRed));  // the speed curve
        QVERIFY(ColumnHas(speed, sx, 0, P - 1, kGrey)); // the RPM curve
        // Idling: grey in band A, no speed-limit mark, blue engine band.
        const int idling = EventSecond(QStringLiteral("idling"));
        QVERIFY(idling >= 0);
        const int ix = column(idling + 350);
        QCOMPARE(speed.pixel(ix, bandA), Opaque(kGrey));
        QCOMPARE(speed.pixel(ix, bandB), qRgb(255, 255, 255));
        QCOMPARE(speed.pixel(ix, bandC), Opaque(kBlue));
        // Over RPM: red engine band.
        const int rpm = EventSecond(QStringLiteral("over-RPM run"));
        QVERIFY(rpm >= 0);
        QCOMPARE(speed.pixel(column(rpm + 17), bandC), Opaque(kRed));
        // Parked between two drives: no record, so no marks and no curves.
        const int parked = column((drives[0].end + drives[1].start) / 2);
        QCOMPARE(speed.pixel(parked, bandA), qRgb(255, 255, 255));
        QCOMPARE(speed.pixel(parked, bandC), qRgb(255, 255, 255));
        QVERIFY(!ColumnHas(speed, parked, 40, P - 1, kRed));
        QVERIFY(!ColumnHas(speed, parked, 40, P - 1, kGrey));
        // Harsh braking: red in the G band around its column; a calm drive stays grey.
        const int brake = EventSecond(QStringLiteral("harsh braking"));
        QVERIFY(brake >= 0);
        QVERIFY(AnyColumnHas(g, column(brake) - 2, column(brake) + 1, gBand, gBand, kRed));
        QCOMPARE(g.pixel(column(speeding - 100), gBand), Opaque(kBand));
        QCOMPARE(g.pixel(parked, gBand), qRgb(255, 255, 255));
        const int gMid = (g.height() - 10) / 2;
        QVERIFY(ColumnHas(g, sx, gMid - 30, gMid + 30, kGreen) || ColumnHas(g, sx, gMid - 30, gMid + 30, kRed));
        // The vehicle change: slot bars in two shades along the top.
        QCOMPARE(g.pixel(column(drives[0].start + 60), 12), qRgb(180, 180, 180));
        QVERIFY(AnyColumnHas(g, 0, g.width() - 1, 12, 12, GraphRgb(160, 160, 160)));
        // The summary in light blue on black.
        QVERIFY(AnyColumnHas(info, 0, 400, 0, 99, GraphRgb(105, 210, 255)));

        // A click moves the cursor: offset, time and the blue line in both grids.
        const int click = speed.width() / 3;
        QTest::mouseClick(&graph.GSensor().Grid(), Qt::LeftButton, {}, QPoint(click, 60));
        QCOMPARE(graph.CursorPixel(), click);
        const qint64 offset = qint64(qint32(hours * click * 3600) / speed.width());
        QCOMPARE(m_day.CursorOffset(), offset);
        QCOMPARE(graph.CursorTime(), axis.spanStart + offset);
        const int line = int(float(offset) * axis.scale);
        QVERIFY(ColumnHas(graph.Speed().Grid().grab().toImage(), line, 45, 45, kBlue));
        QVERIFY(ColumnHas(graph.GSensor().Grid().grab().toImage(), line, 20, 20, kBlue)); // below the slot bars
        graph.NextSecond();
        QCOMPARE(m_day.CursorOffset(), offset + 1);
        QCOMPARE(graph.CursorPixel(), click);
        m_day.SetCursorOffset(0);
        m_day.SetCursorTime({});
    }

    // The grids keep their pictures between cursor steps: after each change of what they show, a
    // step must paint what a straight paint and a freshly made graph paint.
    void CursorStepsPaintAsAFreshGraph()
    {
        CEDAData day;
        DayGraphSettings settings;
        CWndGraph graph(&day);
        graph.resize(1600, 900);
        graph.show();
        graph.ResetCursor();
        // Steps the cursor with the pictures kept; names the first window that then differs.
        const auto step = [&]() -> QString {
            Grab(graph); // keeps the pictures with the cursor where it was
            QWidget& speedGrid = graph.Speed().Grid();
            QTest::mouseClick(&graph.GSensor().Grid(), Qt::LeftButton, {}, QPoint(speedGrid.width() / 3, 60));
            graph.NextPixel();
            graph.NextSecond();
            const QImage speed = Grab(speedGrid), g = Grab(graph.GSensor().Grid()), info = Grab(graph.Info());
            const int hours = graph.Speed().Grid().Hours();
            if (speed != StraightPaint(speedGrid, day, settings, hours, false))
                return QStringLiteral("speed grid against a straight paint");
            if (g != StraightPaint(graph.GSensor().Grid(), day, settings, hours, true))
                return QStringLiteral("G-sensor grid against a straight paint");
            CWndGraph fresh(&day);
            fresh.SetSettings(settings);
            fresh.resize(graph.size());
            fresh.show();
            // The fresh graph takes the span; its reset would put the shared cursor on the
            // first record, so the cursor goes back to where the steps left it.
            const qint64 offset = day.CursorOffset();
            const SYSTEMTIME at = day.CursorTime();
            fresh.ResetCursor();
            day.SetCursorOffset(offset);
            day.SetCursorTime(at);
            if (speed != Grab(fresh.Speed().Grid()) || g != Grab(fresh.GSensor().Grid()))
                return QStringLiteral("grids against a fresh graph");
            if (info != Grab(fresh.Info()))
                return QStringLiteral("summary against a fresh graph");
            return {};
        };

        QCOMPARE(step(), QString()); // before any load
        QCOMPARE(edakit::LoadDay(day, m_manifest.driveLogs.files), int(m_manifest.driveLogs.files.size()));
        graph.ResetCursor();
        QCOMPARE(step(), QString()); // after a load
        QVERIFY(day.CursorOffset() > 0);
        graph.resize(900, 560);
        QCOMPARE(step(), QString()); // after a resize
        settings.speedDisplay = 1;
        settings.edr.gridSpeed = 150;
        settings.edr.gridGValue = 2;
        settings.edr.checkGroups[0].speed = 40;
        graph.SetSettings(settings);
        QCOMPARE(step(), QString()); // after a settings change
        // The same span without a log from its middle: only the data tell the pictures apart.
        std::vector<QString> logs = m_manifest.driveLogs.files;
        QVERIFY(logs.size() >= 3);
        logs.erase(logs.begin() + 1);
        QCOMPARE(edakit::LoadDay(day, logs), int(logs.size()));
        QCOMPARE(day.Summary().FirstTime, m_day.Summary().FirstTime);
        QCOMPARE(day.HoursShown(), m_day.HoursShown());
        graph.ResetCursor();
        QCOMPARE(step(), QString()); // after a load of other data over the same span
        day.Reset(0);
        graph.ResetCursor();
        QCOMPARE(step(), QString()); // after a reset
    }
};

} // namespace

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
    DayGraphWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "DayGraphWindowTest.moc"
