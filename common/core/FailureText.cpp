/*
 * Builds the text lines a failure box shows below its message.
 */
#include "FailureText.h"

#include <QDir>
#include <cstring>

QString SystemWords(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString FailureLine(const QString& path, const QString& words)
{
    if (path.isEmpty())
        return words;
    const QString shown = QDir::toNativeSeparators(path);
    // Separators follow the system's own style; empty words leave the path alone.
    return words.isEmpty() ? shown : shown + QStringLiteral(": ") + words;
}

QString WithDetail(const QString& message, const QString& detail)
{
    return detail.isEmpty() ? message : message + QLatin1Char('\n') + detail;
}
