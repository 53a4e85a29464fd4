#pragma once
// The file name the user typed into an export dialog: one name inside the chosen folder.

#include <QString>

enum class ExportNameFault {
    None,
    Empty,   // [Message] ENTERFILENAME
    Invalid, // [Message] INVALIDNAME: a path separator, "." or "..", or a control character
};

// Judges the name after trimming.
ExportNameFault RefuseExportName(const QString& trimmed);

// The still's path: folder and "<name>_<camera>.jpg" joined with one separator.
QString SaveJpgPath(const QString& folder, const QString& name, int camera);
