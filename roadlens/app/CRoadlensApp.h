#pragma once
// The application object of Roadlens: brings the program up in a fixed order (settings,
// language and skin, fonts, shared skin images, main frame, window placement, viewer password,
// command line) and owns what every window reads through it for the whole run.
//
// It runs on the process's QApplication without being one: main() makes the QApplication,
// then this object, calls InitInstance and enters the event loop only when that succeeds.
// Tests make their own and drive InitInstance with the options below.

#include "CBmpCtrl.h"
#include "CFontTable.h"
#include "CInfoSetting.h"
#include "CMonitorList.h"
#include "CSkinFile.h"
#include "IMainFrame.h"
#include "common/core/WinTypes.h"

#include <QList>
#include <QPen>
#include <QRect>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>

class QMessageBox;
class QFont;
class QPainter;
class QWidget;
class CRoadlensApp;

struct StartupOptions {
    // The command line without the program's name.
    QStringList arguments;
    // Folder relative paths on the command line start from; empty: the current folder.
    QString currentFolder;
    // Makes the main frame (required).
    std::function<std::unique_ptr<IMainFrame>(CRoadlensApp&)> createMainFrame;
    // The monitors' rectangles; empty: the screens.
    CMonitorList::Source monitors;
    // Monitor 0 less the desktop's panels; empty: what the screen reports, else monitor 0.
    std::function<RECT()> workArea;
    // Asks for the viewer password; true when an accepted number was given. Empty: the
    // password prompt.
    std::function<bool(QWidget* parent, const std::function<bool(int)>& accepts)> askPassword;
    // Shows a message without owner under a caption (empty: the program's name); empty: a
    // message box.
    std::function<void(const QString& text, const QString& caption)> showMessage;
};

class CRoadlensApp {
public:
    // Skin images every window may draw, loaded once at start (index into sharedImages).
    enum SharedImage { kPaneBackground, kSpeedMenu, kPaneTypes, kShared39, kShared42, kShared40, kSharedImageCount };
    static constexpr int kSharedImageIds[kSharedImageCount] = {0, 32, 41, 39, 42, 40};

    // Settings in the program's own folders.
    CRoadlensApp();
    explicit CRoadlensApp(const CInfoSetting::Locations& locations);
    ~CRoadlensApp();
    CRoadlensApp(const CRoadlensApp&) = delete;
    CRoadlensApp& operator=(const CRoadlensApp&) = delete;

    // The application object of the running program; null before and after it.
    static CRoadlensApp* Instance();

    // True: enter the event loop. False: the program ends (ExitInstance still runs).
    bool InitInstance(const StartupOptions& options);
    // Destroys the main frame. Returns the exit code.
    int ExitInstance();

    // Checks that the skin index can be read and selects the language file (also when it
    // cannot). 1 when the index is there, 0 after the missing-file message.
    int CheckSkinAndLanguage();
    // Makes the fonts and the red pen and traces the processor count. 1.
    int LogSystemAndCreateFonts();

    // Text at (x, 0) in the font and the accent colour, no background.
    void DrawTextTransparent(QPainter& painter, int x, int align, const QFont& font, const QString& text) const;

    // Roadlens.dsc in the program folder.
    QString SkinIndexPath() const;

    IMainFrame* MainFrame() const { return m_frame.get(); }
    // The About box over the main window, with recorderVersion and the loaded card's identity.
    void OnAppAbout();
    // The work areas of the screens there are now (the first one less the desktop's panels):
    // where a stored window rectangle is kept. From the start-up options where they give
    // monitors or a work area.
    QList<QRect> WorkAreas() const;
    // With an OK button; an empty caption is the program's name.
    void ShowMessage(const QString& text, const QString& caption = QString()) const;
    // The box ShowMessage shows when no hook is set, not yet shown; the caller owns it.
    static QMessageBox* MakeMessageBox(const QString& text, const QString& caption = QString());

    // The dark palette the skin's images are drawn for.
    static void ApplyDarkLook();

    // The browser engine of the map ends a process whose real user is root unless its
    // sandbox is switched off. Call before the first web view exists: for root it adds
    // --no-sandbox to QTWEBENGINE_CHROMIUM_FLAGS, for anyone else it changes nothing.
    static void PrepareBrowserEngine();
    // The engine's flags for that real user id: `flags` with --no-sandbox for 0, else as given.
    static QByteArray BrowserFlagsFor(unsigned realUserId, const QByteArray& flags);

    QString currentFolder;
    CInfoSetting settings;
    std::array<CBmpCtrl, kSharedImageCount> sharedImages;
    CSkinFile skin;
    CFontTable fonts;
    RECT firstMonitorRect;
    CMonitorList monitors;
    int frameState = 0;       // kept here by the main frame
    bool debug = false;       // video panes show the decoded picture's size
    int processorCount = 0;
    RECT workRect;            // monitor 0 as the first-run placement found it
    QPen redPen;
    QString mediaRoot;              // card or folder loaded by the main frame
    QString recorderVersion;        // shown by the About box
    int masterVolume = 0;           // percent, kept current by the main frame

private:
    void PlaceMainWindow(const StartupOptions& options);

    std::unique_ptr<IMainFrame> m_frame;
    std::function<void(const QString&, const QString&)> m_showMessage;
    std::function<QList<RECT>()> m_monitorSource;
    std::function<RECT()> m_workAreaSource;
    bool m_skinIndexFound = false;
};
