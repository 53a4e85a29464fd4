// Roadlens's main window and side windows on a real X server under a small window manager
// (openbox): with the frames the window manager really draws, every window lies on the screen's
// work area, the windows the default layout puts side by side do not cover one another, the
// recording list panel stays in front of them and clear of the picture, side windows left open
// come back over the main window at the same rectangles, and a layout saved on a larger screen
// comes back on the work area.
// Run under xvfb-run with QT_QPA_PLATFORM=xcb; skipped where openbox or an X server is missing.
#include "ShellFixture.h"
#include "roadlens/control/CQVButton.h"
#include "platform/PrivateProfile.h"
#include "roadlens/frame/CPanelMain.h"
#include "roadlens/app/WindowPlacement.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"

#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace wmtest {

QString Text(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

struct Shown {
    const char* name;
    QWidget* window;
};

// Whether the window manager has framed the window (a frameless one draws its own) and the
// program has placed it by that frame.
bool Framed(QWidget* w)
{
    if (!w || !w->isVisible() || !w->windowHandle())
        return false;
    const bool frameless = w->windowFlags().testFlag(Qt::FramelessWindowHint);
    return (frameless || !w->windowHandle()->frameMargins().isNull())
        && !w->findChild<QObject*>(QStringLiteral("frameWatch"), Qt::FindDirectChildrenOnly);
}

// Hears the window manager's answer to a request made of it: the frame extents it sets on a
// window of the test's own.
class AnswerWatch : public QAbstractNativeEventFilter {
public:
    AnswerWatch(xcb_window_t window, xcb_atom_t property) : m_window(window), m_property(property)
    {
        qApp->installNativeEventFilter(this);
    }
    ~AnswerWatch() override { qApp->removeNativeEventFilter(this); }

    bool answered = false;

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override
    {
        if (type != "xcb_generic_event_t")
            return false;
        const auto* event = static_cast<const xcb_generic_event_t*>(message);
        if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
            const auto* notify = static_cast<const xcb_property_notify_event_t*>(message);
            if (notify->window == m_window && notify->atom == m_property)
                answered = true;
        }
        return false;
    }

private:
    xcb_window_t m_window;
    xcb_atom_t m_property;
};

xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

// A round trip through the window manager: it handles what it is sent in order, so once its
// answer to a request sent now has reached the program, so have its answers to every move and
// resize the program asked before (the window's place until then may be the one it gave on an
// earlier request).
bool WindowManagerCaughtUp()
{
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return false;
    xcb_connection_t* c = x11->connection();
    // The X server under test has one screen.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const xcb_atom_t request = Atom(c, "_NET_REQUEST_FRAME_EXTENTS"), extents = Atom(c, "_NET_FRAME_EXTENTS");
    const xcb_window_t probe = xcb_generate_id(c);
    const uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, root, 0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY,
                      XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &mask);
    AnswerWatch watch(probe, extents);
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = probe;
    message.type = request;
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // Answered once the event is handled, and the geometry changes queued ahead of it with it.
    const bool answered = QTest::qWaitFor([&] { return watch.answered; }, 20000);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return answered;
}

// Counts the moves and resizes of the windows it watches.
class MoveCount : public QObject {
public:
    explicit MoveCount(const QList<QWidget*>& windows)
    {
        for (QWidget* w : windows)
            if (w)
                w->installEventFilter(this);
    }

    int moves = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
            ++moves;
        return false;
    }
};

// Waits until no window moves over a whole round trip through the window manager: all the
// program asked has been answered, and the answers asked nothing more (or the time is up, which
// the checks then show).
void Settle(const QList<QWidget*>& windows)
{
    MoveCount count(windows);
    QDeadlineTimer deadline(20000);
    do {
        count.moves = 0;
        if (!WindowManagerCaughtUp()) {
            qWarning("the window manager did not answer");
            return;
        }
    } while (count.moves > 0 && !deadline.hasExpired());
}

// Where in `r` another window lies in front of `w`, by what the X server finds at each point.
QStringList CoveredPoints(QWidget* w, const QRect& r)
{
    QStringList covered;
    for (const QPoint& p : {r.center(), r.topLeft() + QPoint(8, 8), r.topRight() + QPoint(-8, 8),
                            r.bottomLeft() + QPoint(8, -8), r.bottomRight() + QPoint(-8, -8)}) {
        QWidget* top = QApplication::topLevelAt(p);
        if (top != w)
            covered << QStringLiteral("(%1,%2) shows %3").arg(p.x()).arg(p.y())
                           .arg(top ? QString::fromLatin1(top->metaObject()->className()) : QStringLiteral("nothing"));
    }
    return covered;
}

// The order in which the main panel first paints and the side windows come up.
class ShowOrder : public QObject {
public:
    ShowOrder() { qApp->installEventFilter(this); }
    ~ShowOrder() override { qApp->removeEventFilter(this); }

    QStringList events;
    bool mapViewBeforeMainPaint = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && qobject_cast<CMainFrame*>(static_cast<QWidget*>(watched)->window())
            && !events.contains(QStringLiteral("main paints"))) {
            events << QStringLiteral("main paints");
            if (CMainFrame* frame = CMainFrame::Instance(); frame && frame->MapWindow() && frame->MapWindow()->MapView())
                mapViewBeforeMainPaint = true;
        } else if (event->type() == QEvent::Show && watched->isWidgetType()
                   && static_cast<QWidget*>(watched)->isWindow()) {
            if (qobject_cast<CMainFrame*>(watched))
                events << QStringLiteral("main shown");
            else if (qobject_cast<CDlgInfo*>(watched))
                events << QStringLiteral("map shown");
            else if (qobject_cast<CDlgGsensor*>(watched))
                events << QStringLiteral("G-sensor shown");
        }
        return false;
    }
};

bool WaitFramed(const QList<QWidget*>& windows)
{
    for (QWidget* w : windows)
        if (!QTest::qWaitFor([&] { return Framed(w); }, 20000))
            return false;
    Settle(windows);
    return true;
}

} // namespace wmtest

using namespace wmtest;

class WindowManagerLayoutTest : public QObject {
    Q_OBJECT

    QProcess m_windowManager;

private slots:
    void initTestCase()
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            QSKIP("needs an X server (QT_QPA_PLATFORM=xcb)");
        const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
        if (openbox.isEmpty())
            QSKIP("openbox is not installed");
        m_windowManager.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_windowManager.setStandardOutputFile(QProcess::nullDevice());
        m_windowManager.start(openbox, {QStringLiteral("--sm-disable")});
        QVERIFY2(m_windowManager.waitForStarted(), qPrintable(m_windowManager.errorString()));
        // Ready once it frames a window.
        QWidget probe;
        probe.setWindowTitle(QStringLiteral("probe"));
        probe.resize(200, 100);
        probe.show();
        QVERIFY2(QTest::qWaitFor([&] { return !probe.windowHandle()->frameMargins().isNull(); }, 20000),
                 "the window manager framed no window");
    }

    void cleanupTestCase()
    {
        if (m_windowManager.state() != QProcess::NotRunning) {
            m_windowManager.terminate();
            if (!m_windowManager.waitForFinished(5000))
                m_windowManager.kill();
        }
    }

    void windowsOnTheScreenAndApart_data()
    {
        QTest::addColumn<int>("layout");
        QTest::newRow("last layout, first run") << 0;
        QTest::newRow("default layout") << 1;
    }

    void windowsOnTheScreenAndApart()
    {
        QFETCH(int, layout);
        Shell shell;
        shell.SetKey("LAYOUTTYPE", layout);
        // The real screen and work area, as the program finds them on a desktop.
        StartupOptions options = shell.Options();
        options.monitors = {};
        options.workArea = {};
        QVERIFY(shell.Start(options));
        QVERIFY(shell.WaitForSideWindows());
        CMainFrame* frame = shell.Frame();
        if (layout == 1) {
            // The tool strip's default-layout button: main, G-sensor and map windows side by side.
            CQVButton* button = frame->ToolMenu()->Button(CPanelToolMenu::ID_DEFAULTFRAME);
            QVERIFY(button && button->isEnabled());
            button->click();
        } else {
            // The tool strip's G-sensor and map buttons, at the first run's rectangles.
            frame->SideWindows().OpenGsensor();
            frame->SideWindows().OpenMap();
        }
        const QList<Shown> windows{{"main window", frame},
                                   {"G-sensor window", frame->GsensorWindow()},
                                   {"map window", frame->MapWindow()}};
        for (const Shown& s : windows)
            QVERIFY2(QTest::qWaitFor([&] { return Framed(s.window); }, 20000),
                     qPrintable(QStringLiteral("the %1 was not placed again by the frame the window manager gave it")
                                    .arg(QLatin1String(s.name))));
        // Placed again by their frames: settled once nothing moves between two looks.
        Settle({frame, frame->GsensorWindow(), frame->MapWindow()});

        const QRect work = frame->screen()->availableGeometry();
        QStringList findings;
        for (const Shown& s : windows) {
            const QRect f = s.window->frameGeometry();
            if (!work.contains(f))
                findings << QStringLiteral("%1's frame %2 leaves the work area %3").arg(s.name, Text(f), Text(work));
        }
        // The default layout puts the three side by side; the first run's own rectangles may
        // overlap by the layout's design.
        if (layout == 1) {
            for (int i = 0; i < windows.size(); ++i)
                for (int j = i + 1; j < windows.size(); ++j) {
                    const QRect a = windows[i].window->frameGeometry(), b = windows[j].window->frameGeometry();
                    if (a.intersects(b))
                        findings << QStringLiteral("%1's frame %2 overlaps the %3's %4 by %5")
                                        .arg(windows[i].name, Text(a), windows[j].name, Text(b), Text(a & b));
                }
        }
        for (const QString& f : findings)
            qWarning().noquote() << f;
        QVERIFY2(findings.isEmpty(), qPrintable(findings.join(QLatin1Char('\n'))));
        for (const Shown& s : windows)
            s.window->hide();
    }

    // Closed with the map and G-sensor windows open, started again three times: each time the
    // main window shows and paints first, the side windows come up over it where they were, and
    // every rectangle is stored back as it was.
    void sideWindowsLeftOpenComeBackAboveTheMainWindowUnchanged()
    {
        Shell shell;
        shell.SetKey("APPLEFT", 100);
        shell.SetKey("APPTOP", 40);
        shell.SetKey("APPWIDTH", 1000);
        shell.SetKey("APPHEIGHT", 560);
        shell.SetKey("MAPVISIBLE", 1);
        shell.SetKey("GSENSORVISIBLE", 1);
        const RECT map{900, 500, 1538, 900};  // over the main window's bottom right corner
        const RECT gsensor{60, 470, 560, 990};
        shell.SetRect("MAPRECT", map);
        shell.SetRect("GSENSORRECT", gsensor);
        StartupOptions options = shell.Options();
        options.monitors = {};
        options.workArea = {};
        for (int run = 1; run <= 3; ++run) {
            const QString at = QStringLiteral("start %1").arg(run);
            ShowOrder order;
            QVERIFY2(shell.Start(options), qPrintable(at));
            CMainFrame* frame = shell.Frame();
            QVERIFY2(shell.WaitForSideWindows(), qPrintable(at));
            QVERIFY2(WaitFramed({frame, frame->MapWindow(), frame->GsensorWindow()}), qPrintable(at));
            QCOMPARE(order.events.value(0), QStringLiteral("main shown"));
            QCOMPARE(order.events.value(1), QStringLiteral("main paints"));
            QVERIFY2(order.events.indexOf(QStringLiteral("map shown")) > 1, qPrintable(order.events.join(", ")));
            QVERIFY2(order.events.indexOf(QStringLiteral("G-sensor shown")) > 1, qPrintable(order.events.join(", ")));
            QVERIFY2(!order.mapViewBeforeMainPaint, "the map's web view was made before the main window's first paint");
            // Above the main window where they overlap it.
            const QRect overlapMap = frame->geometry() & frame->MapWindow()->frameGeometry();
            const QRect overlapSensor = frame->geometry() & frame->GsensorWindow()->frameGeometry();
            QVERIFY(!overlapMap.isEmpty() && !overlapSensor.isEmpty());
            QCOMPARE(QApplication::topLevelAt(overlapMap.center()), static_cast<QWidget*>(frame->MapWindow()));
            QCOMPARE(QApplication::topLevelAt(overlapSensor.center()), static_cast<QWidget*>(frame->GsensorWindow()));
            QCOMPARE(frame->MapWindow()->frameGeometry(), map.ToQRect());
            QCOMPARE(frame->GsensorWindow()->frameGeometry(), gsensor.ToQRect());

            QVERIFY(frame->close());
            shell.Restart();
            QCOMPARE(shell.Rect("MAPRECT"), map);
            QCOMPARE(shell.Rect("GSENSORRECT"), gsensor);
            QCOMPARE(shell.Key("MAPVISIBLE"), QStringLiteral("1"));
            QCOMPARE(shell.Key("GSENSORVISIBLE"), QStringLiteral("1"));
            QCOMPARE(shell.Key("APPLEFT"), QStringLiteral("100"));
            QCOMPARE(shell.Key("APPTOP"), QStringLiteral("40"));
            QCOMPARE(shell.Key("APPWIDTH"), QStringLiteral("1000"));
            QCOMPARE(shell.Key("APPHEIGHT"), QStringLiteral("560"));
        }
    }

    // The last and the default layout saved on a 1600 x 1000 screen, used on a 1280 x 800 one:
    // every window on the work area, and stored back as shown.
    void layoutFromALargerScreenComesBackOnTheWorkArea()
    {
        Shell shell;
        shell.SetKey("APPLEFT", 0);
        shell.SetKey("APPTOP", 0);
        shell.SetKey("APPWIDTH", 1600);
        shell.SetKey("APPHEIGHT", 600);
        shell.SetKey("MAPVISIBLE", 1);
        shell.SetKey("GSENSORVISIBLE", 1);
        shell.SetRect("MAPRECT", RECT{800, 600, 1600, 1000});
        shell.SetRect("GSENSORRECT", RECT{0, 600, 800, 1000});
        shell.SetRect("DEFAULTAPPRECT", RECT{0, 0, 1600, 600});
        shell.SetRect("DEFAULTMAPRECT", RECT{800, 600, 1600, 1000});
        shell.SetRect("DEFAULTGSENSORRECT", RECT{0, 600, 800, 1000});
        shell.SetKey("DEFAULTMAPVISIBLE", 1);
        shell.SetKey("DEFAULTGSENSORVISIBLE", 1);
        const QRect work(0, 0, 1280, 800);
        StartupOptions options = shell.Options();
        options.monitors = [] { return QList<RECT>{RECT{0, 0, 1280, 800}}; };
        options.workArea = [] { return RECT{0, 0, 1280, 800}; };
        QVERIFY(shell.Start(options));
        CMainFrame* frame = shell.Frame();
        QVERIFY(shell.WaitForSideWindows());
        const QList<QWidget*> windows{frame, frame->MapWindow(), frame->GsensorWindow()};
        const auto onWorkArea = [&](const QString& when) {
            QStringList findings;
            for (QWidget* w : windows)
                if (!work.contains(w->frameGeometry()))
                    findings << QStringLiteral("%1 %2: %3 leaves %4")
                                    .arg(when, QLatin1String(w->metaObject()->className()), Text(w->frameGeometry()), Text(work));
            return findings.join(QLatin1Char('\n'));
        };
        QVERIFY(WaitFramed(windows));
        QString findings = onWorkArea(QStringLiteral("last layout"));
        QVERIFY2(findings.isEmpty(), qPrintable(findings));

        for (int press = 1; press <= 2; ++press) {
            frame->ToolMenu()->Button(CPanelToolMenu::ID_DEFAULTFRAME)->click();
            QVERIFY(WaitFramed(windows));
            findings = onWorkArea(QStringLiteral("default layout, press %1").arg(press));
            QVERIFY2(findings.isEmpty(), qPrintable(findings));
        }
        // What is stored is what is shown.
        const QRect shownMap = frame->MapWindow()->frameGeometry();
        const QRect shownSensor = frame->GsensorWindow()->frameGeometry();
        const QRect shownMain = frame->geometry();
        QVERIFY(frame->close());
        shell.Restart();
        QCOMPARE(shell.Rect("MAPRECT"), RECT::FromQRect(shownMap));
        QCOMPARE(shell.Rect("GSENSORRECT"), RECT::FromQRect(shownSensor));
        QCOMPARE(QRect(shell.Key("APPLEFT").toInt(), shell.Key("APPTOP").toInt(), shell.Key("APPWIDTH").toInt(),
                       shell.Key("APPHEIGHT").toInt()),
                 shownMain);
        // The default layout itself is the user's, kept for the larger screen.
        QCOMPARE(shell.Rect("DEFAULTAPPRECT"), (RECT{0, 0, 1600, 600}));
    }

    // A first start on the screen the test runs on, at the scale it runs at (QT_SCALE_FACTOR),
    // with a recording of tachograph records named: the main window (its title bar drawn by the
    // program) whole on the work area; the external data window on it too, beside the main
    // window where the screen has room for it, else over the picture but clear of the speed and
    // picture counter.
    void firstStartOnTheWorkArea()
    {
        testenv::ScratchDir dir;
        cardgen::Scenario scenario;
        scenario.width = 352;
        scenario.height = 240;
        scenario.durationSeconds = 10;
        scenario.audio = false;
        scenario.eventCount = 0;
        scenario.externalType = 3;
        scenario.layout = cardgen::Layout::Flat;
        cardgen::CardManifest manifest;
        QString error;
        QVERIFY2(cardgen::GenerateCard(scenario, dir.File(QStringLiteral("card")), &error, &manifest), qPrintable(error));

        Shell shell;
        StartupOptions options = shell.Options({manifest.recordings.front().dataPath});
        options.monitors = {};
        options.workArea = {};
        QVERIFY(shell.Start(options));
        CMainFrame* frame = shell.Frame();
        QWidget* external = frame->ExternalWindow();
        QVERIFY(QTest::qWaitFor([&] { return external->isVisible(); }, 20000));
        QVERIFY(WaitFramed({frame, external}));

        const QRect work = frame->screen()->availableGeometry();
        const QRect main = frame->frameGeometry();
        const QRect r = external->frameGeometry();
        QVERIFY2(work.contains(main), qPrintable(QStringLiteral("main window %1 on %2").arg(Text(main), Text(work))));
        QVERIFY2(work.contains(r), qPrintable(QStringLiteral("external data window %1 on %2").arg(Text(r), Text(work))));
        const QRect panes(main.left(), main.top() + CPanelMain::kToolMenuHeight, main.width(),
                          main.height() - CPanelMain::kToolMenuHeight - CPanelMain::kSearchPanelHeight);
        const QRect cornerTexts(panes.left(), panes.bottom() + 1 - kPaneCornerTexts, panes.width(), kPaneCornerTexts);
        QVERIFY2(!r.intersects(cornerTexts),
                 qPrintable(QStringLiteral("external data window %1 over the pane texts %2").arg(Text(r), Text(cornerTexts))));
        // Room beside the main window at its smallest: below it, or right of it and the list panel.
        const QSize least = external->minimumSize().grownBy(external->windowHandle()->frameMargins());
        const bool room = work.height() - CMainFrame::kMinHeight >= least.height()
                          || work.width() - CMainFrame::kMinWidth - frame->ListPanelWidth() >= least.width();
        if (room)
            QVERIFY2(!r.intersects(main),
                     qPrintable(QStringLiteral("external data window %1 over the main window %2").arg(Text(r), Text(main))));
        frame->close();
    }

    void listPanelInFrontAfterTheDefaultLayout_data()
    {
        QTest::addColumn<QRect>("workArea");
        QTest::newRow("1600x1000") << QRect(0, 0, 1600, 1000);
        QTest::newRow("1280x800") << QRect(0, 0, 1280, 800);
    }

    void listPanelInFrontAfterTheDefaultLayout()
    {
        QFETCH(QRect, workArea);
        testenv::ScratchDir dir;
        cardgen::Scenario scenario;
        scenario.width = 352;
        scenario.height = 240;
        scenario.fps = 5;
        scenario.gop = 5;
        scenario.durationSeconds = 20;
        scenario.audio = false;
        scenario.eventCount = 0;
        scenario.layout = cardgen::Layout::Flat;
        cardgen::CardManifest manifest;
        QString error;
        QVERIFY2(cardgen::GenerateCard(scenario, dir.File(QStringLiteral("card")), &error, &manifest), qPrintable(error));

        Shell shell;
        shell.SetKey("LAYOUTTYPE", 1);
        StartupOptions options = shell.Options({manifest.recordings.front().dataPath});
        const RECT area = RECT::FromQRect(workArea);
        options.monitors = [area] { return QList<RECT>{area}; };
        options.workArea = [area] { return area; };
        // The recording was opened while the main window stood in the middle of the work area.
        QVERIFY(shell.Start(options));
        CMainFrame* frame = shell.Frame();
        frame->setGeometry(QRect(workArea.center() - QPoint(512, 300), QSize(1024, 600)));
        CDlgSDList* panel = frame->RecordingListPanel();
        QVERIFY(QTest::qWaitFor([&] { return frame->SearchPanel()->Manager().Index().Count() > 0; }, 20000));
        frame->ListWindows().ShowPanel(*frame);
        QVERIFY(QTest::qWaitFor([&] { return Framed(panel); }, 20000));

        frame->ToolMenu()->Button(CPanelToolMenu::ID_DEFAULTFRAME)->click();
        const QList<QWidget*> windows{frame, frame->GsensorWindow(), frame->MapWindow(), panel};
        for (QWidget* w : windows)
            QVERIFY(QTest::qWaitFor([&] { return Framed(w); }, 20000));
        Settle(windows);
        const QRect f = frame->geometry();
        const QRect p = panel->frameGeometry();
        QVERIFY2(workArea.contains(p), qPrintable(Text(p)));
        const QRect toolStrip(f.left(), f.top(), f.width(), CPanelMain::kToolMenuHeight);
        const QRect transport(f.left(), f.bottom() + 1 - CPanelMain::kSearchPanelHeight, f.width(),
                              CPanelMain::kSearchPanelHeight);
        QVERIFY2(!p.intersects(toolStrip) && !p.intersects(transport),
                 qPrintable(QStringLiteral("the panel %1 covers a strip of the main window %2").arg(Text(p), Text(f))));
        // Nor the picture: beside the main window, or over the side windows.
        const QRect panes(f.left(), toolStrip.bottom() + 1, f.width(), transport.top() - toolStrip.bottom() - 1);
        QVERIFY2(!p.intersects(panes),
                 qPrintable(QStringLiteral("the panel %1 covers the video panes %2").arg(Text(p), Text(panes))));
        QStringList covered = CoveredPoints(panel, p);
        QVERIFY2(covered.isEmpty(), qPrintable(covered.join(QLatin1String("; "))));

        // The side windows brought up over it; the list button shows it in front again.
        frame->SideWindows().OpenGsensor();
        frame->SideWindows().OpenMap();
        Settle(windows);
        frame->ToolMenu()->Button(CPanelToolMenu::ID_FILELIST)->click();
        QVERIFY(QTest::qWaitFor([&] { return CoveredPoints(panel, panel->frameGeometry()).isEmpty(); }, 5000));
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(panel));
        for (QWidget* w : windows)
            w->hide();
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    WindowManagerLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "WindowManagerLayoutTest.moc"
