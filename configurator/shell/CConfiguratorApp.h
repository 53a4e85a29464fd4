#pragma once
// The configuration tool's application object: prepares its files before the main dialog opens
// (the vendor number from App.ini in the program folder, the per-user folder with its own
// App.ini, the self-adjust marker), selects the language file, runs the main dialog and looks
// up every text the tool shows. Command-line arguments have no effect.

#include <QString>

class CConfiguratorApp {
public:
    // Reads App.ini of `programFolder` and prepares the per-user folder under `appDataRoot`
    // (the user's application-data location); an empty root leaves the per-user paths empty.
    CConfiguratorApp(const QString& programFolder, const QString& appDataRoot);

    // The process's application object, set by InitInstance; null outside it.
    static CConfiguratorApp* Current();

    // Selects the language, runs the main dialog and returns when it has closed.
    int InitInstance();
    int ExitInstance();

    // Reads Language from the per-user App.ini and selects its language file; returns 1.
    int LoadLanguage();
    // Writes the language index as Language into the per-user App.ini; returns 1 when written.
    int SaveLanguage();
    // Writes SelfAdj into the per-user App.ini; false when it could not be written.
    bool SaveSelfAdj(int value);
    // The index chosen in the program settings; selects its language file.
    void SetLanguage(int index);

    // The text of section/key of the current language file; `def` when absent.
    QString GetLangString(const QString& section, const QString& key, const QString& def) const;

    int Vendor() const { return m_vendor; }
    int LanguageIndex() const { return m_language; }
    const QString& LanguageFile() const { return m_languageFile; }
    const QString& ProgramFolder() const { return m_programFolder; }
    const QString& UserFolder() const { return m_userFolder; }
    const QString& UserAppIni() const { return m_userAppIni; }

private:
    int m_vendor = 0;
    int m_language = 0;
    QString m_languageFile;
    QString m_programFolder;
    QString m_userFolder;
    QString m_userAppIni;
};
