/*
 * The application object builds its settings from the program, documents and application-data
 * folders, and the first one made registers itself as the process instance. InitInstance runs the
 * start in order: dark look, settings load and registration, language and skin check, command
 * line, fonts, skin images, main frame, window placement, viewer password, then the open-files
 * message. StartupOptions hooks can replace the message box, monitor list, work area, password
 * prompt and frame factory. The destructor releases the frame and takes back both registrations.
 */
#include "CRoadlensApp.h"

#include "CAboutDlg.h"
#include "CommandLine.h"
#include "DrawOutlineText.h"
#include "common/core/LogLocation.h"
#include "common/core/TraceLog.h"
#include "FramePlacement.h"
#include "WindowPlacement.h"
#include "common/CDlgPassword.h"
#include "common/MessageBoxTitle.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/UserMessages.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPainter>
#include <QPalette>
#include <QScreen>
#include <QStyleFactory>
#include <QSysInfo>
#include <QWidget>
#include <atomic>
#include <thread>
#include <unistd.h>

namespace {

// Holds the first application constructed; the compare-exchanges below neither replace it with a
// later one nor clear it from another.
std::atomic<CRoadlensApp*> g_app{nullptr};

const QString kSkinIndexName = QStringLiteral("Roadlens.dsc");

RECT ScreenWorkArea()
{
    const QList<QScreen*> screens = QGuiApplication::screens();
    // The first screen Qt lists gives the work area; with no screens the empty rectangle makes
    // PlaceMainWindow fall back to workRect.
    return screens.isEmpty() ? RECT{} : RECT::FromQRect(screens.front()->availableGeometry());
}

bool AskPasswordWithPrompt(QWidget* parent, const std::function<bool(int)>& accepts)
{
    CDlgPassword prompt(accepts, parent);
    return prompt.exec() == QDialog::Accepted;
}

} // namespace

CRoadlensApp::CRoadlensApp() : CRoadlensApp(CInfoSetting::Locations{platform::ProgramFolder(),
                                                                     platform::DocumentsFolder(),
                                                                     platform::AppDataFolder()})
{
}

CRoadlensApp::CRoadlensApp(const CInfoSetting::Locations& locations) : settings(locations)
{
    CRoadlensApp* expected = nullptr;
    // Fails quietly when another instance is already registered, so Instance keeps returning that
    // one.
    g_app.compare_exchange_strong(expected, this);
}

CRoadlensApp::~CRoadlensApp()
{
    // Releases the frame in the destructor body, before the members, the settings among them, are
    // destroyed.
    ExitInstance();
    // Only its own settings are unregistered; another object registered since is left current.
    if (CInfoSetting::Current() == &settings)
        CInfoSetting::SetCurrent(nullptr);
    CRoadlensApp* expected = this;
    g_app.compare_exchange_strong(expected, nullptr);
}

CRoadlensApp* CRoadlensApp::Instance()
{
    return g_app.load();
}

QString CRoadlensApp::SkinIndexPath() const
{
    return platform::JoinPath(settings.programFolder, kSkinIndexName);
}

void CRoadlensApp::ShowMessage(const QString& text, const QString& caption) const
{
    // The hook from InitInstance replaces the box entirely; otherwise the heap box from
    // MakeMessageBox is deleted once exec returns.
    if (m_showMessage)
        m_showMessage(text, caption);
    else
        std::unique_ptr<QMessageBox>(MakeMessageBox(text, caption))->exec();
}

QMessageBox* CRoadlensApp::MakeMessageBox(const QString& text, const QString& caption)
{
    // An empty caption gives the title "Roadlens"; the caller owns the returned box.
    auto* box = new QMessageBox(QMessageBox::Information, caption.isEmpty() ? QStringLiteral("Roadlens") : caption,
                                text, QMessageBox::Ok);
    WidenToTitle(*box);
    return box;
}

void CRoadlensApp::ApplyDarkLook()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // Without a widget application there is no style or palette to set.
    if (!app)
        return;
    // If Fusion is not available the palette is still applied, on the current style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    // The skin's panel colours: slate panels, dark wells, one light-blue accent.
    const QColor panel(58, 58, 68), well(35, 35, 45), text(225, 225, 232), accent(103, 210, 254);
    QPalette p;
    p.setColor(QPalette::Window, panel);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, well);
    p.setColor(QPalette::AlternateBase, panel);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(78, 78, 90));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, Qt::black);
    p.setColor(QPalette::ToolTipBase, well);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Link, accent);
    p.setColor(QPalette::PlaceholderText, QColor(140, 140, 150));
    p.setColor(QPalette::Disabled, QPalette::Text, QColor(120, 120, 130));
    p.setColor(QPalette::Disabled, QPalette::WindowText, QColor(120, 120, 130));
    p.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(120, 120, 130));
    QApplication::setPalette(p);
}

QByteArray CRoadlensApp::BrowserFlagsFor(unsigned realUserId, const QByteArray& flags)
{
    static const QByteArray kNoSandbox("--no-sandbox");
    // The flag is added only for real user id 0, and only when it is not already a whole
    // space-separated token. Examples: id 0 with " --foo " gives "--foo --no-sandbox", id 0 with
    // empty flags gives "--no-sandbox", and id 1000 returns the flags as they came.
    if (realUserId != 0 || flags.split(' ').contains(kNoSandbox))
        return flags;
    return flags.trimmed().isEmpty() ? kNoSandbox : flags.trimmed() + ' ' + kNoSandbox;
}

void CRoadlensApp::PrepareBrowserEngine()
{
    static const char* const kFlags = "QTWEBENGINE_CHROMIUM_FLAGS";
    const QByteArray flags = qgetenv(kFlags);
    const QByteArray wanted = BrowserFlagsFor(::getuid(), flags);
    // The variable is written only when something was added; it takes effect only if this runs
    // before the browser engine starts.
    if (wanted != flags)
        qputenv(kFlags, wanted);
}

QList<QRect> CRoadlensApp::WorkAreas() const
{
    QList<QRect> areas;
    // Without hooks, the work areas are the available geometries of Qt's screens.
    if (!m_monitorSource && !m_workAreaSource) {
        for (const QScreen* screen : QGuiApplication::screens())
            areas << screen->availableGeometry();
        return areas;
    }
    const QList<RECT> monitorRects = m_monitorSource ? m_monitorSource() : QList<RECT>{};
    qsizetype first = 0;
    // A usable work area takes the first monitor's place and the other monitors follow in full.
    // Example: work area 1920x1040 with monitors A and B gives [work area, B]; with no usable work
    // area, [A, B].
    if (m_workAreaSource) {
        if (const RECT work = m_workAreaSource(); work.Width() > 0 && work.Height() > 0) {
            areas << work.ToQRect();
            first = 1;
        }
    }
    for (qsizetype i = first; i < monitorRects.size(); ++i)
        areas << monitorRects[i].ToQRect();
    return areas;
}

bool CRoadlensApp::InitInstance(const StartupOptions& options)
{
    m_showMessage = options.showMessage;
    m_monitorSource = options.monitors;
    m_workAreaSource = options.workArea;
    // An empty folder means the process's current directory; the command-line parser resolves
    // paths against it.
    currentFolder = options.currentFolder.isEmpty() ? QDir::currentPath() : options.currentFolder;
    // A monitor hook replaces both lists, the application's and the settings', so both read the
    // same source.
    if (options.monitors) {
        monitors = CMonitorList(options.monitors);
        settings.monitors = CMonitorList(options.monitors);
    }
    ApplyDarkLook();

    // Load runs before registration, so helpers reading Current() see the file's values; the
    // language check needs both, since it selects settings.language.
    settings.Load();
    CInfoSetting::SetCurrent(&settings);
    CheckSkinAndLanguage();

    const CommandLine commandLine = ParseCommandLine(options.arguments, currentFolder);
    debug = commandLine.debug;

    LogSystemAndCreateFonts();

    // A missing index was reported once already; a record missing from a present one is
    // reported when asked for.
    skin.SetMissingRecordHandler([this](int) {
        if (m_skinIndexFound)
            ShowMessage(CSkinFile::MissingRecordText(GetLangString("GUI", "CHECKFILE", "CHECKFILE")));
    });
    skin.Open(SkinIndexPath());
    // Requires Open first; each shared image is loaded by its id into the slot of the same index.
    for (int i = 0; i < kSharedImageCount; ++i)
        skin.LoadBitmap(kSharedImageIds[i], sharedImages[i]);

    // Without a frame factory the start ends here and reports failure, after settings and skin are
    // set up.
    if (!options.createMainFrame)
        return false;
    m_frame = options.createMainFrame(*this);
    if (!m_frame || !m_frame->LoadFrame())
        return false;

    // firstMonitorRect comes from the application's list and workRect from the settings' list;
    // with a monitor hook both come from the same source.
    firstMonitorRect = monitors.GetMonitorRect(0);
    m_frame->SetRecordIDs(QString(), QString());

    workRect = settings.monitors.GetMonitorRect(0);
    PlaceMainWindow(options);
    m_frame->ShowSinglePane();
    m_frame->Window()->update();
    // Runs after ShowAt has placed the window, so the stored rectangle is where the window was
    // shown.
    settings.SaveWindowRect();

    // Queued before the password is asked: a start that opens a recording shows the side windows
    // after its first picture (IMainFrame::ShowAt).
    if (!commandLine.recordingPath.isEmpty())
        m_frame->QueueFilesToOpen(QStringList{commandLine.recordingPath});
    // A cancelled or failed prompt ends the start with false; the files queued above are then
    // never opened, because the message below is not posted.
    if (settings.HasViewerPassword()) {
        const auto accepts = [this](int number) { return settings.CheckViewerPassword(number); };
        const bool given = options.askPassword ? options.askPassword(m_frame->Window(), accepts)
                                               : AskPasswordWithPrompt(m_frame->Window(), accepts);
        if (!given)
            return false;
    }

    // Posted only after the password check has passed.
    if (!commandLine.recordingPath.isEmpty())
        platform::PostMessage(m_frame->Handle(), platform::WM_USER_OPEN_FILES, 1, 0);
    return true;
}

void CRoadlensApp::PlaceMainWindow(const StartupOptions& options)
{
    PlacementInput in;
    in.appWidth = settings.appWidth;
    in.appHeight = settings.appHeight;
    in.appTop = settings.appTop;
    in.appLeft = settings.appLeft;
    in.layoutType = settings.layoutType;
    in.monitor = workRect;
    // The work area comes from the hook, else from the first screen when monitors are not hooked;
    // an empty or flat result falls back to workRect, monitor 0's rectangle.
    if (options.workArea)
        in.workArea = options.workArea();
    else if (!options.monitors)
        in.workArea = ScreenWorkArea();
    if (in.workArea.Width() <= 0 || in.workArea.Height() <= 0)
        in.workArea = workRect;
    in.sideFrame = FramedWindowMargins();
    in.workAreas = WorkAreas();
    in.listPanelWidth = m_frame->ListPanelWidth();
    // The external window's least size is grown by the frame margins, so placement works with its
    // outer size; an empty size leaves externalLeast unset.
    if (const QSize external = m_frame->ExternalWindowLeastSize(); !external.isEmpty())
        in.externalLeast = external.grownBy(LikelyFrameMargins());
    // Layout type 1 starts the main window from the stored default layout's rectangle.
    if (in.layoutType == 1)
        in.defaultAppRect = settings.LoadDefaultLayout().app;

    const WindowPlacement placement = ComputeWindowPlacement(in);
    m_frame->ShowAt(placement.window);
    // Only a first run stores rectangles; otherwise the stored ones stay as they are.
    if (!placement.firstRun)
        return;

    // The default layout first: writing it also sets the side windows' rectangles in memory,
    // which the first-run rectangles then replace.
    settings.SaveDefaultLayout(CInfoSetting::WindowLayout{placement.defaultApp, true, placement.defaultMap, true,
                                                          placement.defaultGsensor});
    settings.mainWindowRect = RECT::FromQRect(placement.window);
    settings.gsensorRect = placement.gsensorRect;
    settings.mapRect = placement.mapRect;
    settings.SaveMapRect(true);
    settings.SaveGSensorRect(true);
    // From here workRect is the work area the placement used, not monitor 0's full rectangle.
    workRect = in.workArea;
}

int CRoadlensApp::ExitInstance()
{
    // Also called by the destructor; resetting an empty pointer does nothing.
    m_frame.reset();
    return 0;
}

int CRoadlensApp::CheckSkinAndLanguage()
{
    // The language comes first, so the message below is in the user's language.
    settings.SelectLanguageFile(settings.language);
    // Looked at, not opened: the skin file opens the index once to read it.
    const QFileInfo index(SkinIndexPath());
    // A directory or an unreadable file under the index's name counts as missing.
    m_skinIndexFound = index.isFile() && index.isReadable();
    if (!m_skinIndexFound) {
        // The message reads as the CHECKFILE text, " : ", then the index name; InitInstance goes
        // on either way.
        ShowMessage(QStringLiteral("%1 : %2").arg(GetLangString("GUI", "CHECKFILE", "CHECKFILE"), kSkinIndexName));
        return 0;
    }
    return 1;
}

int CRoadlensApp::LogSystemAndCreateFonts()
{
    frameState = 0;
    fonts.Create();
    // hardware_concurrency gives 0 when the count is unknown, and 0 is then logged.
    processorCount = static_cast<int>(std::thread::hardware_concurrency());
    TraceLog(LogLocation(__LINE__, __FILE__), "CPU: %s   ProcessNum: %d",
             QSysInfo::currentCpuArchitecture().toUtf8().constData(), processorCount);
    redPen = QPen(QColor(255, 0, 0), 3, Qt::SolidLine);
    return 1;
}

void CRoadlensApp::DrawTextTransparent(QPainter& painter, int x, int align, const QFont& font, const QString& text) const
{
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setFont(font);
    // The same light-blue accent as the dark palette.
    painter.setPen(QColor(103, 210, 254));
    TextOutAligned(painter, x, 0, align, text);
}

void CRoadlensApp::OnAppAbout()
{
    // With no frame the About dialog has no parent window.
    CAboutDlg about(mediaRoot, settings.vendorNumber, m_frame ? m_frame->Window() : nullptr);
    about.SetRecorderVersion(recorderVersion);
    about.exec();
}
