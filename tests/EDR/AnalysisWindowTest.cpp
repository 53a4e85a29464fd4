// The analysis window offscreen: the driving-log list with its calendar and load checks, the
// loading dialog's titles, progress and cancel, the layout, the status and menu strips, the
// cursor keys, and the setup chooser with its two dialogs.
#include "EdaTestKit.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/EDR/CDlgEDALoading.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgSetAnalyze.h"
#include "roadlens/EDR/CDlgSetDisplay.h"
#include "roadlens/EDR/CDlgSetup.h"
#include "roadlens/EDR/CEDACalendar.h"
#include "roadlens/EDR/CPanelEDRMenu.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/EDR/DayGraphSettings.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/EDR/CWndStatus.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/control/CQVButton.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

using namespace platform;

namespace {

// Builds expected texts through the same language lookup, from the GUI section with the key as the
// other two arguments, so the assertions hold whichever language texts are present.
QString Gui(const char* key) { return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QLatin1String(key)); }
QString Msg(const char* key)
{
    // The same lookup in the Message section, which holds the texts the windows report through
    // their message callback.
    return GetLangString(QStringLiteral("Message"), QLatin1String(key), QLatin1String(key));
}

// Catches what the windows send and post to the main frame.
struct Recorder : CMessageWindow {
    // Every message in arrival order with its wParam; the lParam is dropped because no assertion
    // reads it.
    std::vector<std::pair<UINT, WPARAM>> got;
    // Records whatever is sent or posted to the frame and answers 0 to all of it.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM) override
    {
        got.emplace_back(msg, wParam);
        return 0;
    }
    // Only the WM_COMMAND wParams, in the order they arrived, which the menu tests compare
    // against.
    std::vector<WPARAM> Commands() const
    {
        std::vector<WPARAM> ids;
        for (auto [msg, w] : got)
            if (msg == WM_COMMAND)
                ids.push_back(w);
        return ids;
    }
};

// Settings rooted in a fresh scratch directory, so no test reads or changes another's files.
struct Home {
    testenv::ScratchDir dir;
    // Relies on dir being declared first: members are built in declaration order, so dir exists
    // before its paths are taken here.
    CInfoSetting settings{{dir.File(QStringLiteral("program")), dir.File(QStringLiteral("Documents")),
                           dir.File(QStringLiteral("appdata"))}};
};

// The analysis window on its own, its frame a recorder.
struct Window {
    // The order home, data and frame before dialog matters: the dialog's context takes their
    // addresses and the frame's handle while being built.
    Home home;
    CEDAData data;
    Recorder frame;
    // Texts the window reports through the context's message callback, in order, so a test can
    // check which refusals it gave.
    QStringList messages;
    CDlgManual dialog{EdaWindowContext{&data, &home.settings, frame.Handle(), QString(), {},
                                       [this](const QString& text) { messages << text; }}};
    // The list and graph panes are reached through the dialog's panel rather than kept, so they
    // always match the panel in use.
    CWndList& List() const { return *dialog.Panel()->List(); }
    CWndGraph& Graph() const { return *dialog.Panel()->Graph(); }

    // Writes an empty file under card/driving for each name and returns the card folder, the
    // parent of driving, which is what the tests pass to SetRoot.
    QString Logs(std::initializer_list<const char*> names)
    {
        const QString folder = home.dir.File(QStringLiteral("card/driving"));
        QDir().mkpath(folder);
        for (const char* n : names)
            testenv::WriteAll(folder + QLatin1Char('/') + QLatin1String(n), QByteArray());
        return home.dir.File(QStringLiteral("card"));
    }
};

} // namespace

class AnalysisWindowTest : public QObject {
    Q_OBJECT
private slots:
    // Covers how log names become rows, how the calendar marks days that have logs, how clicking a
    // day ticks its rows, and how month steps, clearing and closing behave.
    void ListAndCalendar()
    {
        Window w;
        // The names are given newest first; the rows below come out oldest first.
        w.List().SetRoot(w.Logs({"0000000013_20131105_173000.drv", "0000000012_20131105_083000.drv"}));
        w.List().FillDriveLogList();
        QCOMPARE(w.List().RowCount(), 2);
        // Each row shows the number before the first underscore without its leading zeros, the
        // date as yyyy.MM.dd hh:mm, and yyMMddhhmm; 0000000012_20131105_083000 becomes 12,
        // 2013.11.05 08:30 and 1311050830.
        const QStringList want[2] = {{"12", "2013.11.05 08:30", "1311050830"}, {"13", "2013.11.05 17:30", "1311051730"}};
        for (int r = 0; r < 2; ++r)
            for (int c = 0; c < 3; ++c)
                QCOMPARE(w.List().RowText(r, c), want[r][c]);
        // The calendar opens on the month of the loaded logs.
        CEDACalendar& cal = *w.List().Calendar();
        QCOMPARE(cal.Year(), 2013);
        QCOMPARE(cal.Month(), 11);
        // 1 November 2013 is a Friday: the 5th is Tuesday of the first full week.
        const CEDACalendar::Cell& fifth = cal.CellAt(1, 2);
        QCOMPARE(fifth.day, 5);
        // 255 marks a day that has logs; the 6th has none, so its cell holds 0.
        QCOMPARE(fifth.mark, 255);
        // QRect built from two points includes both corners, so this cell is 24 by 20 pixels.
        QCOMPARE(fifth.rect, QRect(QPoint(72, 65), QPoint(95, 84)));
        QCOMPARE(cal.CellAt(1, 3).mark, 0);

        // Mouse clicks only reach a widget that is shown and exposed.
        w.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
        QTest::mouseClick(&cal, Qt::LeftButton, {}, QPoint(50, 55)); // the 1st: not marked
        // A click on a day without logs selects nothing.
        QCOMPARE(cal.SelectedDay(), 0);
        QTest::mouseClick(&cal, Qt::LeftButton, {}, fifth.rect.center());
        QCOMPARE(cal.SelectedDay(), 5);
        // Picking the 5th ticks both of its logs; QTRY waits because the ticking may arrive
        // through queued events.
        QTRY_VERIFY(w.List().IsTicked(0) && w.List().IsTicked(1));
        // The list's current row moves to the first log of the picked day.
        QCOMPARE(w.List().List()->currentIndex().row(), 0);

        // Back from January 2014: December 2013, which starts on a Sunday; it has no marks.
        cal.SetMonth(2014, 1);
        QTest::mouseClick(cal.PrevButton(), Qt::LeftButton);
        QCOMPARE(cal.Year(), 2013);
        QCOMPARE(cal.Month(), 12);
        // Columns begin with Sunday, so the 1st of a month that starts on a Sunday lands in row 0,
        // column 0.
        QCOMPARE(cal.CellAt(0, 0).day, 1);
        // Day 31 is 30 days after the 1st: 30 = 4 × 7 + 2, so row 4, column 2.
        QCOMPARE(cal.CellAt(4, 2).day, 31);
        // Two steps forward from December 2013 go through January into February 2014.
        QTest::mouseClick(cal.NextButton(), Qt::LeftButton);
        QTest::mouseClick(cal.NextButton(), Qt::LeftButton);
        QCOMPARE(cal.Year(), 2014);
        QCOMPARE(cal.Month(), 2);
        // Delivers the month messages now, so they cannot arrive after the SetMonth below and
        // change its marks.
        QApplication::sendPostedEvents(); // the month messages of the steps
        cal.SetMonth(2013, 11);
        // SetMonth alone shows the days without marks.
        QCOMPARE(cal.CellAt(1, 2).mark, 0);
        // The marks come from the list when it handles this message; MAKELPARAM puts the year in
        // the low word and the month in the high word.
        w.List().OnMessage(WM_USER_CALENDAR_MONTH, 0, MAKELPARAM(2013, 11));
        QCOMPARE(cal.CellAt(1, 2).mark, 255);

        // Clear: ticks and the selected day go; the rows stay.
        w.List().OnCommand(CWndList::ID_UNSELECT);
        // Clearing removes the ticks and the selected day but leaves the rows.
        QVERIFY(!w.List().IsTicked(0) && !w.List().IsTicked(1));
        QCOMPARE(cal.SelectedDay(), 0);
        w.List().OnCommand(CWndList::ID_SELECTALL);
        QVERIFY(w.List().IsTicked(0) && w.List().IsTicked(1));

        // Closing the window empties the list and the marks, and resets the data.
        w.dialog.close();
        QCOMPARE(w.List().RowCount(), 0);
        QCOMPARE(cal.CellAt(1, 2).mark, 0);
    }

    // Loading is refused for an empty list, for nothing ticked and for ticked logs that span more
    // than a day; an accepted load reaches the frame.
    void LoadChecks()
    {
        Window w;
        // No rows yet: the first NODATA message.
        w.List().OnCommand(CWndList::ID_LOAD); // no rows
        // Log 1 starts on the 5th at 08:30, log 2 on the 6th at 08:30, and log 3 on the 6th at
        // 08:31.
        w.List().SetRoot(w.Logs({"1_20131105_083000.drv", "2_20131106_083000.drv", "3_20131106_083100.drv"}));
        w.List().FillDriveLogList();
        w.List().OnCommand(CWndList::ID_LOAD); // nothing ticked
        w.List().SetTicked(0, true);
        w.List().SetTicked(2, true);
        // Logs 1 and 3 are 24 h + 60 s = 86460 s apart, beyond the one-day limit.
        w.List().OnCommand(CWndList::ID_LOAD); // 86460 s
        QCOMPARE(w.messages, (QStringList{Msg("NODATA"), Msg("NODATA"), Msg("SELECTTIMEERROR")}));
        // A refused load tells the user only; nothing is posted to the frame.
        QVERIFY(w.frame.got.empty());
        w.List().SetTicked(2, false);
        w.List().SetTicked(1, true);
        // Logs 1 and 2 are 86400 s apart, which is accepted, so the limit lies between 86400 and
        // 86460 s.
        w.List().OnCommand(CWndList::ID_LOAD); // exactly a day
        QCOMPARE(w.messages.size(), 3);
        QCOMPARE(w.frame.got, (std::vector<std::pair<UINT, WPARAM>>{{WM_USER_EDA_LOAD, 1}}));
        // LoadRows returns every row with its tick state and full path, including the unticked
        // one.
        const std::vector<DriveLogLoadRow> rows = w.List().LoadRows();
        QCOMPARE(rows.size(), size_t(3));
        QVERIFY(rows[0].ticked && rows[1].ticked && !rows[2].ticked);
        QVERIFY(rows[2].path.endsWith(QLatin1String("3_20131106_083100.drv")));
    }

    // The loading dialog's title counts steps against the total set by SetTotal, and a posted done
    // message ends exec with IDOK.
    void LoadingDialogTitlesAndProgress()
    {
        CDlgEDALoading dialog;
        dialog.SetTotal(12);
        QStringList titles;
        std::vector<int> progress;
        // SetStart's callback runs once exec has started, so the first title recorded is the one
        // the dialog opens with.
        dialog.SetStart([&](CDlgEDALoading& d) {
            titles << d.windowTitle();
            for (int i : {0, 5, 10, 12})
                PostMessage(d.Handle(), WM_USER_EDA_LOAD_STEP, WPARAM(i), 0);
            // Runs after the callback returns: the posted steps are delivered first, and only then
            // is done posted, so all the steps are handled before exec returns.
            QTimer::singleShot(0, [&dialog] {
                QApplication::sendPostedEvents();
                PostMessage(dialog.Handle(), WM_USER_EDA_LOAD_DONE, 0, 0);
            });
        });
        // Records every title the dialog takes on, with the progress at that moment.
        QObject::connect(&dialog, &QWidget::windowTitleChanged, [&](const QString& t) {
            titles << t;
            progress.push_back(dialog.Progress());
        });
        QCOMPARE(dialog.exec(), int(CDlgEDALoading::IDOK));
        const QString loading = Gui("LOADING");
        QStringList want;
        // The opening title reads 1 of 12 before any step arrives; the steps 0, 5, 10 and 12
        // follow in order.
        for (int i : {1, 0, 5, 10, 12})
            want << QStringLiteral("%1  [ %2 / 12 ]").arg(loading).arg(i);
        // The opening title can be recorded both by the callback and by the signal;
        // removeDuplicates keeps first occurrences, so the order is preserved.
        titles.removeDuplicates();
        QCOMPARE(titles, want);
        QCOMPARE(dialog.Progress(), 90);
    }

    // Cancel only asks the dialog to stop: it stays open until the loading work posts done, and
    // exec then returns IDCANCEL.
    void CancelWaitsForTheThread()
    {
        CDlgEDALoading dialog;
        dialog.SetTotal(3);
        bool shownAfterCancel = false;
        dialog.SetStart([&](CDlgEDALoading&) {
            QTimer::singleShot(0, [&] {
                QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
                // Escape after Cancel must not close the dialog either.
                QTest::keyClick(&dialog, Qt::Key_Escape);
                // Read before done is posted, while the dialog is still waiting.
                shownAfterCancel = dialog.isVisible() && dialog.State() == CDlgEDALoading::kCancelRequested;
                PostMessage(dialog.Handle(), WM_USER_EDA_LOAD_DONE, 0, 0);
            });
        });
        QCOMPARE(dialog.exec(), int(CDlgEDALoading::IDCANCEL));
        QVERIFY(shownAfterCancel);
    }

    // Covers the window title, how the panel divides its area, what the status strip and menu show
    // before and after a load, and the cursor keys.
    void LayoutStripsAndKeys()
    {
        Window w;
        QCOMPARE(w.dialog.windowTitle(), GetLangString(QStringLiteral("ToolTip"), QStringLiteral("DRIVELOG"), QStringLiteral("DRIVELOG")));
        // A second panel built on the same data and frame but with no message callback, sized so
        // its layout has known numbers.
        CPanelManual panel(EdaWindowContext{&w.data, &w.home.settings, w.frame.Handle(), QString(), {}, {}});
        panel.resize(1000, 600);
        panel.show();
        QCOMPARE(panel.Menu()->geometry(), QRect(0, 0, 1000, 35));
        // The list takes the right 220 pixels and the graph the remaining 780; both fill 600 − 35
        // − 18 = 547 pixels between the menu and the status strip.
        QCOMPARE(panel.List()->geometry(), QRect(780, 35, 220, 547));
        QCOMPARE(panel.Graph()->geometry(), QRect(0, 35, 780, 547));
        QCOMPARE(panel.Status()->geometry(), QRect(0, 582, 1000, 18));

        // Before a load: no data, and only the zoom and route buttons post.
        CPanelEDRMenu& menu = *panel.Menu();
        QCOMPARE(panel.Status()->LeftText(), Gui("NODATA"));
        QCOMPARE(panel.Status()->TimeText(), QString());
        // Print is clicked along with zoom and route to show that it posts nothing while no data
        // is loaded.
        for (int id : {CPanelEDRMenu::ID_ZOOM, CPanelEDRMenu::ID_ROUTE, CPanelEDRMenu::ID_PRINT})
            QTest::mouseClick(menu.Button(id), Qt::LeftButton);
        // QTRY because the commands are posted and arrive through the event loop.
        QTRY_COMPARE(w.frame.Commands(), (std::vector<WPARAM>{32786, 228}));
        QCOMPARE(menu.Button(CPanelEDRMenu::ID_PRINT)->toolTip(),
                 GetLangString(QStringLiteral("ToolTip"), QStringLiteral("PRINT"), QStringLiteral("PRINT")));

        // A day of 20 minutes from 08:00 UTC.
        std::vector<DB_DRV_FrameInfo> day = edakit::Speeds(edakit::Repeat({{0, 60}, {60, 1080}, {0, 60}}));
        // The steps follow the loading sequence: raw bytes, acceleration derived from speed, then
        // the finishing pass that marks the data loaded.
        w.data.LoadDrvBytes(edakit::Log(day));
        w.data.ComputeAccelFromSpeed(0);
        w.data.FinishLoad(EdrSettings{}, 0, nullptr);
        QVERIFY(w.data.IsLoaded());
        w.dialog.show();
        // The window must be active for the key clicks below to reach it.
        QVERIFY(QTest::qWaitForWindowActive(&w.dialog));
        // The panel refreshes only when told that the data changed.
        w.dialog.Panel()->DataChanged();
        QTest::mouseClick(menu.Button(CPanelEDRMenu::ID_PRINT), Qt::LeftButton);
        // With data loaded, Print now posts its own command after the earlier two.
        QTRY_COMPARE(w.frame.Commands(), (std::vector<WPARAM>{32786, 228, 32787}));

        CWndStatus& status = *w.dialog.Panel()->Status();
        QCOMPARE(status.LeftText(), Gui("DATALOADED"));
        const SYSTEMTIME& t = w.data.CursorTime();
        // The time strip reads the SELECTEDTIME text, " : ", the cursor time as yyyy.MM.dd
        // hh:mm:ss, and a trailing space.
        QCOMPARE(status.TimeText(), QStringLiteral("%1 : %2 ").arg(Gui("SELECTEDTIME"),
                 QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond)));

        // The keys: "," stops at pixel 0, "." at the G-sensor grid's width; "<" and ">" by seconds.
        CWndGraph& graph = w.Graph();
        QCOMPARE(graph.CursorPixel(), 0);
        const qint64 t0 = graph.CursorTime();
        QTest::keyClick(&w.dialog, ',');
        // "," at pixel 0 stays at 0.
        QCOMPARE(graph.CursorPixel(), 0);
        QTest::keyClick(&w.dialog, '.');
        QCOMPARE(graph.CursorPixel(), 1);
        QTest::keyClick(&w.dialog, ',');
        QCOMPARE(graph.CursorPixel(), 0);
        QTest::keyClick(&w.dialog, '>');
        // ">" moves the cursor time by one second and "<" moves it back to where it started.
        QCOMPARE(graph.CursorTime(), t0 + 1);
        QTest::keyClick(&w.dialog, '<');
        QCOMPARE(graph.CursorTime(), t0);
        const int right = graph.GSensor().Grid().width();
        // At the grid's right edge "." does not move the cursor further.
        graph.SetCursorPixel(right);
        QTest::keyClick(&w.dialog, '.');
        QCOMPARE(graph.CursorPixel(), right);

        // Closing resets the data: no data again.
        w.dialog.close();
        // Closing resets the shared data, so the panel falls back to NODATA.
        QVERIFY(!w.data.IsLoaded());
        QCOMPARE(status.LeftText(), Gui("NODATA"));
    }

    // A unit changed in the settings (as the viewer settings change it) shows in the day graph's
    // speed scale and in the summary at their next paint, with nothing else done.
    void UnitChangeReachesScaleAndSummary()
    {
        // The window's graph reads the shared settings when it paints, so changing them without
        // any call must change the next grab.
        Window w;
        std::vector<DB_DRV_FrameInfo> day = edakit::Speeds(edakit::Repeat({{0, 60}, {95, 1080}, {0, 60}}));
        w.data.LoadDrvBytes(edakit::Log(day));
        w.data.ComputeAccelFromSpeed(0);
        w.data.FinishLoad(EdrSettings{}, 0, nullptr);
        // A fixed speed grid, set before the first paint.
        w.home.settings.edr.gridSpeed = 120;
        w.dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.dialog));
        w.dialog.Panel()->DataChanged();
        CWndGraph& graph = w.Graph();
        // Converting to RGB32 makes the image comparisons independent of the format grab returns.
        const auto grab = [](QWidget& part) { return part.grab().toImage().convertToFormat(QImage::Format_RGB32); };
        const QImage kmhScale = grab(graph.Speed()), kmhSummary = grab(graph.Info());

        // Only the settings field changes; grab repaints, which picks it up.
        w.home.settings.useMile = 1;
        const QImage scale = grab(graph.Speed()), summary = grab(graph.Info());
        QVERIFY2(scale != kmhScale, "the speed scale is still in km/h");
        QVERIFY2(summary != kmhSummary, "the summary is still in km/h");
        // What the graph shows when handed the miles.
        DayGraphSettings miles;
        miles.edr = w.home.settings.edr;
        miles.useMile = 1;
        miles.speedDisplay = w.home.settings.speedDisplay;
        CWndGraph handed(&w.data);
        handed.SetSettings(miles);
        handed.resize(graph.size());
        handed.show();
        // Without this the graph would paint a different span and cursor, and the images would not
        // match.
        handed.ResetCursor(); // the loaded span, the cursor where the analysis window's is
        QCOMPARE(grab(handed.Speed()), scale);
        QCOMPARE(grab(handed.Info()), summary);

        // Switching back restores the km/h images pixel for pixel.
        w.home.settings.useMile = 0;
        QCOMPARE(grab(graph.Speed()), kmhScale);
        QCOMPARE(grab(graph.Info()), kmhSummary);
    }

    void SetupChain()
    {
        Window w;
        QString opened;
        // Acts on the chooser once, then records and closes whatever dialog comes next.
        const auto runChain = [&](const std::function<void(CDlgSetup*)>& inChooser) {
            opened.clear();
            bool acted = false;
            QTimer poll;
            connect(&poll, &QTimer::timeout, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                // Acting only once keeps the poll from clicking again if the chooser is still the
                // modal widget on the next tick.
                if (auto* chooser = qobject_cast<CDlgSetup*>(modal)) {
                    if (!acted) {
                        acted = true;
                        inChooser(chooser);
                    }
                } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
                    opened = QString::fromLatin1(dialog->metaObject()->className());
                    // Rejecting the dialog it reached lets the chain unwind so OnCommand returns.
                    dialog->reject();
                }
            });
            poll.start(10);
            w.List().OnCommand(CWndList::ID_SETUP);
            // Fails if the chooser never appeared as the modal widget.
            QVERIFY(acted);
        };
        // Escape on the chooser closes it without opening another dialog.
        runChain([](CDlgSetup* chooser) { QTest::keyClick(chooser, Qt::Key_Escape); });
        QCOMPARE(opened, QString());
        const std::pair<int, const char*> buttons[] = {{CDlgSetup::ID_ANALYZE, "CDlgSetAnalyze"},
                                                       {CDlgSetup::ID_JUDGE, "CDlgSetJudge"},
                                                       {CDlgSetup::ID_DISPLAY, "CDlgSetDisplay"}};
        for (const auto& [id, name] : buttons) {
            // A structured binding cannot be captured by a C++17 lambda, so id is copied into the
            // capture.
            runChain([id = id](CDlgSetup* chooser) { chooser->Button(id)->click(); });
            QCOMPARE(opened, QLatin1String(name));
        }
    }

    // Covers how the analysis settings are shown and written back, including the unit conversion
    // and the inputs left unchanged, empty or not numeric.
    void AnalyzeDialogValues()
    {
        struct Case {
            const char* name;
            int useMile, speed, idle;
            // Setting the text twice, as the loop does, is what counts as typing.
            const char* typedSpeed; // null: left as shown
            const char* typedIdle;
            const char* shownSpeed;
            const char* shownIdle;
            int storedSpeed, storedIdle;
        } const cases[] = {
            {"miles untouched", 1, 80, 600, nullptr, nullptr, "49", "10", 80, 600},
            {"miles typed 49", 1, 80, 600, "49", nullptr, "49", "10", 80, 600},
            {"miles typed 50", 1, 80, 600, "50", nullptr, "49", "10", 81, 600},
            {"km/h", 0, 80, 600, nullptr, nullptr, "80", "10", 80, 600},
            {"idle typed 15", 0, 80, 600, nullptr, "15", "80", "10", 80, 900},
            {"idle 630 untouched", 0, 80, 630, nullptr, nullptr, "80", "10", 80, 630},
            {"empty and not a number", 0, 80, 630, "", "x", "80", "10", 0, 0},
        };
        // Each case gets fresh settings, so no case sees another's stored values.
        for (const Case& c : cases) {
            Home h;
            h.settings.useMile = c.useMile;
            h.settings.edr.checkGroups[0].speed = c.speed;
            h.settings.edr.checkGroups[0].idleTime = c.idle;
            // A marker in another group: the dialog must change group 0 only.
            h.settings.edr.checkGroups[3].speed = 123;
            CDlgSetAnalyze dialog(h.settings);
            // Idle time is shown in whole minutes: 600 s shows 10, and 630 s also shows 10, the
            // half minute dropped.
            QCOMPARE(dialog.Edit(CDlgSetAnalyze::ID_SPEED)->text(), QLatin1String(c.shownSpeed));
            QCOMPARE(dialog.Edit(CDlgSetAnalyze::ID_IDLETIME)->text(), QLatin1String(c.shownIdle));
            if (c.typedSpeed) {
                // Setting "1" first makes the text really change even when the typed value equals
                // the shown one; in "miles typed 49" that still keeps 80 stored.
                dialog.Edit(CDlgSetAnalyze::ID_SPEED)->setText(QStringLiteral("1"));
                dialog.Edit(CDlgSetAnalyze::ID_SPEED)->setText(QLatin1String(c.typedSpeed));
            }
            if (c.typedIdle)
                dialog.Edit(CDlgSetAnalyze::ID_IDLETIME)->setText(QLatin1String(c.typedIdle));
            // Accepting writes back; typed idle minutes are stored as seconds (15 becomes 900),
            // and an empty or non-numeric entry stores 0.
            dialog.accept();
            QVERIFY2(h.settings.edr.checkGroups[0].speed == c.storedSpeed, c.name);
            QVERIFY2(h.settings.edr.checkGroups[0].idleTime == c.storedIdle, c.name);
            QCOMPARE(h.settings.edr.checkGroups[3].speed, 123);
        }
        // A changed mile value goes through the stored formula: 50 mph is 81 km/h.
        Home h;
        // 350 shows as +-0.35G and 500 as +-0.50G, so the stored value is the G value × 1000.
        h.settings.edr.checkGroups[0].gx = 350;
        // A value with no entry leaves the combo without a selection, and accepting leaves the
        // stored value unchanged.
        h.settings.edr.checkGroups[0].cntSpdSec = 90; // none of the entries
        h.settings.edr.checkGroups[0].rpm = 2400;
        CDlgSetAnalyze dialog(h.settings);
        QComboBox* gx = dialog.Combo(CDlgSetAnalyze::ID_GX);
        QCOMPARE(gx->count(), 17);
        QCOMPARE(gx->currentText(), QStringLiteral("+-0.35G"));
        QCOMPARE(gx->itemText(16), QStringLiteral("+-1.00G"));
        QCOMPARE(dialog.Combo(CDlgSetAnalyze::ID_CNTSPDSEC)->currentIndex(), -1);
        QCOMPARE(dialog.Combo(CDlgSetAnalyze::ID_CNTRPMSEC)->currentText(), QStringLiteral("10"));
        // The edits accept at most 3 digits for speed and 4 for idle minutes.
        QCOMPARE(dialog.Edit(CDlgSetAnalyze::ID_SPEED)->maxLength(), 3);
        QCOMPARE(dialog.Edit(CDlgSetAnalyze::ID_IDLETIME)->maxLength(), 4);
        gx->setCurrentIndex(gx->findText(QStringLiteral("+-0.50G")));
        // Index 59 is stored as 60 seconds.
        dialog.Combo(CDlgSetAnalyze::ID_CNTRPMSEC)->setCurrentIndex(59);
        dialog.accept();
        QCOMPARE(h.settings.edr.checkGroups[0].gx, 500);
        QCOMPARE(h.settings.edr.checkGroups[0].cntSpdSec, 90);
        QCOMPARE(h.settings.edr.checkGroups[0].cntRpmSec, 60);
    }

    // With miles on, the grid speed is shown converted and kept unchanged when its edit is left
    // alone; other fields are written back as chosen.
    void DisplayDialogValues()
    {
        Home h;
        h.settings.useMile = 1;
        h.settings.edr.gridGValue = 3;
        h.settings.edr.gridMinValue = 4;
        h.settings.edr.gridSpeed = 160;
        h.settings.edr.gridRpm = 6000;
        {
            CDlgSetDisplay dialog(h.settings);
            QComboBox* g = dialog.Combo(CDlgSetDisplay::ID_GRID_GVALUE);
            QCOMPARE(g->currentText(), QStringLiteral("+-3G"));
            QCOMPARE(dialog.Combo(CDlgSetDisplay::ID_GRID_MINVALUE)->currentText(), QStringLiteral("4 min"));
            // 160 km/h shows as 99 in miles.
            QCOMPARE(dialog.Edit(CDlgSetDisplay::ID_GRID_SPEED)->text(), QStringLiteral("99"));
            g->setCurrentIndex(g->findText(QStringLiteral("+-1G")));
            // 0 is accepted and stored as is.
            dialog.Edit(CDlgSetDisplay::ID_GRID_RPM)->setText(QStringLiteral("0"));
            dialog.accept();
        }
        QCOMPARE(h.settings.edr.gridGValue, 1);
        QCOMPARE(h.settings.edr.gridMinValue, 4);
        QCOMPARE(h.settings.edr.gridSpeed, 160); // untouched miles keep the km/h value
        QCOMPARE(h.settings.edr.gridRpm, 0);
    }
};

// QTEST_MAIN creates the QApplication the widgets need before running every slot.
QTEST_MAIN(AnalysisWindowTest)
#include "AnalysisWindowTest.moc"
