#include "BlkidLabel.h"

#include <QFile>
#include <blkid/blkid.h>

namespace platform {

namespace {

// The superblock value `name` of the file system on `device`: empty when the file system has
// none, nothing when the device cannot be read or holds no known file system.
std::optional<QString> ProbeValue(const QString& device, const char* name, int flags)
{
    blkid_probe probe = blkid_new_probe_from_filename(QFile::encodeName(device).constData());
    if (!probe)
        return std::nullopt;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, flags | BLKID_SUBLKS_TYPE);
    std::optional<QString> result;
    if (blkid_do_safeprobe(probe) == 0) {
        const char* value = nullptr;
        size_t length = 0;
        result = blkid_probe_lookup_value(probe, name, &value, &length) == 0 && value ? QString::fromUtf8(value)
                                                                                      : QString();
    }
    blkid_free_probe(probe);
    return result;
}

} // namespace

std::optional<QString> ReadBlkidLabel(const QString& device)
{
    return ProbeValue(device, "LABEL", BLKID_SUBLKS_LABEL);
}

std::optional<QString> ReadBlkidFileSystemId(const QString& device)
{
    const std::optional<QString> id = ProbeValue(device, "UUID", BLKID_SUBLKS_UUID);
    if (!id || id->isEmpty())
        return std::nullopt;
    return id;
}

std::optional<QString> ReadBlkidFileSystemType(const QString& device)
{
    const std::optional<QString> type = ProbeValue(device, "TYPE", 0);
    if (!type || type->isEmpty())
        return std::nullopt;
    return type;
}

} // namespace platform
