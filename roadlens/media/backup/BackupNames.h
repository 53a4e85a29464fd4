#pragma once
// Names of a backup's files: the category folder name the user types, the ids that go into
// the memo and mask file names, and the title made unique in its folder.

#include <QString>

// Whether the (trimmed) text can stand as one folder or file name: not empty, no path
// separator ("/" or "\"), not "." or "..", no control character.
bool IsSingleName(const QString& text);

// The text with every character that Linux or a FAT card cannot hold in a name
// (/ \ : * ? " < > | and control characters) replaced by "_"; "." and ".." become "_".
QString SafeNameText(const QString& text);

// `title` when no "<title>*<extension>" exists in the folder; otherwise one more than the
// "~NNNNN" suffix of the last such file in name order (the highest), or "~00001" when it has
// none: "T", then "T~00001", then "T~00002".
QString MakeUniqueFileTitle(const QString& folder, const QString& title, const QString& extension);
