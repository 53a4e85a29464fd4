/*
 * Writes and reads the firmware text in the card's device_info/version.ini, and decides whether a
 * card file may be read at all. ReadCardFirmware, like ReadCardTitles, checks CardFileRead first,
 * so a link leading off the card yields empty text and a reason.
 */
#include "CardVersion.h"

#include "common/core/FailureText.h"
#include "platform/Folders.h"
#include "platform/OutputFiles.h"
#include "platform/PathPresence.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

QString CardVersionPath(const QString& root)
{
    return platform::JoinPath(platform::JoinPath(root, QStringLiteral("device_info")), QStringLiteral("version.ini"));
}

bool WriteCardVersion(const QString& root, const QString& firmware, QString* error)
{
    const QString path = CardVersionPath(root);
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("Cannot create the folder %1").arg(folder);
        return false;
    }
    QFile f(path);
    // No line break follows the version, and characters outside Latin-1 are lost by toLatin1.
    const QByteArray text = "[INFO]\r\nVERSION=" + firmware.toLatin1();
    // NewOnly turns an existing file into a failure; a short write or a failed flush fails too.
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly) || f.write(text) != text.size() || !f.flush()) {
        if (error)
            *error = QStringLiteral("Cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

bool CardFileRead(const QString& path, const QString& root, QString* notRead)
{
    const bool leadsOut = !platform::LinkLeadingOut(path, root).isEmpty();
    if (notRead)
        *notRead = leadsOut ? FailureLine(path, platform::LinkWords()) : QString();
    return !leadsOut;
}

QString ReadCardFirmware(const QString& root, const std::function<QString(const QByteArray&)>& decode,
                         QString* notRead)
{
    // The recorder writes a line of a few bytes; the rest of a longer file is not read.
    constexpr qint64 kMaxBytes = 256;
    const QString path = CardVersionPath(root);
    if (!CardFileRead(path, root, notRead))
        return {};
    QString text;
    QFile f;
    if (platform::OpenRegularFile(f, path, nullptr)) {
        QByteArray bytes = f.read(kMaxBytes);
        // For example "[INFO]\r\nVERSION=1.2" leaves "1.2"; without an '=' all the bytes read
        // stay.
        const int eq = bytes.indexOf('=');
        if (eq >= 0)
            bytes = bytes.mid(eq + 1);
        if (decode) {
            text = decode(bytes);
        } else {
            QStringDecoder utf8(QStringDecoder::Utf8);
            text = utf8.decode(bytes);
            // Bytes that are not valid UTF-8 are read again as Latin-1, which accepts any byte.
            if (utf8.hasError())
                text = QString::fromLatin1(bytes);
        }
    } else {
        // Used only when the file cannot be opened as a regular file.
        text = platform::GetPrivateProfileString(QStringLiteral("INFO"), QStringLiteral("VERSION"), QString(), path);
    }
    return text.remove(QStringLiteral("RQ5500_"));
}
