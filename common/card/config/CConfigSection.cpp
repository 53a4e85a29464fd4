/*
 * Reads and writes one INI section through the platform's private-profile calls: integers come
 * from GetPrivateProfileInt, texts come back as stored, and titles are decoded from and encoded to
 * backslash-u escapes. Every setter goes through SetText. When the INI engine refuses a write,
 * SetText clears the Ok flag and passes the key to NoteRefusedWrite, which the save set open on
 * that folder keeps as its failure.
 */
#include "CConfigSection.h"

#include "CConfigSaveSet.h"
#include "common/core/UnicodeEscape.h"
#include "platform/PrivateProfile.h"

#include <QFileInfo>

CConfigSection::CConfigSection(QString path, QString section) : m_path(std::move(path)), m_section(std::move(section))
{
}

int CConfigSection::Int(const QString& key, int def) const
{
    return platform::GetPrivateProfileInt(m_section, key, def, m_path);
}

QString CConfigSection::Text(const QString& key, const QString& def) const
{
    return platform::GetPrivateProfileString(m_section, key, def, m_path);
}

QString CConfigSection::Title(const QString& key, const QString& def) const
{
    return DecodeUnicodeEscapes(Text(key, def));
}

void CConfigSection::SetInt(const QString& key, int value)
{
    SetText(key, QString::number(value));
}

void CConfigSection::SetText(const QString& key, const QString& value)
{
    // A null string would delete the key; an empty field writes an empty value.
    const QString v = value.isNull() ? QStringLiteral("") : value;
    if (platform::WritePrivateProfileString(m_section, key, v, m_path))
        return;
    // Nothing sets the flag back, so one refused key leaves Ok false for the life of this object.
    m_ok = false;
    NoteRefusedWrite(m_path, m_section, key, v);
}

void CConfigSection::SetTitle(const QString& key, const QString& title)
{
    SetText(key, EscapeUnicode(title));
}

QString ConfigFolderOf(const QString& settingPath)
{
    // QFileInfo::path drops the last part of the path, so "card/config/setting.ini" gives
    // "card/config" and a bare "setting.ini" gives ".".
    return QFileInfo(settingPath).path();
}
