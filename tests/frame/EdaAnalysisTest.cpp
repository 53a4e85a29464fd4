// The driving-log analysis from the main frame on a generated card with a day of driving logs:
// command 180 opens the window with the list filled, a day is picked and loaded behind the
// loading dialog, the strip and the graph show it, the keys move the cursor, closing clears
// it and reopening refills the list, a cancelled load leaves no data, and the root choice.
#include "CCardGenerator.h"
#include "ShellFixture.h"
#include "common/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/EDR/CDlgEDALoading.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CEDACalendar.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/EDR/CWndStatus.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <thread>

using namespace platform;

namespace {

QString Gui(const char* key) { return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QLatin1String(key)); }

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

} // namespace

class EdaAnalysisTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;
    cardgen::CardManifest m_manifest;

private slots:
    void initTestCase()
    {
        cardgen::Scenario s;
        s.logsOnly = s.driveLogs = true;
        QString error;
        QVERIFY2(cardgen::GenerateCard(s, m_dir.Path(), &error, &m_manifest), qPrintable(error));
        QVERIFY(m_manifest.driveLogs.files.size() >= 2);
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

        frame->Media().loadedRoot = m_dir.Path();
        PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
        QTRY_VERIFY(window->isVisible());
        CPanelManual& panel = *window->Panel();
        CWndList& list = *panel.List();
        const int rows = int(m_manifest.driveLogs.files.size());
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
        QCOMPARE(int(data.Records().size()), m_manifest.driveLogs.records);
        QVERIFY(shell.messages.isEmpty());

        CWndStatus& status = *panel.Status();
        QCOMPARE(status.LeftText(), Gui("DATALOADED"));

        // The keys move the cursor within their bounds.
        CWndGraph& graph = *panel.Graph();
        QCOMPARE(graph.CursorPixel(), 0);
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTest::keyClick(window, ',');
        QCOMPARE(graph.CursorPixel(), 0);
        QTest::keyClick(window, '.');
        QTest::keyClick(window, '.');
        QCOMPARE(graph.CursorPixel(), 2);
        const qint64 at = graph.CursorTime();
        QTest::keyClick(window, '>');
        QCOMPARE(graph.CursorTime(), at + 1);
        QTest::keyClick(window, '<');
        QCOMPARE(graph.CursorTime(), at);
        // Somewhere in the drive, for the picture.
        graph.OnGraphCursor(graph.Speed().Grid().width() / 2);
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
        frame->Media().loadedRoot = m_dir.Path();
        PostMessage(frame->Handle(), WM_COMMAND, 180, 0);
        CDlgManual* window = frame->Analysis().Manual();
        QTRY_VERIFY(window->isVisible());
        CWndList& list = *window->Panel()->List();
        list.OnCommand(CWndList::ID_SELECTALL);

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

    void RootChoice()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CEdaLoading& analysis = frame->EdaLoading();
        CDlgManual* window = frame->Analysis().Manual();
        frame->Media().loadedRoot = QStringLiteral("/nonexistent/card");
        analysis.diskRoot = m_dir.Path();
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
            QCOMPARE(offered, (QStringList{QStringLiteral("/nonexistent/card"), m_dir.Path()}));
            QCOMPARE(window->isVisible(), c.shown);
            const int want = c.rows < 0 ? int(m_manifest.driveLogs.files.size()) : c.rows;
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
