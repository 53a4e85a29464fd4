// The driving-log analysis from the main frame on a generated card with a day of driving logs:
// the tool strip's button on a loaded card, command 180 opens the window with the list filled, a
// day is picked and loaded behind the loading dialog, the strip and the graph show it, the keys
// move the cursor, closing clears it and reopening refills the list, a cancelled load leaves no
// data, and the root choice. Then the windows around it: the previews on the recorded monitor,
// settings read at each paint, the zoom graph following the cursor, the cursor on the first
// record after a load, and a day past the bound on its records.
#include "AnalysisFixture.h"
#include "EDR/GeneratedDay.h"
#include "tools/cardgen/CCardGenerator.h"
#include "MediaFixture.h"
#include "ShellFixture.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "tests/common/FakeVolumes.h"
#include "roadlens/EDR/CDrvLogWorkers.h"
#include "roadlens/EDR/CDlgEDALoading.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CEDACalendar.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/EDR/CWndStatus.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CDlgMapInfo.h"
#include "roadlens/EDR/CWndEDRMapInfo.h"
#include "roadlens/EDR/DailyReportData.h"
#include "roadlens/EDR/ZoomGraphPlot.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/control/CQVButton.h"

#include "support/WithoutReadOverride.h"

#include <QApplication>
#include <QDir>
#include <QScopeGuard>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cerrno>
#include <future>
#include <memory>
#include <semaphore>
#include <sys/stat.h>
#include <thread>

using namespace platform;
using analysistest::OpenAndLoadAll;

namespace {

QString Gui(const char* key) { return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QLatin1String(key)); }
QString Message(const char* key) { return GetLangString(QStringLiteral("Message"), QLatin1String(key), QLatin1String(key)); }

// Clicks the calendar's first marked day; false when none is marked.
bool PickFirstMarkedDay(CEDACalendar& calendar)
{
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            if (calendar.CellAt(r, c).day && calendar.CellAt(r, c).mark) {
                QTest::mouseClick(&calendar, Qt::LeftButton, {}, calendar.CellAt(r, c).rect.center());
                return true;
            }
    return false;
}

int MarkedDays(const CEDACalendar& calendar)
{
    int marked = 0;
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c)
            marked += calendar.CellAt(r, c).day && calendar.CellAt(r, c).mark;
    return marked;
}

QString TimeText(const SYSTEMTIME& t)
{
    return QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
}

// The part of the daily report page that holds the total points and its letter, in the page's
// own units scaled to the window: the print time below stays out of it.
QImage TotalOfDailyPage(CWndReport& page)
{
    const double sx = page.width() / double(CWndReport::kPageWidth), sy = page.height() / double(CWndReport::kPageHeight);
    return page.grab(QRect(int(700 * sx), int(60 * sy), int(200 * sx), int(170 * sy))).toImage();
}

} // namespace

class EdaAnalysisTest : public QObject {
    Q_OBJECT

    edakit::GeneratedDay m_day;
    std::binary_semaphore m_keptThreads{0};

private slots:
    void initTestCase()
    {
        QString error;
        QVERIFY2(m_day.Make(error), qPrintable(error));
        QVERIFY(m_day.manifest.driveLogs.files.size() >= 2);
    }

    void OpenLoadStepCloseAndReopen()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CDlgManual* window = frame->Analysis().Manual();
        QVERIFY(window && !window->isVisible());

        // Nothing without a root.
        PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
        QApplication::processEvents();
        QVERIFY(!window->isVisible());

        frame->Media().loadedRoot = m_day.Root();
        PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
        QTRY_VERIFY(window->isVisible());
        CPanelManual& panel = *window->Panel();
        CWndList& list = *panel.List();
        const int rows = int(m_day.manifest.driveLogs.files.size());
        QCOMPARE(list.RowCount(), rows);
        QCOMPARE(panel.Status()->LeftText(), Gui("NODATA"));
        QVERIFY(QTest::qWaitForWindowActive(window));

        // The day on the calendar ticks its logs; Load runs the loading dialog to its end.
        QVERIFY(PickFirstMarkedDay(*list.Calendar()));
        QTRY_VERIFY(list.IsTicked(0));
        int ticked = 0;
        for (int i = 0; i < rows; ++i)
            ticked += list.IsTicked(i);
        QCOMPARE(ticked, rows); // one day of logs
        QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
        CEDAData& data = frame->Analysis().Data();
        QVERIFY(data.IsLoaded());
        QCOMPARE(int(data.Records().size()), m_day.manifest.driveLogs.records);
        QVERIFY(shell.messages.isEmpty());

        CWndStatus& status = *panel.Status();
        QCOMPARE(status.LeftText(), Gui("DATALOADED"));

        // The cursor starts on the first record, into the hour the span starts with (the day's
        // first drive starts after the hour); the keys move it by a pixel.
        CWndGraph& graph = *panel.Graph();
        const SYSTEMTIME& first = data.Summary().FirstTime;
        const int firstPixel = int(qint64(first.wMinute * 60 + first.wSecond) * graph.Speed().Grid().width() /
                                   (qint64(data.HoursShown()) * 3600));
        QVERIFY(firstPixel > 0);
        QCOMPARE(graph.CursorPixel(), firstPixel);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, ',');
        QCOMPARE(graph.CursorPixel(), firstPixel - 1);
        QTest::keyClick(window, '.');
        QTest::keyClick(window, '.');
        QCOMPARE(graph.CursorPixel(), firstPixel + 1);
        const qint64 at = graph.CursorTime();
        QTest::keyClick(window, '>');
        QCOMPARE(graph.CursorTime(), at + 1);
        QTest::keyClick(window, '<');
        QCOMPARE(graph.CursorTime(), at);
        // In the middle of the second drive, for the picture.
        const cardgen::ManifestDrive& second = m_day.manifest.driveLogs.drives.at(1);
        graph.OnGraphCursor(int(qint64((second.start + second.end) / 2 - first.wHour * 3600) *
                                graph.Speed().Grid().width() / (qint64(data.HoursShown()) * 3600)));
        QVERIFY(data.FindFrameByTime(graph.CursorTime()));
        const SYSTEMTIME& t = data.CursorTime();
        QVERIFY(t.wYear >= 2000);
        QCOMPARE(status.TimeText(), QStringLiteral("%1 : %2 ").arg(Gui("SELECTEDTIME"),
                 QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond)));

        const QString folder = testenv::ArtifactsFolder();
        QDir().mkpath(folder);
        QVERIFY(window->grab().save(folder + QStringLiteral("/analysis-window-generated-day.png")));

        // Closing clears the data and the list; reopening refills the list, no data shown.
        window->close();
        QVERIFY(!window->isVisible());
        QVERIFY(!data.IsLoaded());
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(status.LeftText(), Gui("NODATA"));
        PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
        QTRY_VERIFY(window->isVisible());
        QCOMPARE(list.RowCount(), rows);
        QVERIFY(!data.IsLoaded());
        window->close();
    }

    void CancelledLoadLeavesNoData()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CDlgManual* window = analysistest::OpenWithAllTicked(frame, m_day.Root());
        QVERIFY(window);
        CWndList& list = *window->Panel()->List();

        frame->EdaLoading().beforeRow = [](int) { std::this_thread::sleep_for(std::chrono::milliseconds(150)); };
        bool stayedAfterCancel = false;
        bool cancelled = false;
        QTimer poll;
        connect(&poll, &QTimer::timeout, [&] {
            auto* loading = qobject_cast<CDlgEDALoading*>(QApplication::activeModalWidget());
            if (!loading || cancelled)
                return;
            cancelled = true;
            QTest::mouseClick(loading->CancelButton(), Qt::LeftButton);
            stayedAfterCancel = loading->isVisible();
        });
        poll.start(10);
        QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
        poll.stop();
        frame->EdaLoading().beforeRow = nullptr;
        QVERIFY(cancelled);
        QVERIFY(stayedAfterCancel);
        QVERIFY(!frame->Analysis().Data().IsLoaded());
        QVERIFY(frame->Analysis().Data().IsEmpty());
        QCOMPARE(window->Panel()->Status()->LeftText(), Gui("NODATA"));
        window->close();
    }

    // The strip's analysis button: off until a card is loaded, then it opens the analysis window
    // with the card's day of logs listed; closing the data turns it off again.
    void ToolMenuButtonOnALoadedCard()
    {
        cardgen::Scenario s;
        s.driveLogs = true;
        s.width = 352;
        s.height = 240;
        s.fps = 5;
        s.gop = 5;
        s.audio = false;
        s.durationSeconds = 20;
        s.eventCount = 0;
        testenv::ScratchDir card;
        cardgen::CardManifest manifest;
        QString error;
        QVERIFY2(cardgen::GenerateCard(s, card.Path(), &error, &manifest), qPrintable(error));

        mediatest::Media m;
        QVERIFY(m.Start());
        CMainFrame* frame = m.Frame();
        CQVButton* button = frame->ToolMenu()->Button(CPanelToolMenu::ID_DRIVELOG);
        QVERIFY(button && !button->isEnabled());
        QCOMPARE(button->toolTip(), GetLangString("ToolTip", "DRIVELOG", "DRIVELOG"));
        m.LoadCard(card.Path());
        QCOMPARE(m.Open().loadedRoot, card.Path());
        QVERIFY(button->isEnabled());

        QTest::mouseClick(button, Qt::LeftButton);
        CDlgManual* window = frame->Analysis().Manual();
        QTRY_VERIFY(window->isVisible());
        CWndList& list = *window->Panel()->List();
        QCOMPARE(list.RowCount(), int(manifest.driveLogs.files.size()));
        QCOMPARE(MarkedDays(*list.Calendar()), 1);
        QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join(QLatin1Char('|'))));
        window->close();

        mediatest::Command(frame, CCommandHandler::ID_CLOSEDATA);
        QVERIFY(!button->isEnabled());
    }

    // Both previews stand on the monitor recorded at start-up (monitor 0 of the shell starts at
    // 200, 100), not at a rectangle of no size.
    void PreviewsOnTheRecordedMonitor()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        const QRect expected = CDlgPrintZoom::PlacementFor(Shell::kMonitor0);
        QCOMPARE(expected.topLeft(), QPoint(210, 110));
        frame->Analysis().ShowPrintDaily();
        QCOMPARE(frame->Analysis().PrintDaily()->geometry(), expected);
        frame->Analysis().ShowZoomGraph();
        frame->Analysis().ZoomGraph()->Graph().OnPrint();
        QCOMPARE(frame->Analysis().PrintZoom()->geometry(), expected);
        QVERIFY(frame->Analysis().PrintZoom()->isVisible());
        frame->Analysis().PrintZoom()->hide();
        frame->Analysis().PrintDaily()->hide();
        frame->Analysis().ZoomGraph()->hide();
        frame->Analysis().Manual()->close();
    }

    // A change of the points reaches the daily report at its next paint, a change of the speed
    // scale the zoom graph and of the units the zoom report, without a new load or a restart.
    void SettingsReachTheWindowsAtTheirNextPaint()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        CAnalysisWindows& analysis = frame->Analysis();
        analysis.ShowPrintDaily();
        analysis.ShowZoomGraph();
        CWndReport& page = analysis.PrintDaily()->Page();
        CWndZoomGraph& zoom = analysis.ZoomGraph()->Graph();
        QVERIFY(QTest::qWaitForWindowExposed(analysis.ZoomGraph()));
        const QImage totalBefore = TotalOfDailyPage(page);
        const QImage scaleBefore = zoom.Speed().grab().toImage();
        zoom.OnPrint();
        CWndZReport& report = analysis.PrintZoom()->Page();
        // The distance row of the zoom report, in page units scaled to the window.
        const auto distanceRow = [&report] {
            const double sx = report.width() / double(CWndZReport::kPageWidth);
            const double sy = report.height() / double(CWndZReport::kPageHeight);
            return report.grab(QRect(int(380 * sx), int(665 * sy), int(300 * sx), int(30 * sy))).toImage();
        };
        const QImage distanceBefore = distanceRow();

        EdrSettings& edr = shell.App().settings.edr;
        for (auto& p : edr.points)
            p = {0, 0, 0, 0, 0};
        edr.gridSpeed = 120;
        shell.App().settings.useMile = shell.App().settings.useMile == 1 ? 0 : 1;
        QVERIFY(TotalOfDailyPage(page) != totalBefore);
        QVERIFY(zoom.Speed().grab().toImage() != scaleBefore);
        QVERIFY(distanceRow() != distanceBefore);
        // What the page now paints: every item scores nothing.
        DailyReportOptions now;
        now.settings = edr;
        now.useMile = shell.App().settings.useMile;
        now.speedDisplay = shell.App().settings.speedDisplay;
        bool zero = false;
        for (const DailyText& t : DailyReportTexts(page.ReportSummary(), now))
            zero |= t.at == QPoint(815, 75) && t.text == QStringLiteral("0");
        QVERIFY(zero);
        analysis.PrintDaily()->hide();
        analysis.PrintZoom()->hide();
        analysis.ZoomGraph()->hide();
        analysis.Manual()->close();
    }

    // While the zoom graph shows, its span follows every cursor move of the day graph.
    void ZoomGraphFollowsTheCursor()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        CAnalysisWindows& analysis = frame->Analysis();
        analysis.ShowZoomGraph();
        QVERIFY(QTest::qWaitForWindowExposed(analysis.ZoomGraph()));
        CWndZoomGraph& zoom = analysis.ZoomGraph()->Graph();
        CWndGraph& graph = *analysis.Manual()->Panel()->Graph();
        const CEDAData& data = analysis.Data();
        const int width = graph.Speed().Grid().width();
        // The middles of three drives, and the parked hours after the first (they hold no record:
        // the span still follows, with no record to show).
        const std::vector<cardgen::ManifestDrive>& drives = m_day.manifest.driveLogs.drives;
        QVERIFY(drives.size() >= 3);
        const qint64 spanSeconds = qint64(data.HoursShown()) * 3600;
        const int firstHour = data.Summary().FirstTime.wHour;
        const auto pixelOf = [&](int daySecond) { return int((daySecond - firstHour * 3600) * width / spanSeconds); };
        const int parked = pixelOf((drives[0].end + drives[1].start) / 2);
        for (int pixel : {pixelOf((drives[1].start + drives[1].end) / 2), parked,
                          pixelOf((drives[0].start + drives[0].end) / 2),
                          pixelOf((drives.back().start + drives.back().end) / 2)}) {
            graph.OnGraphCursor(pixel);
            const ZoomSpan span = ZoomSpan::Make(shell.App().settings.edr.gridMinValue, true, data.CursorTime(),
                                                 zoom.Speed().Grid().width());
            QTRY_COMPARE(zoom.Speed().SpanStart(), span.startMinute);
            const DB_DRV_FrameInfo* record = data.FindFrameByTime(graph.CursorTime());
            QCOMPARE(record == nullptr, pixel == parked);
            if (record)
                QCOMPARE(zoom.CurrentRecord().Time, record->Time);
        }
        analysis.ZoomGraph()->hide();
        analysis.Manual()->close();
    }

    // After a load the cursor stands on the first record: the status strip, the zoom graph and the
    // map strip show its moment, not time zero.
    void CursorOnTheFirstRecordAfterALoad()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CAnalysisWindows& analysis = frame->Analysis();
        analysis.ShowZoomGraph();
        QVERIFY(OpenAndLoadAll(frame, m_day.Root()));
        const CEDAData& data = analysis.Data();
        QVERIFY(data.IsLoaded());
        const SYSTEMTIME first = data.Summary().FirstTime;
        QVERIFY(first.wYear >= 2000);
        QCOMPARE(TimeText(data.CursorTime()), TimeText(first));
        CWndStatus& status = *analysis.Manual()->Panel()->Status();
        QCOMPARE(status.TimeText(), QStringLiteral("%1 : %2 ").arg(Gui("SELECTEDTIME"), TimeText(first)));
        QCOMPARE(analysis.ZoomGraph()->Graph().CurrentRecord().Time, data.Records().front().Time);
        QCOMPARE(analysis.MapInfo()->Strip()->Record().Time, data.Records().front().Time);
        analysis.ZoomGraph()->hide();
        analysis.Manual()->close();
    }

    // Logs whose records together pass the day's bound: the load stops, says so naming the
    // folder, and nothing of it is kept. The large log is sparse.
    void DayPastTheBoundStopsWithAMessage()
    {
        testenv::ScratchDir root;
        QVERIFY(QDir(root.Path()).mkpath(QStringLiteral("driving")));
        const QString folder = QDir(root.Path()).filePath(QStringLiteral("driving"));
        QDir dir(folder);
        const QString small = dir.filePath(QStringLiteral("1_20240514_080000.drv"));
        QVERIFY(testenv::WriteAll(small, QByteArray(DB_DRV_FileHeader::kSize + 10 * DB_DRV_FrameInfo::kSize, '\0')));
        QFile large(dir.filePath(QStringLiteral("2_20240514_090000.drv")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.resize(DB_DRV_FileHeader::kSize + CEDAData::kMaxDayRecords * DB_DRV_FrameInfo::kSize));
        large.close();

        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        QVERIFY(OpenAndLoadAll(frame, root.Path()));
        const CEDAData& data = frame->Analysis().Data();
        QVERIFY(!data.IsLoaded());
        QVERIFY(data.IsEmpty());
        QCOMPARE(shell.messages.size(), 1);
        QVERIFY2(shell.messages[0].contains(folder), qPrintable(shell.messages[0]));
        QCOMPARE(frame->Analysis().Manual()->Panel()->Status()->LeftText(), Gui("NODATA"));
        frame->Analysis().Manual()->close();
    }

    // A log that cannot be read among the day's: the load names it with the system's words and
    // the strip says the data are in part and which log they lack; alone, it is named as a log
    // not read, never "no data". A driving folder that cannot be listed is named at opening.
    void LogsThatCannotBeReadAreNamed()
    {
        testenv::ScratchDir root;
        const QString folder = QDir(root.Path()).filePath(QStringLiteral("driving"));
        QVERIFY(QDir().mkpath(folder));
        qint64 records = 0;
        QString locked;
        for (const QString& file : m_day.manifest.driveLogs.files) {
            const QString copy = QDir(folder).filePath(QFileInfo(file).fileName());
            QVERIFY(QFile::copy(file, copy));
            if (locked.isEmpty())
                locked = copy;
            else
                records += (QFileInfo(copy).size() - DB_DRV_FileHeader::kSize) / DB_DRV_FrameInfo::kSize;
        }
        QCOMPARE(::chmod(QFile::encodeName(locked).constData(), 0), 0);

        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(locked))
            QSKIP("files without permission can be read here");
        // The threads kept for loads started with root's read override: held, the load starts
        // threads of its own, which inherit the lowered one.
        QVERIFY(CDrvLogWorkers::Shared().Start([this] { m_keptThreads.acquire(); }, 1));
        const auto release = qScopeGuard([this] {
            m_keptThreads.release();
            CDrvLogWorkers::Shared().Finish();
        });
        const QString line = FailureLine(locked, SystemWords(EACCES));
        const CEDAData& data = frame->Analysis().Data();
        CWndStatus& status = *frame->Analysis().Manual()->Panel()->Status();
        QVERIFY(OpenAndLoadAll(frame, root.Path()));
        QCOMPARE(qint64(data.Records().size()), records);
        QCOMPARE(shell.messages, QStringList{WithDetail(Message("DRVLOGSLEFTOUT"), line)});
        QCOMPARE(status.LeftText(), Gui("DATAPARTLOADED"));
        QVERIFY2(status.LeftOutText().contains(QFileInfo(locked).fileName()), qPrintable(status.LeftOutText()));
        QVERIFY(frame->Analysis().Manual()->grab().save(testenv::ArtifactsFolder() + "/analysis-log-not-read.png"));

        // The log alone.
        shell.messages.clear();
        CWndList& list = *frame->Analysis().Manual()->Panel()->List();
        for (int i = 0; i < list.RowCount(); ++i)
            list.SetTicked(i, list.RowText(i, 3) == locked);
        QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
        QVERIFY(!data.IsLoaded());
        QCOMPARE(shell.messages, QStringList{WithDetail(Message("DRVLOGSNOTREAD"), line)});
        QCOMPARE(status.LeftText(), Gui("DATANOTREAD"));
        frame->Analysis().Manual()->close();

        // The folder, at opening.
        shell.messages.clear();
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0), 0);
        QVERIFY(analysistest::OpenWithAllTicked(frame, root.Path()));
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(shell.messages,
                 QStringList{WithDetail(Message("DRVLOGLISTFAIL"), FailureLine(folder, SystemWords(EACCES)))});
        frame->Analysis().Manual()->close();
    }

    // The card taken out while its logs are loaded (the load held at its first step): nothing is
    // kept, and the box says the card was removed, never that its logs could not be read. Left in
    // place, the same load keeps the day.
    void ACardTakenOutDuringALoadKeepsNothing()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        FakeVolumes volumes;
        volumes.Add(QStringLiteral("/"));
        const QString device = volumes.AddCard(m_day.Root(), QStringLiteral("VUDAR")).device;
        volumes.fileSystemIds[device] = QStringLiteral("AAAA-AAAA");
        frame->EdaLoading().volumes = &volumes;
        const std::vector<platform::MountInfo> mounts = volumes.mounts;
        for (const bool pull : {true, false}) {
            volumes.mounts = mounts;
            shell.messages.clear();
            bool first = true;
            // On the loading thread, which alone asks the volumes while it runs.
            frame->EdaLoading().beforeRow = [&](int) {
                if (std::exchange(first, false) && pull)
                    volumes.mounts.pop_back();
            };
            QVERIFY(analysistest::OpenAndLoadAll(frame, m_day.Root()));
            frame->EdaLoading().beforeRow = nullptr;
            QCOMPARE(frame->Analysis().Data().IsLoaded(), !pull);
            QCOMPARE(shell.messages, pull ? QStringList{Message("DRVLOGSCARDGONE")} : QStringList{});
            frame->Analysis().Manual()->close();
        }
        frame->EdaLoading().volumes = nullptr;
    }

    // The card taken out while its driving logs are listed (the listing held at its first look
    // at the card) or once they are listed, unmounted or its device gone under the mount left: no
    // log of it stays listed, and the box says that it was removed, once. Gone without a word
    // from the system, a listed card is found out at Load, which keeps nothing.
    void ACardTakenOutWhileOrAfterItsLogsAreListedLeavesNoneListed()
    {
        struct Case {
            const char* what;
            bool whileListed;
            bool unmounted; // else the device is gone, the mount left
        } const cases[] = {
            {"unmounted while listed", true, true},
            {"its device gone while listed", true, false},
            {"unmounted once listed", false, true},
            {"its device gone once listed", false, false},
        };
        mediatest::Media m;
        QVERIFY(m.Start());
        CMainFrame* frame = m.Frame();
        const QString root = m_day.Root();
        m.volumes.Add(QStringLiteral("/"));
        const platform::MountInfo card = m.volumes.AddCard(root, QStringLiteral("VUDAR"));
        const std::vector<platform::MountInfo> mounts = m.volumes.mounts;
        CWndList& list = *frame->Analysis().Manual()->Panel()->List();
        for (const Case& c : cases) {
            m.volumes.mounts = mounts;
            m.volumes.fileSystemIds[card.device] = QStringLiteral("AAAA-AAAA");
            m.shell.messages.clear();
            m.traces.clear();
            const auto pull = [&] {
                if (c.unmounted) {
                    m.volumes.mounts = {mounts.front()};
                    m.notices.Unmount(root);
                } else {
                    m.volumes.fileSystemIds.remove(card.device);
                }
            };
            // The listing is let go once the card is out; what it holds is its own.
            auto letGo = std::make_shared<std::promise<void>>();
            const auto held = std::make_shared<std::atomic<bool>>(false);
            bool pulled = false;
            QTimer act;
            if (c.whileListed) {
                list.listHook = [held, release = letGo->get_future().share(), first = true](int) mutable {
                    if (std::exchange(first, false)) {
                        *held = true;
                        release.wait();
                    }
                };
                connect(&act, &QTimer::timeout, this, [&] {
                    if (!*held || std::exchange(pulled, true))
                        return;
                    pull();
                    letGo->set_value();
                });
                act.start(10);
            }
            const auto guard = qScopeGuard([&] {
                if (c.whileListed && !pulled)
                    letGo->set_value();
                list.listHook = nullptr;
            });
            QVERIFY2(analysistest::OpenWithAllTicked(frame, root), c.what);
            act.stop();
            const QStringList removed{Message("DRVLOGSREMOVED")};
            if (c.whileListed) {
                QVERIFY2(pulled, c.what);
                QCOMPARE(list.RowCount(), 0);
                QCOMPARE(m.shell.messages, removed);
            } else {
                QCOMPARE(list.RowCount(), int(m_day.manifest.driveLogs.files.size()));
                pull();
                if (c.unmounted) {
                    QCOMPARE(list.RowCount(), 0);
                    QCOMPARE(m.shell.messages, removed);
                } else {
                    QVERIFY(m.shell.messages.isEmpty());
                    QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
                    QCOMPARE(m.shell.messages, QStringList{Message("DRVLOGSCARDGONE")});
                    QCOMPARE(list.RowCount(), 0);
                }
            }
            QVERIFY2(!frame->Analysis().Data().IsLoaded(), c.what);
            QCOMPARE(m.traces.contains(QStringLiteral("Removed : ") + root), c.unmounted);
            frame->Analysis().Manual()->close();
            // A listing let go ends before the volumes change again.
            QTRY_COMPARE(list.ListingsRunning(), 0);
        }
    }

    void RootChoice()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CEdaLoading& analysis = frame->EdaLoading();
        CDlgManual* window = frame->Analysis().Manual();
        frame->Media().loadedRoot = QStringLiteral("/nonexistent/card");
        analysis.diskRoot = m_day.Root();
        struct Case {
            bool ok;
            bool pickDisk;
            bool shown;
            int rows;
        } const cases[] = {{false, true, false, 0}, {true, false, true, 0}, {true, true, true, -1}};
        for (const Case& c : cases) {
            QStringList offered;
            analysis.chooseRoot = [&](const QString& card, const QString& disk, QString& chosen) {
                offered = {card, disk};
                chosen = c.pickDisk ? disk : card;
                return c.ok;
            };
            window->hide();
            analysis.OnOpenAnalysis();
            QCOMPARE(offered, (QStringList{QStringLiteral("/nonexistent/card"), m_day.Root()}));
            QCOMPARE(window->isVisible(), c.shown);
            const int want = c.rows < 0 ? int(m_day.manifest.driveLogs.files.size()) : c.rows;
            if (c.shown)
                QCOMPARE(window->Panel()->List()->RowCount(), want);
        }
        window->close();
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    EdaAnalysisTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "EdaAnalysisTest.moc"
