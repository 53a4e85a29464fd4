#pragma once
// One section of a setting.ini as the page models read and write it: integers as decimal text,
// titles as backslash-u escapes, free texts as typed. Values are read whole; writes are
// remembered as failed when the INI engine refuses one.

#include <QString>

class CConfigSection {
public:
    CConfigSection(QString path, QString section);

    int Int(const QString& key, int def) const;
    QString Text(const QString& key, const QString& def) const;
    QString Title(const QString& key, const QString& def) const;

    void SetInt(const QString& key, int value);
    void SetText(const QString& key, const QString& value);
    void SetTitle(const QString& key, const QString& title);

    // False once a write was refused.
    bool Ok() const { return m_ok; }

private:
    QString m_path;
    QString m_section;
    bool m_ok = true;
};

// The folder of a setting.ini (for the companion files beside it).
QString ConfigFolderOf(const QString& settingPath);
