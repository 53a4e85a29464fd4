#include "BackupNames.h"

#include "common/core/PathUtils.h"
#include "platform/Folders.h"

namespace {

bool IsControl(QChar c)
{
    return c.unicode() < 0x20 || c.unicode() == 0x7F || c.category() == QChar::Other_Control;
}

} // namespace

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

QString MakeUniqueFileTitle(const QString& folder, const QString& title, const QString& extension)
{
    const QString last = FindLastFileTitle(platform::JoinPath(folder, title + QLatin1Char('*') + extension));
    if (last.isEmpty())
        return title;
    const qsizetype p = last.indexOf(QLatin1Char('~'));
    if (p <= 0)
        return title + QStringLiteral("~00001");
    qsizetype end = p + 1;
    while (end < last.size() && last[end].isDigit() && last[end].unicode() < 0x80)
        ++end;
    const qint64 number = last.mid(p + 1, end - p - 1).toLongLong();
    return last.left(p) + QString::asprintf("~%.5lld", static_cast<long long>(number + 1));
}
