#pragma once
// The About box: the program's version and the loaded recorder's firmware version, the rights
// and component notices, and, when the loaded card or folder holds both identity files
// (device_info/drid.ini and dmi.ini), the recorder's identifier and the modem's identity on a
// third tab.

#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;
class QTabBar;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    enum ControlId {
        ID_PROGRAMVERSION = 1252, ID_RECORDERVERSION = 1225, ID_EDITION = 1212, ID_TABS = 1272, ID_NOTICES = 1275,
        ID_ICON = 1276, ID_RIGHTS = 1318, ID_RECORDERID = 1556, ID_MODEMID = 1557,
    };

    // `root` is the loaded card or folder, empty when none is loaded; `vendor` the vendor number.
    CAboutDlg(const QString& root, int vendor, QWidget* parent = nullptr);

    // The program's version from the build, "a.b.c.d".
    static QString ProgramVersion();

    void SetRecorderVersion(const QString& text) { m_recorderVersion = text; }

    // Reads the identity files under the root into 1556 and 1557: 1 when both were read, -1
    // otherwise (1556 keeps what it read of drid.ini).
    int LoadDeviceInfo();
    void OnTabSelChange();

    QTabBar* Tabs() const { return m_tabs; }
    QLabel* Label(int id) const;
    QListWidget* Notices() const { return m_notices; }
    QPushButton* OkButton() const { return m_ok; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void OnInitDialog();
    void ShowTab(int tab, bool shown);

    QString m_root;
    int m_vendor = 0;
    QString m_recorderVersion;
    bool m_initialised = false;
    int m_selectedTab = 0;
    QTabBar* m_tabs = nullptr;
    QListWidget* m_notices = nullptr;
    QLabel* m_icon = nullptr;
    QPushButton* m_ok = nullptr;
};
