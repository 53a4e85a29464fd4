#pragma once
// The program settings: the language, which takes effect by starting the tool anew, and saving
// the pages as the default configuration.

#include <QDialog>

class CConfiguratorDlg;
class QComboBox;
class QPushButton;

class CDlgSetting : public QDialog {
    Q_OBJECT
public:
    // Works on the main dialog's pages, prompts and application object.
    explicit CDlgSetting(CConfiguratorDlg& main);

    void OnOkButton();
    void OnSaveDefault();
    void OnFactoryDefault() {}

    QComboBox* LanguageList() const { return m_language; }
    QPushButton* SaveDefaultButton() const { return m_saveDefault; }

private:
    CConfiguratorDlg& m_main;
    QComboBox* m_language;
    QPushButton* m_saveDefault;
    QPushButton* m_factoryDefault;
    int m_restart = 0;
};
