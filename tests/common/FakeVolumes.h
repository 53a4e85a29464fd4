#pragma once
// Volumes as a test describes them: each mount holds the paths under its mount point; the
// longest mount point that holds a path wins.

#include "platform/VolumeInfo.h"

#include <QMap>
#include <QSet>
#include <QStringList>
#include <vector>

class FakeVolumes : public platform::IVolumeInfo {
public:
    std::vector<platform::MountInfo> mounts;
    QSet<QString> silent;  // mount points whose medium does not answer
    QMap<QString, QString> labels;               // by mount point; none: the label cannot be read
    QMap<QString, platform::LabelFault> labelFaults; // by mount point: why its label cannot be read
    QMap<QString, platform::VolumeSpace> spaces; // by mount point; none: the size cannot be read
    mutable QStringList ejected;                 // mount points asked to eject, in order
    QMap<QString, quint64> deviceBytes;          // by device; none: the size cannot be read
    QMap<QString, QString> fileSystemIds;        // by device; none: the identity cannot be read
    QMap<QString, QStringList> otherPartitions;  // by device: the other partitions of its disk
    QSet<QString> busy;                          // mount points whose file system is in use
    bool noUDisks = false;                       // ejecting finds no udisks2 on the bus

    platform::MountInfo& Add(const QString& mountPoint)
    {
        platform::MountInfo m;
        m.mountPoint = mountPoint;
        mounts.push_back(m);
        return mounts.back();
    }

    std::optional<platform::MountInfo> MountOf(const QString& path) const override
    {
        std::optional<platform::MountInfo> best;
        for (const platform::MountInfo& m : mounts) {
            const bool holds = m.mountPoint == QLatin1String("/") ? path.startsWith(QLatin1Char('/'))
                                                                  : path == m.mountPoint
                                                                        || path.startsWith(m.mountPoint + QLatin1Char('/'));
            if (holds && (!best || m.mountPoint.size() > best->mountPoint.size()))
                best = m;
        }
        return best;
    }

    bool IsQueryable(const platform::MountInfo& mount) const override { return !silent.contains(mount.mountPoint); }

    std::vector<platform::MountInfo> Mounts() const override { return mounts; }

    std::optional<QString> Label(const platform::MountInfo& mount) const override
    {
        return labels.contains(mount.mountPoint) ? std::optional<QString>(labels[mount.mountPoint]) : std::nullopt;
    }

    platform::LabelFault WhyNoLabel(const platform::MountInfo& mount) const override
    {
        return labelFaults.value(mount.mountPoint, platform::LabelFault::Unknown);
    }

    std::optional<platform::VolumeSpace> Space(const QString& mountPoint) const override
    {
        return spaces.contains(mountPoint) ? std::optional<platform::VolumeSpace>(spaces[mountPoint]) : std::nullopt;
    }

    std::optional<quint64> DeviceBytes(const QString& device) const override
    {
        return deviceBytes.contains(device) ? std::optional<quint64>(deviceBytes[device]) : std::nullopt;
    }

    std::optional<QString> FileSystemId(const QString& device) const override
    {
        return fileSystemIds.contains(device) ? std::optional<QString>(fileSystemIds[device]) : std::nullopt;
    }

    FileSystemIdReader FileSystemIdRead() const override
    {
        return [ids = fileSystemIds](const QString& device) { return ids.contains(device) ? std::optional<QString>(ids[device]) : std::nullopt; };
    }

    QStringList OtherPartitions(const QString& device) const override { return otherPartitions.value(device); }

    platform::VolumeResult Eject(const QString& mountPoint) const override
    {
        ejected << mountPoint;
        if (noUDisks)
            return {false, QStringLiteral("udisks2 is not available on the system bus"), true};
        if (busy.contains(mountPoint))
            return {false, QStringLiteral("target is busy")};
        return {true, QString()};
    }

    // A removable volume with a label and a size.
    platform::MountInfo& AddCard(const QString& mountPoint, const QString& label, quint64 freeBytes = 1 << 30,
                                 quint64 totalBytes = quint64(8) << 30)
    {
        platform::MountInfo& m = Add(mountPoint);
        m.removable = true;
        m.device = QStringLiteral("/dev/card%1").arg(mounts.size());
        labels[mountPoint] = label;
        spaces[mountPoint] = {freeBytes, totalBytes};
        return m;
    }
};
