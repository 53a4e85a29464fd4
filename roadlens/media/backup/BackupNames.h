#pragma once
// Names of a backup's files: the category folder name the user types, the ids that go into
// the memo and mask file names, and the title made unique in its folder.

#include <QString>
#include <QStringList>

// Whether the (trimmed) text can stand as one folder or file name: not empty, no path
// separator ("/" or "\"), not "." or "..", no control character.
bool IsSingleName(const QString& text);

// The text with every character that Linux or a FAT card cannot hold in a name
// (/ \ : * ? " < > | and control characters) replaced by "_"; "." and ".." become "_".
QString SafeNameText(const QString& text);

// `title` when no "<title>*<extension>" exists in the folder; otherwise one more than the
// "~NNNNN" suffix of the last such file in name order (the highest), or "~00001" when it has
// none: "T", then "T~00001", then "T~00002". A title is free only when no file of its backup
// exists: "<title>.mdt", "<title>.mdx", memo "<title>@*.txt", mask "<title>@*.ini" (extensions
// in any case), nor one of them under its temporary name; a taken one gives the next number.
// `withoutMemo` (may be null) receives the files of backups of such titles that lack their
// memo: a run that ended between its renames, or a pair copied in by hand. They stay.
QString MakeUniqueFileTitle(const QString& folder, const QString& title, const QString& extension,
                            QStringList* withoutMemo = nullptr);

// Whether a name is that of a backup file: it ends in .mdt, .mdx, .txt or .ini, in any case.
bool IsBackupFileName(const QString& fileName);

// Whether a name is that of a backup file while it is written: the temporary
// (platform::TemporaryPattern) of a backup file's name.
bool IsBackupTempName(const QString& fileName);
