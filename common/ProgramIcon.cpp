/*
 * Uses the theme's icon when the theme has `name`; otherwise adds every matching PNG found at any
 * depth to one icon, which is empty when none is found.
 */
#include "ProgramIcon.h"

#include <QDirIterator>

QIcon ProgramIcon(const QString& name, const QString& builtInFolder)
{
    if (QIcon::hasThemeIcon(name))
        return QIcon::fromTheme(name);
    QIcon builtIn;
    QDirIterator pictures(builtInFolder, {name + QStringLiteral(".png")}, QDir::Files, QDirIterator::Subdirectories);
    while (pictures.hasNext())
        builtIn.addFile(pictures.next());
    return builtIn;
}
