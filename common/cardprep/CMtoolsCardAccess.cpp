#include "CMtoolsCardAccess.h"

#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

namespace sdcard {

namespace {

// Characters no FAT name holds; mtools would change them or read them as separators.
bool FatCannotHold(const QString& name)
{
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || QStringView(u"\"*/:<>?\\|").contains(c))
            return true;
    }
    return false;
}

// The parts of `cardPath`, or none when one of them cannot be addressed on the card.
std::optional<QStringList> CardParts(const QString& cardPath)
{
    const QStringList parts = cardPath.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return std::nullopt;
    for (const QString& part : parts) {
        if (part == QLatin1String(".") || part == QLatin1String("..") || FatCannotHold(part))
            return std::nullopt;
    }
    return parts;
}

// The "::/..." argument for mtools; `literalLast`: the last part is a name to create, which
// mtools takes as it stands, not as a pattern.
QString MtoolsPath(const QStringList& parts, bool literalLast)
{
    QString path = QStringLiteral("::");
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString part = parts[i];
        // '[' opens a character class in mtools' patterns; "[[]" matches it alone.
        if (!(literalLast && i == parts.size() - 1))
            part.replace(QLatin1Char('['), QStringLiteral("[[]"));
        path += QLatin1Char('/') + part;
    }
    return path;
}

} // namespace

CMtoolsCardAccess::CMtoolsCardAccess(const QString& image) : m_image(QFileInfo(image).absoluteFilePath()) {}

bool CMtoolsCardAccess::Run(const QString& program, QStringList args) const
{
    // "image@@offset" would be read as a partition of the image.
    if (m_image.contains(QLatin1String("@@")))
        return false;
    args.prepend(m_image);
    args.prepend(QStringLiteral("-i"));
    const platform::ProcessResult r = platform::RunProcessAndWait(program, args);
    return r.started && !r.crashed && r.exitCode == 0;
}

bool CMtoolsCardAccess::Exists(const QString& cardPath) const
{
    const std::optional<QStringList> parts = CardParts(cardPath);
    return parts && Run(QStringLiteral("mattrib"), {MtoolsPath(*parts, false)});
}

bool CMtoolsCardAccess::MakeFolder(const QString& cardPath)
{
    const std::optional<QStringList> parts = CardParts(cardPath);
    if (!parts)
        return false;
    for (qsizetype n = 1; n <= parts->size(); ++n) {
        const QStringList upTo = parts->mid(0, n);
        if (!Exists(upTo.join(QLatin1Char('/'))) && !Run(QStringLiteral("mmd"), {MtoolsPath(upTo, true)}))
            return false;
    }
    return true;
}

bool CMtoolsCardAccess::CopyFromCard(const QString& cardPath, const QString& localPath)
{
    const std::optional<QStringList> parts = CardParts(cardPath);
    if (!parts)
        return false;
    // Into a private folder beside the target, then renamed over it: a failed copy leaves
    // the old file whole, and a folder on the card (which mcopy copies whole) is refused.
    const QFileInfo target(localPath);
    QTemporaryDir scratch(target.absolutePath() + QStringLiteral("/.cardcopy-XXXXXX"));
    if (!scratch.isValid())
        return false;
    const QString copy = scratch.filePath(QStringLiteral("file"));
    if (!Run(QStringLiteral("mcopy"), {MtoolsPath(*parts, false), copy}) || !QFileInfo(copy).isFile())
        return false;
    return std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) == 0;
}

bool CMtoolsCardAccess::CopyToCard(const QString& localPath, const QString& cardPath)
{
    const std::optional<QStringList> parts = CardParts(cardPath);
    const QFileInfo source(localPath);
    if (!parts || !source.isFile())
        return false;
    // An absolute path never starts with '-' nor reads as a drive letter; "-D o" overwrites.
    return Run(QStringLiteral("mcopy"), {QStringLiteral("-D"), QStringLiteral("o"), source.absoluteFilePath(),
                                         MtoolsPath(*parts, true)});
}

} // namespace sdcard
