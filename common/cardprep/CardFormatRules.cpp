/*
 * Rules that prepare a card from its byte size: the size check, the plan, mkfs.fat's argument
 * list, the volume serial and its text, and where system programs are found.
 */
#include "CardFormatRules.h"

#include <QRandomGenerator>
#include <QStandardPaths>

namespace sdcard {

namespace {
// FAT16 cannot address more clusters than this.
constexpr quint64 kFat16MaxClusters = 65524;
} // namespace

bool IsCardTooSmall(std::optional<quint64> totalBytes)
{
    // Counts whole MiB, rounded down: 3,145,727,999 bytes give 2999 and count as too small.
    return totalBytes && *totalBytes / kMiB < kMinCardMB;
}

CardFormatPlan PlanCardFormat(std::optional<quint64> totalBytes, bool quick, bool emptyBigCards)
{
    CardFormatPlan plan;
    if (!totalBytes) {
        plan.way = quick ? CardWay::QuickFormat : CardWay::FullFormat;
        return plan;
    }
    const quint64 mb = *totalBytes / kMiB;
    // Integer division: up to 2,147,123,199 bytes still count 65524 clusters and give FAT16.
    plan.fs = *totalBytes / kClusterBytes <= kFat16MaxClusters ? CardFs::Fat16 : CardFs::Fat32;
    // A card of 64,000,000,000 bytes is 61035 MiB, above kBigCardMB, so it is emptied rather than
    // formatted.
    if (emptyBigCards && mb > kBigCardMB)
        plan.way = CardWay::EmptyBigCard;
    else
        plan.way = quick ? CardWay::QuickFormat : CardWay::FullFormat;
    return plan;
}

QStringList MkfsFatArguments(CardFs fs, const QString& device, int sectorBytes, std::optional<quint32> serial)
{
    // A sector size that is not positive or exceeds the cluster size falls back to 512. -s takes
    // sectors per cluster: 64 for 512-byte sectors, 8 for 4096-byte ones.
    if (sectorBytes <= 0 || sectorBytes > kClusterBytes)
        sectorBytes = 512;
    QStringList args{QStringLiteral("-F"), fs == CardFs::Fat16 ? QStringLiteral("16") : QStringLiteral("32"),
                     QStringLiteral("-s"), QString::number(kClusterBytes / sectorBytes),
                     QStringLiteral("-n"), QLatin1String(kCardLabel)};
    if (serial)
        args << QStringLiteral("-i") << VolumeSerialText(*serial).remove(QLatin1Char('-'));
    args << device;
    return args;
}

quint32 ChooseVolumeSerial(const std::optional<QString>& oldId, const std::function<quint32()>& random)
{
    const auto next = [&random] { return random ? random() : QRandomGenerator::system()->generate(); };
    for (;;) {
        const quint32 serial = next();
        // Zero is drawn again, and so is a serial whose text matches the old id in any letter
        // case.
        if (serial != 0 && (!oldId || VolumeSerialText(serial).compare(*oldId, Qt::CaseInsensitive) != 0))
            return serial;
    }
}

QString VolumeSerialText(quint32 serial)
{
    // Eight upper-case hex digits, zero-padded: 0xAB12CD gives "00AB-12CD".
    const QString hex = QStringLiteral("%1").arg(serial, 8, 16, QLatin1Char('0')).toUpper();
    return hex.left(4) + QLatin1Char('-') + hex.mid(4);
}

QString SystemProgram(const QString& name)
{
    // The sbin folders are searched before PATH; the bare name is left for the process runner to
    // look up.
    QString program = QStandardPaths::findExecutable(name, {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin")});
    if (program.isEmpty())
        program = QStandardPaths::findExecutable(name);
    return program.isEmpty() ? name : program;
}

} // namespace sdcard
