#pragma once
// A Roadlens start-up in a private folder: the settings file is written before the start and
// read back after it, the monitors are two fixed rectangles, messages are caught instead of
// shown. The program folder (skin, language files) is the build's.

#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/frame/CMainFrame.h"
#include "support/TestEnv.h"

#include <QStringList>

#include <functional>
#include <memory>

// Readable failures for rectangles.
char* toString(const RECT& r);

class Shell {
public:
    // Monitor 0 does not start at the desktop's origin; a panel takes 40 pixels at its bottom.
    static constexpr RECT kMonitor0{200, 100, 1480, 1060};
    static constexpr RECT kMonitor1{1480, 0, 2400, 1200};
    static constexpr RECT kWorkArea0{200, 100, 1480, 1020};

    // `programFolder`: where the skin and language files are; empty: the build's.
    explicit Shell(const QString& programFolder = QString());

    CRoadlensApp& App() { return *m_app; }
    CMainFrame* Frame() const { return static_cast<CMainFrame*>(m_app->MainFrame()); }
    QString Folder() const { return m_dir.Path(); }
    QString UserFile() const { return m_app->settings.userFile; }
    // The program ended (as at its exit, after the main window's close) and a new one made on
    // the same folders, not started yet.
    void Restart();

    // [GUI] keys of the per-user file.
    void SetKey(const char* key, const QString& value) const;
    void SetKey(const char* key, int value) const { SetKey(key, QString::number(value)); }
    void SetRect(const char* key, const RECT& r) const;
    // The main window's stored place and size.
    void SetMainWindow(int left, int top, int width, int height) const
    {
        SetKey("APPLEFT", left);
        SetKey("APPTOP", top);
        SetKey("APPWIDTH", width);
        SetKey("APPHEIGHT", height);
    }
    QString Key(const char* key) const;  // empty when absent
    // All -1 when the key is absent or damaged.
    RECT Rect(const char* key) const;

    StartupOptions Options(const QStringList& arguments = {}) const;
    bool Start(const QStringList& arguments = {}) { return m_app->InitInstance(Options(arguments)); }
    bool Start(const StartupOptions& options) { return m_app->InitInstance(options); }
    // Until the side windows the settings keep open have come up after the main window.
    bool WaitForSideWindows() const;

    QStringList messages;
    QStringList captions;  // of each message, empty for the program's name
    // Called as each message is caught, while it would stand on the screen.
    std::function<void(const QString&)> onMessage;

private:
    CInfoSetting::Locations Locations() const;

    testenv::ScratchDir m_dir;
    QString m_programFolder;
    std::unique_ptr<CRoadlensApp> m_app;
};
