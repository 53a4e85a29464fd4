#include "BackupNames.h"

#include "common/core/PathUtils.h"
#include "platform/Folders.h"
#include "platform/OutputFiles.h"

#include <QDir>
#include <QMap>

namespace {

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

bool HasBackupExtension(const QString& name)
{
    for (const char* ext : {".mdt", ".mdx", ".txt", ".ini"})
        if (name.endsWith(QLatin1String(ext), Qt::CaseInsensitive))
            return true;
    return false;
}

// The title of the backup a file name belongs to; empty for a name of no backup file.
QString BackupTitleOf(const QString& name, bool* memo)
{
    *memo = false;
    const QString ext = name.right(4).toLower();
    if (ext == QLatin1String(".mdt") || ext == QLatin1String(".mdx"))
        return name.chopped(4);
    const qsizetype at = name.indexOf(QLatin1Char('@'));
    if (at <= 0 || (ext != QLatin1String(".txt") && ext != QLatin1String(".ini")))
        return {};
    *memo = ext == QLatin1String(".txt");
    return name.left(at);
}

// The title after `title`: its "~NNNNN" suffix plus one, or "~00001" when it has none.
QString NextTitle(const QString& title)
{
    const qsizetype p = title.indexOf(QLatin1Char('~'));
    if (p <= 0)
        return title + QStringLiteral("~00001");
    qsizetype end = p + 1;
    while (end < title.size() && title[end].isDigit() && title[end].unicode() < 0x80)
        ++end;
    const qint64 number = title.mid(p + 1, end - p - 1).toLongLong();
    return title.left(p) + QString::asprintf("~%.5lld", static_cast<long long>(number + 1));
}

} // namespace

bool IsBackupFileName(const QString& name)
{
    return HasBackupExtension(name);
}

bool IsBackupTempName(const QString& name)
{
    return IsBackupFileName(platform::TemporaryFinalName(name));
}

bool IsSingleName(const QString& text)
{
    const QString name = text.trimmed();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return false;
    for (QChar c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || IsControl(c))
            return false;
    return true;
}

QString SafeNameText(const QString& text)
{
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return QStringLiteral("_");
    static const QString kRefused = QStringLiteral("/\\:*?\"<>|");
    QString out = text;
    for (QChar& c : out)
        if (kRefused.contains(c) || IsControl(c))
            c = QLatin1Char('_');
    return out;
}

QString MakeUniqueFileTitle(const QString& folder, const QString& title, const QString& extension,
                            QStringList* withoutMemo)
{
    const QString last = FindLastFileTitle(platform::JoinPath(folder, title + QLatin1Char('*') + extension));
    QString candidate = last.isEmpty() ? title : NextTitle(last);

    // The backups of this title and its "~" titles: the files each has under its final names,
    // and whether its memo is among them. A temporary takes its title too.
    struct Taken {
        QStringList files;
        bool memo = false;
    };
    QMap<QString, Taken> taken;
    const QStringList names = QDir(folder).entryList({title + QLatin1Char('*'), QLatin1Char('.') + title + QLatin1Char('*')},
                                                     QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        const QString finalName = platform::TemporaryFinalName(name);
        const bool temporary = !finalName.isEmpty();
        bool memo = false;
        const QString owner = BackupTitleOf(temporary ? finalName : name, &memo);
        if (owner != title && !owner.startsWith(title + QLatin1Char('~')))
            continue;
        Taken& t = taken[owner];
        if (temporary)
            continue;
        t.files << platform::JoinPath(folder, name);
        t.memo = t.memo || memo;
    }
    if (withoutMemo)
        for (const Taken& t : std::as_const(taken))
            if (!t.memo)
                *withoutMemo << t.files;
    // The numbers grow with every step, so at most one step a taken title.
    for (qsizetype step = 0; step <= taken.size() && taken.contains(candidate); ++step)
        candidate = NextTitle(candidate);
    return candidate;
}
