#pragma once
// Volumes as a test describes them: each mount holds the paths under its mount point; the
// longest mount point that holds a path wins.

#include "platform/VolumeInfo.h"

#include <QSet>
#include <vector>

class FakeVolumes : public platform::IVolumeInfo {
public:
    std::vector<platform::MountInfo> mounts;
    QSet<QString> silent;  // mount points whose medium does not answer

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
};
