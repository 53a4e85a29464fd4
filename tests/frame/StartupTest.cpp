// Roadlens coming up: window placement from the settings, the viewer password, the recording
// named on the command line, the side windows, and what closing the window stores.
#include "ShellFixture.h"
#include "roadlens/frame/CPanelMain.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "common/CDlgPassword.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "tools/cardgen/CCardGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <utility>

extern "C" {
#include <libavutil/log.h>
}

Q_DECLARE_METATYPE(RECT)

namespace {

using Keys = QList<QPair<QString, QString>>;

// A recording of a few seconds of small pictures on a card made in `folder`; its data file, or
// empty with `why` set.
QString SmallRecording(const QString& folder, QString* why)
{
    av_log_set_level(AV_LOG_ERROR);
    cardgen::Scenario s;
    s.durationSeconds = 5;
    s.width = 352;
    s.height = 240;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    if (!cardgen::GenerateCard(s, folder, why, &manifest) || manifest.recordings.empty())
        return {};
    return manifest.recordings.front().dataPath;
}

} // namespace

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void placesTheWindow_data();
    void placesTheWindow();
    void firstStartWritesTheDefaultLayout();
    void sideWindowsFollowTheLayoutSetting_data();
    void sideWindowsFollowTheLayoutSetting();
    void sideWindowsComeAfterTheFirstPicture();
    void viewerPasswordGuardsTheStart();
    void cancelledPromptEndsTheStart();
    void commandLineQueuesTheRecording_data();
    void commandLineQueuesTheRecording();
    void closingStoresTheWindows();
    void aStartReadsEachFileOnce();
    void sharedFontsAndImages();
    void mainWindowScreenshot();
};

void StartupTest::placesTheWindow_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<RECT>("defaultAppRect");  // written when not empty
    QTest::addColumn<QRect>("window");
    QTest::addColumn<bool>("firstRun");

    // Centred on monitor 0's work area, which lies at (200, 100) and ends above a panel, beside
    // the list panel: 1280 wide, it has no room for both at 1024 pixels.
    const QRect middle(200, 260, 1016, 600);
    const Keys saved{{"APPWIDTH", "900"}, {"APPHEIGHT", "640"}, {"APPTOP", "40"}, {"APPLEFT", "60"}};
    QTest::newRow("first start") << Keys{} << RECT{} << middle << true;
    QTest::newRow("keys at their defaults") << Keys{{"APPWIDTH", "1024"}, {"APPHEIGHT", "600"}, {"APPTOP", "1024"},
                                                   {"APPLEFT", "600"}} << RECT{} << middle << true;
    // Kept on monitor 0's work area, which starts at (200, 100).
    QTest::newRow("saved placement") << saved << RECT{} << QRect(200, 100, 900, 640) << false;
    QTest::newRow("saved on the second monitor")
        << Keys{{"APPWIDTH", "800"}, {"APPHEIGHT", "500"}, {"APPTOP", "650"}, {"APPLEFT", "1500"}} << RECT{}
        << QRect(1500, 650, 800, 500) << false;
    QTest::newRow("off every monitor") << Keys{{"APPWIDTH", "800"}, {"APPHEIGHT", "500"}, {"APPTOP", "40"}, {"APPLEFT", "3000"}}
                                       << RECT{} << QRect(1600, 40, 800, 500) << false;
    QTest::newRow("negative position shown at 0, on the work area")
        << Keys{{"APPWIDTH", "800"}, {"APPHEIGHT", "500"}, {"APPTOP", "-30"}, {"APPLEFT", "-200"}} << RECT{}
        << QRect(200, 100, 800, 500) << false;
    QTest::newRow("width 10 is a first start")
        << Keys{{"APPWIDTH", "10"}, {"APPHEIGHT", "500"}, {"APPTOP", "40"}, {"APPLEFT", "60"}} << RECT{} << middle << true;
    QTest::newRow("height 10 is a first start")
        << Keys{{"APPWIDTH", "900"}, {"APPHEIGHT", "10"}, {"APPTOP", "40"}, {"APPLEFT", "60"}} << RECT{} << middle << true;
    // Accepted, then held at the smallest size the window takes.
    QTest::newRow("width 11 is kept")
        << Keys{{"APPWIDTH", "11"}, {"APPHEIGHT", "500"}, {"APPTOP", "40"}, {"APPLEFT", "60"}} << RECT{}
        << QRect(200, 100, CMainFrame::kMinWidth, 500) << false;
    QTest::newRow("default layout") << saved + Keys{{"LAYOUTTYPE", "1"}} << RECT{300, 120, 1300, 720}
                                    << QRect(300, 120, 1000, 600) << false;
    QTest::newRow("default layout past the work area") << saved + Keys{{"LAYOUTTYPE", "1"}} << RECT{100, 120, 1700, 720}
                                                        << QRect(200, 120, 1280, 600) << false;
    QTest::newRow("default layout not stored yet") << saved + Keys{{"LAYOUTTYPE", "1"}} << RECT{}
                                                   << QRect(0, 0, CMainFrame::kMinWidth, CMainFrame::kMinHeight) << false;
}

void StartupTest::placesTheWindow()
{
    QFETCH(Keys, keys);
    QFETCH(RECT, defaultAppRect);
    QFETCH(QRect, window);
    QFETCH(bool, firstRun);

    Shell shell;
    for (const auto& [key, value] : keys)
        shell.SetKey(key.toLatin1().constData(), value);
    if (defaultAppRect.Width() != 0)
        shell.SetRect("DEFAULTAPPRECT", defaultAppRect);

    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    QVERIFY(frame && frame->isVisible());
    QCOMPARE(frame->geometry(), window);
    QCOMPARE(shell.App().firstMonitorRect, Shell::kMonitor0);

    // The placement is stored at once.
    QCOMPARE(shell.Key("APPLEFT").toInt(), window.x());
    QCOMPARE(shell.Key("APPTOP").toInt(), window.y());
    QCOMPARE(shell.Key("APPWIDTH").toInt(), window.width());
    QCOMPARE(shell.Key("APPHEIGHT").toInt(), window.height());

    const bool defaultsWritten = !shell.Key("DEFAULTGSENSORVISIBLE").isEmpty();
    QCOMPARE(defaultsWritten, firstRun);
    QVERIFY(shell.messages.isEmpty());
}

void StartupTest::firstStartWritesTheDefaultLayout()
{
    Shell shell;
    QVERIFY(shell.Start());

    // Side windows below the main window, as the G-sensor and map windows first open.
    QCOMPARE(shell.Rect("GSENSORRECT"), (RECT{200, 560, 737, 860}));
    // Wider than the main window's half where the monitor has room, for the status line.
    QCOMPARE(shell.Rect("MAPRECT"), (RECT{712, 560, 1352, 860}));
    QVERIFY(!shell.Key("GSENSORCHECK").isEmpty());

    // The default layout fills monitor 0's work area: the main window over its top part, the
    // G-sensor and map windows side by side below, as high as the G-sensor window's minimum
    // (three fifths would leave them 368 pixels).
    QCOMPARE(shell.Rect("DEFAULTAPPRECT"), (RECT{200, 100, 1480, 585}));
    QCOMPARE(shell.Rect("DEFAULTGSENSORRECT"), (RECT{200, 585, 841, 1020}));
    QCOMPARE(shell.Rect("DEFAULTMAPRECT"), (RECT{841, 585, 1480, 1020}));
    QCOMPARE(shell.Key("DEFAULTGSENSORVISIBLE"), QStringLiteral("1"));
    QCOMPARE(shell.Key("DEFAULTMAPVISIBLE"), QStringLiteral("1"));
    QCOMPARE(shell.App().workRect, Shell::kWorkArea0);

    // The side windows stay closed on a first start.
    QVERIFY(!shell.Frame()->MapWindow()->isVisible());
    QVERIFY(!shell.Frame()->GsensorWindow()->isVisible());
}

void StartupTest::sideWindowsFollowTheLayoutSetting_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<bool>("created");
    QTest::addColumn<QRect>("map");       // empty: hidden
    QTest::addColumn<QRect>("gsensor");   // empty: hidden

    const Keys saved{{"APPWIDTH", "900"}, {"APPHEIGHT", "640"}, {"APPTOP", "40"}, {"APPLEFT", "60"}};
    // The stored rectangles kept on monitor 0's work area, (200, 100) to (1480, 1020).
    QTest::newRow("last layout, map shown") << saved + Keys{{"MAPVISIBLE", "1"}} << true << QRect(960, 100, 400, 300)
                                            << QRect();
    QTest::newRow("last layout, both shown") << saved + Keys{{"MAPVISIBLE", "1"}, {"GSENSORVISIBLE", "1"}} << true
                                             << QRect(960, 100, 400, 300) << QRect(200, 570, 500, 450);
    QTest::newRow("default layout") << saved + Keys{{"LAYOUTTYPE", "1"}, {"DEFAULTMAPVISIBLE", "0"},
                                                    {"DEFAULTGSENSORVISIBLE", "1"}}
                                    << true << QRect() << QRect(200, 580, 600, 440);
    QTest::newRow("unknown layout: no side windows") << saved + Keys{{"LAYOUTTYPE", "2"}, {"MAPVISIBLE", "1"}} << false
                                                     << QRect() << QRect();
}

void StartupTest::sideWindowsFollowTheLayoutSetting()
{
    QFETCH(Keys, keys);
    QFETCH(bool, created);
    QFETCH(QRect, map);
    QFETCH(QRect, gsensor);

    Shell shell;
    for (const auto& [key, value] : keys)
        shell.SetKey(key.toLatin1().constData(), value);
    shell.SetRect("MAPRECT", RECT{960, 40, 1360, 340});
    shell.SetRect("GSENSORRECT", RECT{60, 700, 560, 1150});  // the G-sensor window is at least 435 high
    shell.SetRect("DEFAULTAPPRECT", RECT{10, 20, 1010, 680});
    shell.SetRect("DEFAULTGSENSORRECT", RECT{10, 690, 610, 1130});
    QVERIFY(shell.Start());

    CMainFrame* frame = shell.Frame();
    QVERIFY(shell.WaitForSideWindows());
    QCOMPARE(frame->MapWindow() != nullptr, created);
    QCOMPARE(frame->GsensorWindow() != nullptr, created);
    QCOMPARE(frame->ExternalWindow() != nullptr, created);
    if (!created)
        return;
    QCOMPARE(frame->MapWindow()->isVisible(), !map.isEmpty());
    QCOMPARE(frame->GsensorWindow()->isVisible(), !gsensor.isEmpty());
    QVERIFY(!frame->ExternalWindow()->isVisible());
    if (!map.isEmpty())
        QCOMPARE(frame->MapWindow()->geometry(), map);
    if (!gsensor.isEmpty())
        QCOMPARE(frame->GsensorWindow()->geometry(), gsensor);
    QCOMPARE(frame->MapWindow()->windowTitle(), QStringLiteral("Map"));
}

// The side windows left open, and the external data window of a recording that holds external
// records, come up after the first surface the panes put on the screen; after a start that opens
// a recording, after the outcome of the open: its first decoded picture, however late it comes
// (held back here until the test lets it go), or the open's end without one.
void StartupTest::sideWindowsComeAfterTheFirstPicture()
{
    enum class Start { Empty, Recording, NoPictures };
    const struct {
        const char* name;
        Start start;
        QString order;  // what reaches the screen, each at its first time
    } cases[] = {
        {"no recording", Start::Empty, "placeholder side window"},
        {"a recording with external records", Start::Recording, "placeholder picture side window external window"},
        {"a recording without pictures", Start::NoPictures, "placeholder side window"},
    };
    for (const auto& c : cases) {
        Shell shell;
        shell.SetKey("MAPVISIBLE", 1);
        shell.SetKey("GSENSORVISIBLE", 1);
        QStringList arguments;
        if (c.start != Start::Empty) {
            av_log_set_level(AV_LOG_ERROR);
            cardgen::Scenario s;
            s.durationSeconds = 5;
            s.width = 352;
            s.height = 240;
            s.eventCount = 0;
            s.layout = cardgen::Layout::Flat;
            s.externalType = 3;
            s.variants.noPictures = c.start == Start::NoPictures;
            cardgen::CardManifest manifest;
            QString why;
            QVERIFY2(cardgen::GenerateCard(s, shell.Folder() + QStringLiteral("/card"), &why, &manifest), qPrintable(why));
            arguments << manifest.recordings.front().dataPath;
        }
        // What the screen gets, in order; the panes' passes held while the test says.
        struct Order : QObject {
            QStringList seen;
            QList<QPointer<CPaneVideo>> held;
            bool holdAtShow = false;
            void Hold(CPaneVideo* pane)
            {
                pane->HoldRenderPass(true);
                held << pane;
            }
            void Release()
            {
                for (CPaneVideo* pane : std::exchange(held, {}))
                    if (pane)
                        pane->HoldRenderPass(false);
            }
            bool eventFilter(QObject* watched, QEvent* event) override
            {
                const auto add = [this](const QString& what) {
                    if (!seen.contains(what))
                        seen << what;
                };
                if (auto* pane = qobject_cast<CPaneVideo*>(watched)) {
                    if (event->type() == QEvent::Show && holdAtShow)
                        Hold(pane);
                    if (event->type() == QEvent::Paint && !pane->RenderedSurface().isNull())
                        add(QString::fromLatin1(pane->PictureDrawn() ? "picture" : "placeholder"));
                }
                if (event->type() == QEvent::Show) {
                    if (qobject_cast<CDlgInfo*>(watched) || qobject_cast<CDlgGsensor*>(watched))
                        add(QStringLiteral("side window"));
                    if (qobject_cast<CDlgExternal*>(watched))
                        add(QStringLiteral("external window"));
                }
                return false;
            }
        } order;
        // Without a recording the placeholder is held; with one, the picture: the placeholder
        // is on the screen while the viewer password is asked, before the recording opens.
        order.holdAtShow = c.start == Start::Empty;
        qApp->installEventFilter(&order);
        StartupOptions options = shell.Options(arguments);
        if (c.start != Start::Empty) {
            QVERIFY(shell.App().settings.SaveViewerPassword(4821));
            options.askPassword = [&](QWidget*, const std::function<bool(int)>& accepts) {
                if (!QTest::qWaitFor([&] { return order.seen.contains(QStringLiteral("placeholder")); }, 5000))
                    return false;
                for (int channel = 0; channel < CPanelPane::kPaneCount; ++channel)
                    if (CPaneVideo* pane = shell.Frame()->PanePanel()->Pane(channel))
                        order.Hold(pane);
                return accepts(4821);
            };
        }
        QVERIFY2(shell.Start(options), c.name);
        CMainFrame* frame = shell.Frame();
        if (c.start == Start::NoPictures)
            QTRY_VERIFY(!shell.messages.isEmpty());
        if (c.start == Start::Recording) {
            // Opened: its picture is decoded and waits for the held pass.
            QTRY_COMPARE(frame->SearchPanel()->Manager().Index().GetFilePath(), arguments.front());
            QVERIFY(frame->PanePanel()->Pane(0)->PictureComing());
        }
        if (c.start != Start::NoPictures) {
            QVERIFY2(!order.held.isEmpty() && order.held.front()->WaitPassHeld(5000), c.name);
            // Nothing the loop still has to do brings the windows before the surface.
            for (int i = 0; i < 10; ++i)
                QCoreApplication::processEvents();
            QVERIFY2(!frame->SideWindowsRestored(), c.name);
            QVERIFY2(!frame->MapWindow()->isVisible() && !frame->ExternalWindow()->isVisible(), c.name);
        }
        order.Release();
        QVERIFY2(shell.WaitForSideWindows(), c.name);
        if (c.start == Start::Recording)
            QTRY_VERIFY(frame->ExternalWindow()->isVisible());
        qApp->removeEventFilter(&order);
        QVERIFY2(frame->MapWindow()->isVisible() && frame->GsensorWindow()->isVisible(), c.name);
        QCOMPARE(order.seen.join(QLatin1Char(' ')), c.order);
        QCOMPARE(frame->ExternalWindow()->isVisible(), c.start == Start::Recording);
        // The open without pictures ends with its message, nothing waits for it any more.
        QCOMPARE(shell.messages.isEmpty(), c.start != Start::NoPictures);
    }
}

void StartupTest::viewerPasswordGuardsTheStart()
{
    const struct {
        const char* name;
        int entered;  // what the user gives; 0: cancels
        bool starts;
    } cases[] = {{"right password", 4821, true}, {"cancelled", 0, false}};
    for (const auto& c : cases) {
        Shell shell;
        QVERIFY(shell.App().settings.SaveViewerPassword(4821));
        StartupOptions options = shell.Options();
        QWidget* askedOver = nullptr;
        bool wrongRefused = false;
        options.askPassword = [&](QWidget* parent, const std::function<bool(int)>& accepts) {
            askedOver = parent;
            wrongRefused = !accepts(4822);
            return c.entered != 0 && accepts(c.entered);
        };
        QCOMPARE(shell.Start(options), c.starts);
        QVERIFY2(askedOver == shell.Frame(), c.name);
        QVERIFY2(wrongRefused, c.name);
    }
}

void StartupTest::cancelledPromptEndsTheStart()
{
    Shell shell;
    QVERIFY(shell.App().settings.SaveViewerPassword(1000));
    StartupOptions options = shell.Options();
    options.askPassword = nullptr;  // the real prompt

    QString seen;
    QTimer closer;
    closer.setInterval(20);
    connect(&closer, &QTimer::timeout, [&] {
        if (auto* prompt = qobject_cast<CDlgPassword*>(QApplication::activeModalWidget())) {
            seen = prompt->objectName();
            prompt->reject();  // Esc or the close box
        }
    });
    closer.start();
    QVERIFY(!shell.Start(options));
    QCOMPARE(seen, QStringLiteral("CDlgPassword"));
}

void StartupTest::commandLineQueuesTheRecording_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("debug");
    QTest::addColumn<QString>("queued");  // relative to the current folder; empty: none

    QTest::newRow(".MDD opens the .mdt, case kept") << QStringList{"some/path/Name.MDD"} << false
                                                   << QStringLiteral("some/path/Name.mdt");
    QTest::newRow("/debug") << QStringList{"/debug"} << true << QString();
    QTest::newRow("debug") << QStringList{"DEBUG"} << true << QString();
    QTest::newRow("a folder named debug") << QStringList{"debug/0001.mdt"} << false << QStringLiteral("debug/0001.mdt");
}

void StartupTest::commandLineQueuesTheRecording()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, debug);
    QFETCH(QString, queued);

    Shell shell;
    const QString expected = queued.isEmpty() ? QString() : QDir(shell.Folder()).filePath(queued);
    if (!expected.isEmpty()) {
        // The file list takes recordings only: one with its headers under the queued name.
        cardgen::Scenario s;
        s.durationSeconds = 5;
        s.eventCount = 0;
        s.variants.headersOnly = true;
        cardgen::CardManifest manifest;
        QString why;
        QVERIFY2(cardgen::GenerateCard(s, shell.Folder() + QStringLiteral("/card"), &why, &manifest), qPrintable(why));
        QVERIFY(QDir().mkpath(QFileInfo(expected).path()));
        QVERIFY(QFile::copy(manifest.recordings.front().dataPath, expected));
    }
    QVERIFY(shell.Start(arguments));
    QCOMPARE(shell.App().debug, debug);

    CMainFrame* frame = shell.Frame();
    QCOMPARE(frame->FilesToOpen(), expected.isEmpty() ? QStringList() : QStringList{expected});

    // The open request was posted: the frame opens the queued recording once its loop runs.
    QStringList opened;
    frame->RecordingList().openRecording = [&](const QString& path) {
        opened << path;
        return true;
    };
    QCoreApplication::processEvents();
    QTRY_COMPARE(opened, expected.isEmpty() ? QStringList() : QStringList{expected});
    QCOMPARE(frame->Media().recordingFolder, expected);
}

void StartupTest::closingStoresTheWindows()
{
    Shell shell;
    shell.SetMainWindow(60, 40, 900, 640);
    shell.SetRect("GSENSORRECT", RECT{1, 2, 3, 4});
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();

    frame->MapWindow()->setGeometry(50, 60, 400, 300);
    frame->MapWindow()->show();
    frame->setGeometry(70, 80, 1000, 620);
    QVERIFY(frame->close());

    QCOMPARE(shell.Rect("MAPRECT"), (RECT{50, 60, 450, 360}));
    QCOMPARE(shell.Rect("GSENSORRECT"), (RECT{1, 2, 3, 4}));  // a hidden window keeps its rectangle
    QCOMPARE(shell.Key("MAPVISIBLE"), QStringLiteral("1"));
    QCOMPARE(shell.Key("GSENSORVISIBLE"), QStringLiteral("0"));
    QCOMPARE(shell.Key("APPLEFT"), QStringLiteral("70"));
    QCOMPARE(shell.Key("APPTOP"), QStringLiteral("80"));
    QCOMPARE(shell.Key("APPWIDTH"), QStringLiteral("1000"));
    QCOMPARE(shell.Key("APPHEIGHT"), QStringLiteral("620"));

    // Closed while maximised: nothing is stored.
    frame->showMaximized();
    frame->MapWindow()->setGeometry(500, 600, 300, 200);
    QVERIFY(frame->close());
    QCOMPARE(shell.Rect("MAPRECT"), (RECT{50, 60, 450, 360}));
    QCOMPARE(shell.Key("APPWIDTH"), QStringLiteral("1000"));
}

// A start with a recording named reads the settings, the language and the skin's bitmap file
// once each, however many values, texts and images it takes from them.
void StartupTest::aStartReadsEachFileOnce()
{
    // A program folder of its own, so its language file was read by no earlier start: the
    // build's files linked, the language file copied.
    testenv::ScratchDir program;
    const QString language = QStringLiteral("roadlenslang_en.ini");
    const QDir build(platform::ProgramFolder());
    for (const QString& name : build.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot))
        QVERIFY(name == language ? QFile::copy(build.filePath(name), program.File(name))
                                 : QFile::link(build.filePath(name), program.File(name)));

    QString why;
    const QString recording = SmallRecording(program.File(QStringLiteral("card")), &why);
    QVERIFY2(!recording.isEmpty(), qPrintable(why));

    Shell shell(program.Path());
    // The settings of an earlier start, written as another program would.
    QVERIFY(QDir().mkpath(QFileInfo(shell.UserFile()).path()));
    QVERIFY(testenv::WriteAll(shell.UserFile(), "[GUI]\r\nDATEFORMAT=0\r\n"));
    const quint64 settingsBefore = platform::ProfileFileReads(shell.UserFile());
    QVERIFY(shell.Start({recording}));
    CMainFrame* frame = shell.Frame();
    QTRY_COMPARE(frame->SearchPanel()->Manager().Index().GetFilePath(), recording);
    QCoreApplication::processEvents();
    QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.join(QLatin1Char('|'))));

    QCOMPARE(ActiveLanguageFile(), program.File(language));
    QCOMPARE(platform::ProfileFileReads(ActiveLanguageFile()), 1u);
    QCOMPARE(platform::ProfileFileReads(shell.UserFile()) - settingsBefore, 1u);
    QCOMPARE(shell.App().skin.BitmapFileOpens(), 1);

    // A setting another program changes is read again, once.
    QVERIFY(testenv::WriteAll(shell.UserFile(), testenv::ReadAll(shell.UserFile()) + "[Other]\r\nA=1\r\n"));
    QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("Other"), QStringLiteral("A"), 0, shell.UserFile()), 1);
    QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("Other"), QStringLiteral("A"), 0, shell.UserFile()), 1);
    QCOMPARE(platform::ProfileFileReads(shell.UserFile()) - settingsBefore, 2u);
    QVERIFY(frame->close());
}

void StartupTest::sharedFontsAndImages()
{
    Shell shell;
    QVERIFY(shell.Start());
    const CFontTable& fonts = shell.App().fonts;
    const struct {
        int index;
        FontFace face;
        int height;
        bool bold;
    } entries[] = {{0, FontFace::Dotum, 10, false}, {9, FontFace::Dotum, 36, true}, {13, FontFace::Status, 14, false},
                   {20, FontFace::ShellDlg, 13, false}, {26, FontFace::ShellDlg, 60, true}};
    for (const auto& e : entries) {
        const QFont& font = fonts.At(e.index);
        QCOMPARE(font.pixelSize(), e.height);
        QCOMPARE(font.bold(), e.bold);
        QCOMPARE(fonts.Get(e.face, e.height, e.bold), font);
    }
    // Both faces the windows name are on this desktop, and Korean titles find a face.
    const QStringList installed = QFontDatabase::families();
    const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
    for (FontFace face : {FontFace::Dotum, FontFace::ShellDlg, FontFace::Status}) {
        const QStringList families = CFontTable::Families(face);
        QVERIFY2(installed.contains(families.front()), qPrintable(families.front()));
        QVERIFY(std::any_of(families.begin(), families.end(), [&](const QString& f) { return korean.contains(f); }));
    }

    // The six shared skin images came from the built package.
    for (int i = 0; i < CRoadlensApp::kSharedImageCount; ++i)
        QVERIFY2(!shell.App().sharedImages[i].bitmap.isNull(), qPrintable(QString::number(CRoadlensApp::kSharedImageIds[i])));
    QCOMPARE(shell.App().sharedImages[CRoadlensApp::kPaneBackground].bitmap.size(), QSize(256, 144));
}

void StartupTest::mainWindowScreenshot()
{
    Shell shell;
    shell.SetMainWindow(300, 200, 1024, 600);
    QVERIFY(shell.Start());
    CMainFrame* frame = shell.Frame();
    QVERIFY(QTest::qWaitForWindowExposed(frame));

    CPanelMain* panel = frame->MainPanel();
    QCOMPARE(panel->geometry(), frame->rect());
    QCOMPARE(panel->ToolMenu()->objectName(), QStringLiteral("PanelTool"));
    QCOMPARE(panel->ToolMenu()->geometry(), QRect(0, 0, 1024, 76));
    QCOMPARE(panel->SearchPanel()->objectName(), QStringLiteral("PanelSearch"));
    QCOMPARE(panel->SearchPanel()->geometry(), QRect(0, 500, 1024, 100));
    QCOMPARE(panel->PanePanel()->objectName(), QStringLiteral("PanelPane"));
    QCOMPARE(panel->PanePanel()->geometry(), QRect(0, 76, 1024, 424));

    const QImage shot = frame->grab().toImage();
    QCOMPARE(shot.size(), QSize(1024, 600));
    const QString file = testenv::ArtifactsFolder() + QStringLiteral("/roadlens-main-window-%1.png")
                                                          .arg(QGuiApplication::platformName());
    QVERIFY(shot.save(file));

    // A resize keeps the strips and gives the panes what is left.
    frame->resize(800, 500);
    QCOMPARE(panel->ToolMenu()->height(), 76);
    QCOMPARE(panel->SearchPanel()->geometry(), QRect(0, 400, 800, 100));
    QCOMPARE(panel->PanePanel()->height(), 324);
}

int RunStartupTests(int argc, char** argv)
{
    StartupTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StartupTest.moc"
