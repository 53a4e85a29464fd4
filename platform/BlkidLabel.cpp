#include "BlkidLabel.h"

#include <QFile>
#include <blkid/blkid.h>

namespace platform {

std::optional<QString> ReadBlkidLabel(const QString& device)
{
    blkid_probe probe = blkid_new_probe_from_filename(QFile::encodeName(device).constData());
    if (!probe)
        return std::nullopt;
    blkid_probe_enable_superblocks(probe, 1);
    blkid_probe_set_superblocks_flags(probe, BLKID_SUBLKS_LABEL | BLKID_SUBLKS_TYPE);
    std::optional<QString> label;
    if (blkid_do_safeprobe(probe) == 0) {
        const char* value = nullptr;
        size_t length = 0;
        label = blkid_probe_lookup_value(probe, "LABEL", &value, &length) == 0 && value
                    ? QString::fromUtf8(value)
                    : QString();
    }
    blkid_free_probe(probe);
    return label;
}

} // namespace platform
