/*
 * Orders card listings by a time key cut from each name, finds the last match of a wildcard
 * pattern, and splits delimited text. MakeTimeKeyFromName feeds both the single bubble step and
 * the stable sort, so the two order names the same way.
 */
#include "PathUtils.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <vector>

QString FindLastFileTitle(const QString& pattern)
{
    const QFileInfo info(pattern);
    QDir dir = info.dir();
    const QStringList entries = dir.entryList({info.fileName()},
                                              QDir::Files | QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name | QDir::IgnoreCase);
    if (entries.isEmpty())
        return QString();
    // Entries are listed in name order ignoring case, folders included, and the last one is taken;
    // a dot at position 0 counts as no extension.
    const QString& name = entries.back();
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString MakeTimeKeyFromName(const QString& name)
{
    // Without "_20", p is -1 and the offsets start at 0. Example: "X_20240131_123045.mp4" gives
    // 2024, 01 and 31, skips the underscore at offset 9, then gives 12, 30 and 45, so the key is
    // "20240131123045".
    const qsizetype p = name.indexOf(QLatin1String("_20"));
    const struct { qsizetype offset, length; } parts[] = {{1, 4}, {5, 2}, {7, 2}, {10, 2}, {12, 2}, {14, 2}};
    QString key;
    for (const auto& part : parts) {
        const qsizetype start = p + part.offset;
        if (start < name.size())
            key += name.mid(start, part.length);
    }
    return key;
}

int SwapIfLaterByTimeKey(int i, QStringList& names)
{
    if (i < 0 || i + 1 >= names.size())
        return 0;
    // Equal keys do not swap, so repeated steps keep names with equal keys in their order.
    if (MakeTimeKeyFromName(names[i]).compare(MakeTimeKeyFromName(names[i + 1]), Qt::CaseInsensitive) <= 0)
        return 0;
    names.swapItemsAt(i, i + 1);
    return 1;
}

void SortByTimeKey(QStringList& names)
{
    if (names.size() < 2)
        return;
    // A stable sort gives exactly the order repeated bubble steps reach, without their cost on
    // folders of thousands of recordings.
    std::vector<std::pair<QString, QString>> keyed;
    keyed.reserve(names.size());
    for (const QString& n : names)
        keyed.emplace_back(MakeTimeKeyFromName(n), n);
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        return a.first.compare(b.first, Qt::CaseInsensitive) < 0;
    });
    for (qsizetype i = 0; i < names.size(); ++i)
        names[i] = std::move(keyed[i].second);
}

QString ExtractToken(QString& text, const QString& delimiter, bool keepEmpty)
{
    const QString delim = delimiter.isEmpty() ? QStringLiteral(",") : delimiter;
    // Example: ",,a,b" gives "a" and leaves "b"; with keepEmpty it gives an empty token and leaves
    // ",a,b".
    if (!keepEmpty) {
        while (text.startsWith(delim))
            text.remove(0, delim.size());
    }
    const qsizetype k = text.indexOf(delim);
    if (k < 0) {
        QString token = text;
        text.clear();
        return token;
    }
    QString token = text.left(k);
    text.remove(0, k + delim.size());
    return token;
}
