#pragma once
// The welcome dialog the main dialog shows over itself while it builds its pages.

#include <QWidget>

class CWndWelcomePane;

class CDlgWelcome : public QWidget {
    Q_OBJECT
public:
    CDlgWelcome(int vendor, const QString& programFolder, QWidget* parent = nullptr);

    CWndWelcomePane* Pane() const { return m_pane; }

    // Where the skin builder puts the welcome picture in the program folder.
    static QString BitmapPath(const QString& programFolder);

private:
    CWndWelcomePane* m_pane;
};
