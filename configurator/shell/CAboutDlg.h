/*
 * Declares a dialog built for a vendor number that holds four version labels; three are handed out
 * through getters, and the grey one stays private.
 */
#pragma once
// The About box: the edition's version texts.

#include <QDialog>

class QLabel;

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(int vendor, QWidget* parent = nullptr);

    QLabel* ConfigVersion() const { return m_configVersion; }
    QLabel* FirmwareVersion() const { return m_firmware; }
    QLabel* PcVersion() const { return m_pcVersion; }

private:
    QLabel* m_configVersion;
    QLabel* m_firmware;
    QLabel* m_pcVersion;
    QLabel* m_pcVersionGrey;
};
