/*
 * Finds the mounted removable volumes labelled as recorder cards and turns each into a button text
 * with its mount point, label, free and total size, and a master mark. The volumes are taken in
 * mount-point order, and cards past the limit are dropped. When a list for them is given, volumes
 * whose label cannot be read are reported there with the reason. The master mark comes from a
 * config/master.ini file found regardless of case.
 */
#include "RecorderCards.h"

#include <QDir>
#include <algorithm>
#include <cmath>

namespace {

const QString kCardLabel = QStringLiteral("VUDAR");

// The entry of `folder` named `name` without regard to case; empty when there is none.
QString FindEntry(const QString& folder, const QString& name, QDir::Filters filters)
{
    // Hidden and system entries are included so a name on such a card is still found.
    const QStringList entries = QDir(folder).entryList(filters | QDir::Hidden | QDir::System);
    for (const QString& entry : entries) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return QDir(folder).filePath(entry);
    }
    return {};
}

float HundredthsDown(quint64 bytes)
{
    // Gibibytes floored to two decimals: 16,000,000,000 bytes is 14.9012 GiB, which becomes 14.90.
    return float(std::floor(double(bytes) / double(1u << 30) * 100.0) / 100.0);
}

} // namespace

bool IsMasterCard(const QString& root)
{
    const QString config = FindEntry(root, QStringLiteral("config"), QDir::Dirs | QDir::NoDotAndDotDot);
    return !config.isEmpty() && !FindEntry(config, QStringLiteral("master.ini"), QDir::Files).isEmpty();
}

bool GetDiskSizeGB(const platform::IVolumeInfo& volumes, const QString& root, float& freeGB, float& totalGB)
{
    QString mountPoint = root;
    // A trailing separator is dropped except on the root itself: a card root ending in a slash
    // goes back to its mount point, while a lone slash stays.
    if (mountPoint.size() > 1 && mountPoint.endsWith(QLatin1Char('/')))
        mountPoint.chop(1);
    const auto space = volumes.Space(mountPoint);
    // On failure the out values are left as they were.
    if (!space)
        return false;
    freeGB = HundredthsDown(space->freeBytes);
    totalGB = HundredthsDown(space->totalBytes);
    return true;
}

QString RecorderCardText(const QString& mountPoint, const QString& label, bool hasSize, float freeGB, float totalGB,
                         bool master)
{
    const QString free = hasSize ? QString::asprintf("%2.2f", double(freeGB)) : QStringLiteral("--");
    const QString total = hasSize ? QString::asprintf("%2.2f", double(totalGB)) : QStringLiteral("--");
    // Any other card ends in a plain space where the master's star stands: a blank-looking
    // letter (U+3164) would need a Korean font and show as a missing glyph without one.
    const QChar mark = master ? QChar(0x2605) : QChar(u' ');
    return QStringLiteral("%1  %2 (%3GB/%4GB) %5").arg(mountPoint, label, free, total, QString(mark));
}

std::vector<RecorderCard> FindRecorderCards(const platform::IVolumeInfo& volumes, int limit,
                                            std::vector<UnidentifiedVolume>* unidentified)
{
    std::vector<platform::MountInfo> mounts = volumes.Mounts();
    std::sort(mounts.begin(), mounts.end(),
              [](const platform::MountInfo& a, const platform::MountInfo& b) { return a.mountPoint < b.mountPoint; });
    std::vector<RecorderCard> cards;
    for (const platform::MountInfo& mount : mounts) {
        // Stops early only when no unidentified list is wanted; with one, every mount is still
        // examined so each unreadable label is reported.
        if (int(cards.size()) >= limit && !unidentified)
            break;
        if (!mount.removable || !volumes.IsQueryable(mount))
            continue;
        const auto label = volumes.Label(mount);
        if (!label) {
            if (unidentified)
                unidentified->push_back({mount.mountPoint, mount.device, volumes.WhyNoLabel(mount)});
            continue;
        }
        // The label must match exactly, case included; once the limit is reached, labelled cards
        // are skipped but the scan goes on.
        if (*label != kCardLabel || int(cards.size()) >= limit)
            continue;
        RecorderCard card;
        card.mount = mount;
        card.identity = platform::VolumeIdentityOf(volumes, mount);
        card.root = mount.mountPoint.endsWith(QLatin1Char('/')) ? mount.mountPoint : mount.mountPoint + QLatin1Char('/');
        card.master = IsMasterCard(card.root);
        float freeGB = 0, totalGB = 0;
        const bool hasSize = GetDiskSizeGB(volumes, card.root, freeGB, totalGB);
        card.text = RecorderCardText(mount.mountPoint, *label, hasSize, freeGB, totalGB, card.master);
        cards.push_back(card);
    }
    return cards;
}
