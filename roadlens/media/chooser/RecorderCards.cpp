#include "RecorderCards.h"

#include <QFileInfo>
#include <algorithm>

namespace {

const QString kCardLabel = QStringLiteral("VUDAR");

// Cut, not rounded, as the recorder's own tools show sizes; integer arithmetic so that no
// figure lands one hundredth low.
float HundredthsOfGB(quint64 bytes)
{
    constexpr quint64 kGB = quint64(1) << 30;
    const quint64 hundredths = bytes / kGB * 100 + bytes % kGB * 100 / kGB;
    return float(double(hundredths) / 100.0);
}

} // namespace

std::vector<RecorderCard> FindRecorderCards(const platform::IVolumeInfo& volumes,
                                            std::vector<UnidentifiedVolume>* unidentified)
{
    // Of mounts on one mount point only the last is visible; a device mounted twice is one card.
    std::vector<platform::MountInfo> mounts;
    for (const platform::MountInfo& m : volumes.Mounts()) {
        const auto same = std::find_if(mounts.begin(), mounts.end(),
                                       [&](const platform::MountInfo& o) { return o.mountPoint == m.mountPoint; });
        if (same != mounts.end())
            *same = m;
        else
            mounts.push_back(m);
    }
    std::sort(mounts.begin(), mounts.end(),
              [](const platform::MountInfo& a, const platform::MountInfo& b) { return a.mountPoint < b.mountPoint; });

    std::vector<RecorderCard> cards;
    QStringList devices;
    for (const platform::MountInfo& m : mounts) {
        if (int(cards.size()) >= kMaxRecorderCards && !unidentified)
            break;
        // The disk the system runs from is never offered, whatever it is called.
        if (!m.removable || m.systemDisk || m.network || (!m.device.isEmpty() && devices.contains(m.device)))
            continue;
        const std::optional<QString> label = volumes.Label(m);
        if (!label) {
            // A medium that does not answer could not be opened by its folder either.
            if (unidentified && volumes.IsQueryable(m)) {
                unidentified->push_back({m.mountPoint, m.device, volumes.WhyNoLabel(m)});
                devices << m.device;
            }
            continue;
        }
        if (*label != kCardLabel || int(cards.size()) >= kMaxRecorderCards)
            continue;
        RecorderCard card;
        card.mountPoint = m.mountPoint;
        card.label = *label;
        card.master = QFileInfo(m.mountPoint + QStringLiteral("/config/master.ini")).isFile();
        card.sizeKnown = GetDiskSizeGB(m.mountPoint, card.freeGB, card.totalGB, volumes);
        devices << m.device;
        cards.push_back(card);
    }
    return cards;
}

bool GetDiskSizeGB(const QString& root, float& freeGB, float& totalGB, const platform::IVolumeInfo& volumes)
{
    const std::optional<platform::VolumeSpace> space = volumes.Space(root);
    freeGB = space ? HundredthsOfGB(space->freeBytes) : 0.0f;
    totalGB = space ? HundredthsOfGB(space->totalBytes) : 0.0f;
    return space.has_value();
}

QString CardEntryText(const RecorderCard& card, bool masterMark)
{
    const QString sizes = card.sizeKnown ? QString::asprintf("%2.2fGB/%2.2fGB", double(card.freeGB), double(card.totalGB))
                                         : QStringLiteral("--GB/--GB");
    QString text = QStringLiteral("%1 - %2 (%3)").arg(card.mountPoint, card.label, sizes);
    if (masterMark)
        text += card.master ? QStringLiteral(" \u2605") : QStringLiteral(" ");
    return text;
}
