#pragma once
// What the application object needs of the main frame, which is built in a library above this
// one: the application makes the frame through a factory and drives it through this.

#include "platform/MessageWindow.h"

#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

class QWidget;

class IMainFrame {
public:
    virtual ~IMainFrame() = default;

    // Creates the frame's window and its members' windows, hidden. False on failure.
    virtual bool LoadFrame() = 0;
    virtual QWidget* Window() = 0;
    // The receiver of the frame's window messages.
    virtual platform::HWND Handle() const = 0;

    // Places the window at the screen rectangle, shows it and brings it to the top; the
    // settings' main-window rectangle follows. The side windows the settings keep open come up
    // over it once it has painted its first picture: of the recording queued to open
    // (QueueFilesToOpen) where one is.
    virtual void ShowAt(const QRect& rect) = 0;
    // The width of the recording list panel that stands beside the window.
    virtual int ListPanelWidth() const = 0;
    // The smallest the external data window can be, its frame not counted; empty without one.
    virtual QSize ExternalWindowLeastSize() const = 0;
    // The pane panel shows its selected pane alone.
    virtual void ShowSinglePane() = 0;
    // The vehicle and driver IDs of the opened recording; empty texts when none is open.
    virtual void SetRecordIDs(const QString& vehicleId, const QString& driverId) = 0;
    // The recording files queued for WM_USER_OPEN_FILES: the recording list panel's file array.
    virtual void QueueFilesToOpen(const QStringList& paths) = 0;
    virtual QStringList FilesToOpen() const = 0;
};
