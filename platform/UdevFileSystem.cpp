#include "UdevFileSystem.h"

#include "RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <cctype>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace platform {

namespace {

// A device's record holds a few dozen short lines.
constexpr qint64 kMaxRecordBytes = 256 * 1024;

// The E: properties of the database record of `device`; nothing when it has none (not a
// device node, or udev keeps no record of it).
std::optional<QHash<QByteArray, QByteArray>> Properties(const QString& device, const QString& dataRoot)
{
    struct stat st {};
    if (::stat(QFile::encodeName(device).constData(), &st) != 0)
        return std::nullopt;
    char kind = 0;
    if (S_ISBLK(st.st_mode))
        kind = 'b';
    else if (S_ISCHR(st.st_mode))
        kind = 'c';
    else
        return std::nullopt;
    const QString record = QStringLiteral("%1/%2%3:%4").arg(dataRoot).arg(QLatin1Char(kind)).arg(major(st.st_rdev)).arg(minor(st.st_rdev));
    const std::optional<QByteArray> text = ReadRegularFile(record, kMaxRecordBytes);
    if (!text)
        return std::nullopt;
    QHash<QByteArray, QByteArray> properties;
    for (const QByteArray& line : text->split('\n')) {
        if (!line.startsWith("E:"))
            continue;
        const qsizetype equals = line.indexOf('=');
        if (equals > 2)
            properties.insert(line.mid(2, equals - 2), line.mid(equals + 1));
    }
    return properties;
}

// The decoded name of the link in `folder` that leads to `device`; nothing when none does.
std::optional<QString> LinkName(const QString& device, const QString& folder)
{
    const QString target = QFileInfo(device).canonicalFilePath();
    if (target.isEmpty())
        return std::nullopt;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (QFileInfo(dir.filePath(name)).canonicalFilePath() == target)
            return DecodeUdevString(name);
    }
    return std::nullopt;
}

} // namespace

QString DecodeUdevString(const QString& encoded)
{
    const QByteArray in = encoded.toUtf8();
    QByteArray out;
    out.reserve(in.size());
    for (qsizetype i = 0; i < in.size(); ++i) {
        if (in[i] == '\\' && i + 3 < in.size() && in[i + 1] == 'x' && std::isxdigit(uchar(in[i + 2]))
            && std::isxdigit(uchar(in[i + 3]))) {
            out.append(char(in.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
            continue;
        }
        out.append(in[i]);
    }
    return QString::fromUtf8(out);
}

std::optional<QString> ReadUdevLabel(const QString& device, const QString& dataRoot, const QString& linksRoot)
{
    if (const auto properties = Properties(device, dataRoot)) {
        // The encoded form keeps every character; the plain one has spaces and others replaced.
        if (properties->contains("ID_FS_LABEL_ENC"))
            return DecodeUdevString(QString::fromUtf8(properties->value("ID_FS_LABEL_ENC")));
        if (properties->contains("ID_FS_LABEL"))
            return QString::fromUtf8(properties->value("ID_FS_LABEL"));
        if (properties->contains("ID_FS_TYPE"))
            return QString(); // a file system without a label
    }
    if (std::optional<QString> label = LinkName(device, linksRoot + QStringLiteral("/by-label")))
        return label;
    if (LinkName(device, linksRoot + QStringLiteral("/by-uuid")))
        return QString();
    return std::nullopt;
}

std::optional<QString> ReadUdevFileSystemId(const QString& device, const QString& dataRoot, const QString& linksRoot)
{
    if (const auto properties = Properties(device, dataRoot)) {
        QString id = QString::fromUtf8(properties->value("ID_FS_UUID"));
        if (id.isEmpty())
            id = DecodeUdevString(QString::fromUtf8(properties->value("ID_FS_UUID_ENC")));
        if (!id.isEmpty())
            return id;
    }
    std::optional<QString> id = LinkName(device, linksRoot + QStringLiteral("/by-uuid"));
    if (id && id->isEmpty())
        return std::nullopt;
    return id;
}

} // namespace platform
