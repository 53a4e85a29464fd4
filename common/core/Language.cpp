#include "Language.h"

#include "platform/Folders.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"

#include <QFile>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kMaxValueLength = 499; // a 500-unit buffer with its terminator

const char* const kCodes[30] = {
    "en", "kr", "jp", "sp", "po", "pt", "cz", "da", "du", "fn", "hg", "it", "ru", "he", "ar",
    "tk", "fr", "ge", "cs", "ct", "gr", "hi", "ng", "rm", "se", "sl", "th", "uk", "uz", "vt",
};

QMutex g_activeMutex;
QString g_activeFile;

// Texts of the active file already looked up, kept while the file stays the same: a lookup is
// then a stat of the file and a hash probe, not an open and a parse. Any change to the file
// (its identity, size, or times) or a new active file forgets them all.
struct FileIdentity {
    bool exists = false;
    dev_t dev = 0;
    ino_t ino = 0;
    off_t size = 0;
    timespec mtime {};
    timespec ctime {};
    bool operator==(const FileIdentity& o) const
    {
        return exists == o.exists && dev == o.dev && ino == o.ino && size == o.size
            && mtime.tv_sec == o.mtime.tv_sec && mtime.tv_nsec == o.mtime.tv_nsec
            && ctime.tv_sec == o.ctime.tv_sec && ctime.tv_nsec == o.ctime.tv_nsec;
    }
};

FileIdentity IdentityOf(const QString& path)
{
    struct stat st {};
    FileIdentity id;
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return id;
    id.exists = true;
    id.dev = st.st_dev;
    id.ino = st.st_ino;
    id.size = st.st_size;
    id.mtime = st.st_mtim;
    id.ctime = st.st_ctim;
    return id;
}

QMutex g_memoMutex;
QString g_memoFile;
FileIdentity g_memoIdentity;
QHash<QString, QString> g_memo; // section, key and default joined by NULs -> the text
constexpr qsizetype kMemoLimit = 8192;

QString LangFileName(const QString& folder, const QString& code)
{
    return platform::JoinPath(folder, QStringLiteral("roadlenslang_%1.ini").arg(code));
}

QString CutAndUnescape(QString text)
{
    if (text.size() > kMaxValueLength) {
        text.truncate(kMaxValueLength);
        if (text.back().isHighSurrogate()) // never leave half a character behind
            text.chop(1);
    }
    text.replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    return text;
}

} // namespace

QString LanguageCode(int index, LangTable table)
{
    if (index < 1 || index > 29)
        return QStringLiteral("en");
    if (index == 17 && table == LangTable::Configurator)
        return QStringLiteral("fe");
    return QString::fromLatin1(kCodes[index]);
}

QString LanguageFilePath(const QString& programFolder, int index, LangTable table)
{
    // Looked at, not opened: the lookups read the file once.
    const QString chosen = LangFileName(programFolder, LanguageCode(index, table));
    if (platform::IsRegularFile(chosen) && ::access(QFile::encodeName(chosen).constData(), R_OK) == 0)
        return chosen;
    return LangFileName(programFolder, QStringLiteral("en"));
}

int LanguageInEffect(const QString& programFolder, int index, LangTable table)
{
    const QString code = LanguageCode(index, table);
    if (code == QLatin1String("en"))
        return 0;
    return LanguageFilePath(programFolder, index, table) == LangFileName(programFolder, code) ? index : 0;
}

QList<int> OfferedLanguages(const QString& programFolder, LangTable table)
{
    constexpr int kKorean = 1;
    QList<int> offered{0};
    if (LanguageInEffect(programFolder, kKorean, table) == kKorean)
        offered << kKorean;
    return offered;
}

int SelectLanguageFile(QString& path, int index, LangTable table, const QString& programFolder)
{
    path = LanguageFilePath(programFolder.isEmpty() ? platform::ProgramFolder() : programFolder, index, table);
    SetActiveLanguageFile(path);
    return 1;
}

QString ReadLangString(const QString& path, const QString& section, const QString& key, const QString& def)
{
    if (path.isEmpty() || key.isEmpty())
        return CutAndUnescape(def);
    // Blanks around a key are not part of it, as in the profile functions this reader follows.
    return CutAndUnescape(platform::GetPrivateProfileString(section, key.trimmed(), def, path));
}

QString GetLangString(const QString& section, const QString& key, const QString& def)
{
    const QString path = ActiveLanguageFile();
    if (path.isEmpty() || key.isEmpty())
        return ReadLangString(path, section, key, def);
    const FileIdentity identity = IdentityOf(path);
    QString memoKey = section;
    memoKey += QChar(0);
    memoKey += key;
    memoKey += QChar(0);
    memoKey += def;
    QMutexLocker lock(&g_memoMutex);
    if (path != g_memoFile || !(identity == g_memoIdentity) || g_memo.size() >= kMemoLimit) {
        g_memo.clear();
        g_memoFile = path;
        g_memoIdentity = identity;
    }
    if (auto it = g_memo.constFind(memoKey); it != g_memo.constEnd())
        return *it;
    lock.unlock();
    const QString text = ReadLangString(path, section, key, def);
    lock.relock();
    // Kept only when the file did not change while it was read.
    if (path == g_memoFile && IdentityOf(path) == g_memoIdentity)
        g_memo.insert(memoKey, text);
    return text;
}

QString GetLangString(const LangKey& key)
{
    const QString k = QString::fromLatin1(key.key);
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
