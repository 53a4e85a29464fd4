#pragma once
// The strip at the top of the main window: the program's command bar. Seventeen tool buttons
// post their commands to the main frame (close-data is sent), the five window buttons minimise,
// maximise, restore, lay the windows out as by default and exit. The data buttons follow the
// recording source (WM_USER_SOURCE_MODE), the driving-analysis button a loaded card or folder
// (single files have no root whose driving logs it could list); the tool tips follow the language
// (WM_USER_RELOAD_TEXT), the window buttons' keep the language of start-up. The top 28 pixels
// are where the main frame lets the user drag the window. Interface thread only.

#include "roadlens/app/CBmpCtrl.h"
#include "platform/MessageWindow.h"

#include <QFont>
#include <QWidget>
#include <array>
#include <functional>

class CInfoSetting;
class CQVButton;
class CSkinFile;

class CPanelToolMenu : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    static constexpr int kToolCount = 17;
    static constexpr int kButtonCount = 22;

    enum ButtonId {
        ID_LOADSD = 1380, ID_LOADFILE = 1053, ID_CLOSEDATA = 1049, ID_REMOVEDRIVE = 1352, ID_FILELIST = 1397,
        ID_VIEWINFORMATION = 1051, ID_MAPWINDOW = 1316, ID_EVENTSEARCH = 1050, ID_PRIVACYSET = 1059,
        ID_SAVEJPG = 1052, ID_SAVEAVI = 1045, ID_PRINTIMAGE = 1058, ID_BACKUP = 1046, ID_BACKUPVIEW = 1047,
        ID_VIEWERSETTING = 1060, ID_ABOUT = 1044, ID_DRIVELOG = 1061,
        ID_DEFAULTFRAME = 1350, ID_MINIMIZE = 101, ID_MAXIMIZE = 193, ID_RESTORE = 194, ID_EXIT = 103,
    };

    // What the buttons reach beyond posting to the frame; each may stay empty.
    struct Host {
        std::function<void()> defaultLayout;     // the frame places its windows as by default
        std::function<void()> showRecordingList; // FILELIST
        std::function<void()> initSearchRange;   // a source was loaded
        std::function<void()> about;             // the About box, with the recorder's version
        std::function<bool()> hasRoot;           // a card or folder is loaded (its root is known)
    };

    // `skin` may be null (plain buttons); `tipFont` is the application's 16-pixel font; the
    // commands go to `frame`, the window buttons act on this strip's top-level window.
    CPanelToolMenu(QWidget* parent, const CSkinFile* skin, const QFont& tipFont, CInfoSetting& settings,
                   platform::HWND frame, Host host);
    ~CPanelToolMenu() override;

    // Null for a button whose skin image is missing.
    CQVButton* Button(int id) const;
    const Host& GetHost() const { return m_host; }
    void SetHost(Host host) { m_host = std::move(host); }

    // The window buttons beside the maximised or normal window: exactly one of 193 and 194.
    void ShowMaximised(bool maximised);

    void OnMinimize();
    void OnMaximize();
    void OnRestore();
    void OnDefaultFrame();
    void OnExit();
    void OnAbout();

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnSourceMode(int mode);
    void OnReloadText();
    void OnClicked(int id);
    void PlaceWindowButtons();
    void Enable(int id, bool on);

    CInfoSetting& m_settings;
    platform::HWND m_frame;
    Host m_host;
    CBmpCtrl m_barBack, m_stripBack, m_stripPicture;
    std::array<CQVButton*, kButtonCount> m_buttons{};
};
