#pragma once
// A program's window icon: the desktop's icon theme has it where the program is installed;
// elsewhere (the build, an unpacked portable archive) the pictures built into the program.

#include <QIcon>
#include <QString>

// The theme's icon `name`, or else every "<name>.png" under `builtInFolder` (by default the
// program's own resources, ":/icons/<n>x<n>/apps/<name>.png").
QIcon ProgramIcon(const QString& name, const QString& builtInFolder = QStringLiteral(":/icons"));
