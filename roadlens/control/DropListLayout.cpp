/*
 * Helpers for the drop-down list: the sorted insertion position, the open list's height and where
 * the popup goes under its button.
 */
#include "DropListLayout.h"

#include <algorithm>

int DropListInsertIndex(const QStringList& texts, const QString& text)
{
    // This is upper_bound with a case-insensitive less-than: for ["a","B","b","c"] and "b" it
    // returns 3.
    const auto at = std::upper_bound(texts.begin(), texts.end(), text, [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    return int(at - texts.begin());
}

int DropListHeight(int count, int itemHeight, int maximum)
{
    if (count > 0 && qint64(count) * itemHeight < maximum)
        return count * itemHeight;
    return maximum;
}

QRect DropPopupRect(const QRect& button, int listHeight)
{
    return QRect(button.left(), button.bottom(), button.width(), listHeight + 1);
}
