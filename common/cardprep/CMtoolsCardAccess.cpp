#include "CMtoolsCardAccess.h"

#include "common/core/FailureText.h"
#include "platform/Process.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <cerrno>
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
    if (parts.isEmpty())
        return QStringLiteral("::/");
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

// What mtools said of its failure, its lines joined; how it ended where it said nothing.
QString MtoolsWords(const platform::ProcessResult& r)
{
    const QString said = r.errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral("; "));
    return said.isEmpty() ? r.error : said;
}

// mtools' own "not found" (`File "::/config/x.ini" not found`), given for a missing file and for a
// missing folder on its way alike. Any other failure (the image cannot be opened or read) is no
// answer about the file.
bool MtoolsNotFound(const platform::ProcessResult& r)
{
    static const QRegularExpression notFound(QStringLiteral("^(\\S+: )?File \".*\" not found$"));
    if (!r.started || r.crashed || r.exitCode != 1)
        return false;
    const QStringList lines = r.errorOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines.size() == 1 && notFound.match(lines.front().trimmed()).hasMatch();
}

bool Ended(const platform::ProcessResult& r)
{
    return r.started && !r.crashed && r.exitCode == 0;
}

} // namespace

CMtoolsCardAccess::CMtoolsCardAccess(const QString& image) : m_image(QFileInfo(image).absoluteFilePath()) {}

platform::ProcessResult CMtoolsCardAccess::Run(const QString& program, QStringList args) const
{
    // "image@@offset" would be read as a partition of the image.
    if (m_image.contains(QLatin1String("@@"))) {
        platform::ProcessResult refused;
        refused.error = QStringLiteral("%1: an image name with \"@@\" cannot be given to mtools").arg(m_image);
        return refused;
    }
    args.prepend(m_image);
    args.prepend(QStringLiteral("-i"));
    return platform::RunProcessKeepingErrors(program, args);
}

CardPathLook CMtoolsCardAccess::Look(const QString& cardPath) const
{
    const std::optional<QStringList> parts = cardPath.isEmpty() ? QStringList() : CardParts(cardPath);
    if (!parts)
        return {platform::Presence::NotThere, QStringLiteral("a name the card cannot hold")};
    const platform::ProcessResult r = Run(QStringLiteral("mattrib"), {MtoolsPath(*parts, false)});
    if (Ended(r))
        return {platform::Presence::There, {}};
    return {MtoolsNotFound(r) ? platform::Presence::NotThere : platform::Presence::Unreadable, MtoolsWords(r)};
}

bool CMtoolsCardAccess::MakeFolder(const QString& cardPath)
{
    const std::optional<QStringList> parts = CardParts(cardPath);
    if (!parts)
        return false;
    for (qsizetype n = 1; n <= parts->size(); ++n) {
        const QStringList upTo = parts->mid(0, n);
        const platform::Presence there = Look(upTo.join(QLatin1Char('/'))).presence;
        if (there == platform::Presence::Unreadable
            || (there == platform::Presence::NotThere && !Ended(Run(QStringLiteral("mmd"), {MtoolsPath(upTo, true)}))))
            return false;
    }
    return true;
}

bool CMtoolsCardAccess::CopyFromCard(const QString& cardPath, const QString& localPath, CopyFailure* failure)
{
    const auto fail = [failure](bool cardSide, const QString& words) {
        if (failure)
            *failure = {cardSide, words};
        return false;
    };
    const std::optional<QStringList> parts = CardParts(cardPath);
    if (!parts)
        return fail(true, QStringLiteral("a name the card cannot hold"));
    // Into a private folder beside the target, then renamed over it: a failed copy leaves
    // the old file whole, and a folder on the card (which mcopy copies whole) is refused.
    const QFileInfo target(localPath);
    QTemporaryDir scratch(target.absolutePath() + QStringLiteral("/.cardcopy-XXXXXX"));
    if (!scratch.isValid())
        return fail(false, scratch.errorString());
    const QString copy = scratch.filePath(QStringLiteral("file"));
    if (const platform::ProcessResult r = Run(QStringLiteral("mcopy"), {MtoolsPath(*parts, false), copy}); !Ended(r))
        return fail(true, MtoolsWords(r));
    if (!QFileInfo(copy).isFile())
        return fail(true, SystemWords(EISDIR));
    if (std::rename(QFile::encodeName(copy).constData(), QFile::encodeName(target.absoluteFilePath()).constData()) != 0)
        return fail(false, SystemWords(errno));
    return true;
}

bool CMtoolsCardAccess::CopyToCard(const QString& localPath, const QString& cardPath)
{
    const std::optional<QStringList> parts = CardParts(cardPath);
    const QFileInfo source(localPath);
    if (!parts || !source.isFile())
        return false;
    // An absolute path never starts with '-' nor reads as a drive letter; "-D o" overwrites.
    return Ended(Run(QStringLiteral("mcopy"), {QStringLiteral("-D"), QStringLiteral("o"), source.absoluteFilePath(),
                                               MtoolsPath(*parts, true)}));
}

} // namespace sdcard
