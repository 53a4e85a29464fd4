/*
 * Turns the program's arguments into the debug switch and at most one recording path. Each
 * argument is trimmed and unquoted first, so a quoted "debug" is still the switch.
 */
#include "CommandLine.h"

#include <QDir>

namespace {

QString Unquoted(const QString& argument)
{
    if (argument.size() >= 2 && argument.startsWith(QLatin1Char('"')) && argument.endsWith(QLatin1Char('"')))
        return argument.mid(1, argument.size() - 2);
    return argument;
}

bool HasExtension(const QString& path, QLatin1StringView extension)
{
    // The extension must follow at least one character that is not a slash, so "a.mdt" counts but
    // ".mdt" and "/x/.mdt" do not.
    return path.endsWith(extension, Qt::CaseInsensitive)
           && path.size() > extension.size() && path.at(path.size() - extension.size() - 1) != QLatin1Char('/');
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments, const QString& currentFolder)
{
    CommandLine result;
    for (const QString& raw : arguments) {
        const QString argument = Unquoted(raw.trimmed());
        if (argument.compare(QLatin1String("debug"), Qt::CaseInsensitive) == 0
            || argument.compare(QLatin1String("/debug"), Qt::CaseInsensitive) == 0) {
            result.debug = true;
            continue;
        }
        // After the first recording is found, only the debug switch is still looked for.
        if (!result.recordingPath.isEmpty())
            continue;
        const bool mdd = HasExtension(argument, QLatin1StringView(".mdd"));
        if (!mdd && !HasExtension(argument, QLatin1StringView(".mdt")))
            continue;
        QString path = QDir::cleanPath(QDir(currentFolder).absoluteFilePath(argument));
        // ".MDD" also becomes lower-case ".mdt".
        if (mdd)
            path.replace(path.size() - 4, 4, QStringLiteral(".mdt"));
        result.recordingPath = path;
    }
    return result;
}
