#pragma once
// What a page with field checks asks of the main dialog: its closing flag and a message box.
// Called on the user-interface thread.

#include <QString>

class QWidget;

class IPageHost {
public:
    virtual ~IPageHost() = default;
    // True while the main dialog's closing flag is raised.
    virtual bool IsClosing() const = 0;
    // A message box with `text` and an OK button, for a check that failed.
    virtual void ShowPageMessage(const QString& text) = 0;
    // Shows `page` and selects its tab: a check failed on it while another page was chosen.
    virtual void ShowPageOf(QWidget* page) { (void)page; }
};
