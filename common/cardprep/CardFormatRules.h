#pragma once
// How a card is prepared for the recorder, decided from its size: the file system, the
// cluster size and the way (format, or for big cards emptying and relabelling), and the
// mkfs.fat argument vector where the program formats the device itself.

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace sdcard {

inline constexpr quint64 kMiB = quint64(1) << 20;
inline constexpr quint64 kMinCardMB = 3000;    // smaller cards are not supported
inline constexpr quint64 kBigCardMB = 56300;   // larger cards are emptied, not formatted
inline constexpr int kClusterBytes = 32768;
inline constexpr const char* kCardLabel = "VUDAR";

enum class CardFs { Fat16, Fat32 };
enum class CardWay { FullFormat, QuickFormat, EmptyBigCard };

struct CardFormatPlan {
    CardFs fs = CardFs::Fat32;
    CardWay way = CardWay::FullFormat;
};

// Whether a card of `totalBytes` is too small for the recorder; an unreadable size passes.
bool IsCardTooSmall(std::optional<quint64> totalBytes);

// FAT16 only where it can hold the card with 32 KiB clusters (its cluster count stays within
// FAT16's limit); otherwise FAT32. An unreadable size gives FAT32 and a format. Without
// `emptyBigCards` (Roadlens's older dialog) big cards are formatted like any other.
CardFormatPlan PlanCardFormat(std::optional<quint64> totalBytes, bool quick, bool emptyBigCards = true);

// mkfs.fat's arguments for the plan on `device`, with 32 KiB clusters for a device of
// `sectorBytes` logical sectors, and the volume serial `serial` where one is given. Nothing
// goes through a shell.
QStringList MkfsFatArguments(CardFs fs, const QString& device, int sectorBytes = 512,
                             std::optional<quint32> serial = std::nullopt);

// The volume serial of a new file system on a card whose identity is `oldId` (as blkid tells
// it, "1A2B-3C4D"; nothing when it could not be read): random, never 0 and never the old one,
// so that the formatted card can be told from whatever else is in the reader after the format.
// `random` gives 32 random bits; empty: the system's generator.
quint32 ChooseVolumeSerial(const std::optional<QString>& oldId, const std::function<quint32()>& random = {});
// A FAT volume serial as blkid and udisks2 tell it: "1A2B-3C4D".
QString VolumeSerialText(quint32 serial);

// The path of mkfs.fat, fatlabel and the like, which live in /usr/sbin (not on an ordinary
// user's path on Debian); the bare name when none is found.
QString SystemProgram(const QString& name);

} // namespace sdcard
