#pragma once
// Order and geometry of the drop-down list: where a new text goes, how high the open list is
// and where its popup opens under the button.

#include <QRect>
#include <QString>
#include <QStringList>

// Index at which `text` joins a list kept in case-insensitive alphabetical order: after every
// text it equals, so equal texts stay in the order they came.
int DropListInsertIndex(const QStringList& texts, const QString& text);

// Height of the open list: count x item height when the list has items and that is smaller
// than the maximum, else the maximum.
int DropListHeight(int count, int itemHeight, int maximum = 100);

// The popup under a button (screen rectangle of the button): as wide as the button, its top on
// the button's last row, one pixel higher than the list.
QRect DropPopupRect(const QRect& button, int listHeight);
