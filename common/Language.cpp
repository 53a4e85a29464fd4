/*
 * Chooses a language file by index and reads its strings. The chosen path is kept in one
 * mutex-guarded global, which every GetLangString reads. Values, defaults included, are cut to the
 * buffer length and their "\n" escapes turned into line breaks.
 */
#include "Language.h"

#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>

namespace {

constexpr int kMaxValueLength = 499; // a 500-unit buffer with its terminator

const char* const kCodes[30] = {
    "en", "kr", "jp", "sp", "po", "pt", "cz", "da", "du", "fn", "hg", "it", "ru", "he", "ar",
    "tk", "fr", "ge", "cs", "ct", "gr", "hi", "ng", "rm", "se", "sl", "th", "uk", "uz", "vt",
};

QMutex g_activeMutex;
QString g_activeFile;

QString LangFileName(const QString& folder, const QString& code)
{
    return platform::JoinPath(folder, QStringLiteral("roadlenslang_%1.ini").arg(code));
}

QString CutAndUnescape(QString text)
{
    if (text.size() > kMaxValueLength) {
        text.truncate(kMaxValueLength);
        // For example, a 500-unit text whose 499th unit opens a surrogate pair keeps 498 units.
        if (text.back().isHighSurrogate()) // never leave half a character behind
            text.chop(1);
    }
    // The cut comes first, so each escape counts as two units toward the limit.
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

QString LanguageCode(int index, LangTable table)
{
    // Any index outside 1..29 gives "en", without reading the table.
    if (index < 1 || index > 29)
        return QStringLiteral("en");
    if (index == 17 && table == LangTable::Configurator)
        return QStringLiteral("fe");
    return QString::fromLatin1(kCodes[index]);
}

QString LanguageFilePath(const QString& programFolder, int index, LangTable table)
{
    const QString chosen = LangFileName(programFolder, LanguageCode(index, table));
    QFile f;
    // A chosen file that cannot be opened falls back to the "en" file in the same folder; that
    // file is not checked.
    if (platform::OpenRegularFile(f, chosen, nullptr))
        return chosen;
    return LangFileName(programFolder, QStringLiteral("en"));
}

int SelectLanguageFile(QString& path, int index, LangTable table, const QString& programFolder)
{
    path = LanguageFilePath(programFolder.isEmpty() ? platform::ProgramFolder() : programFolder, index, table);
    SetActiveLanguageFile(path);
    // Always 1, whatever was found.
    return 1;
}

QString ReadLangString(const QString& path, const QString& section, const QString& key, const QString& def)
{
    // An empty path or key returns the default without reading any file.
    if (path.isEmpty() || key.isEmpty())
        return CutAndUnescape(def);
    // Blanks around a key are not part of it, as in the profile functions this reader follows.
    return CutAndUnescape(platform::GetPrivateProfileString(section, key.trimmed(), def, path));
}

QString GetLangString(const QString& section, const QString& key, const QString& def)
{
    return ReadLangString(ActiveLanguageFile(), section, key, def);
}

QString GetLangString(const LangKey& key)
{
    const QString k = QString::fromLatin1(key.key);
    // The key doubles as the default, so a missing entry shows its key.
    return GetLangString(QString::fromLatin1(key.section), k, k);
}

QString ActiveLanguageFile()
{
    QMutexLocker lock(&g_activeMutex);
    return g_activeFile;
}

void SetActiveLanguageFile(const QString& path)
{
    QMutexLocker lock(&g_activeMutex);
    g_activeFile = path;
}
