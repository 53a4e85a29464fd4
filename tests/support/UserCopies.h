#pragma once
// Names users give their own copies of the files the program writes, and names that only look
// like the program's temporaries: no clean-up of temporaries may take any of them.

#include "TestEnv.h"

#include <QFile>
#include <QStringList>

namespace testenv {

inline QStringList UserCopyNames()
{
    return {
        // Copies of the card's configuration.
        "setting.ini.backup", "setting.ini.before", "setting.ini.orig12", "setting.ini.abc123", ".setting.ini.abc123",
        ".setting.ini.abc123.def456", ".time.ini.q1W2e3", "SETTING.INI.Ab12Cd", ".notes.ini.keep",
        // Hidden movies and copies of backups.
        ".holiday-summer.mp4", ".trip-abc123.mp4", "clip-a1B2c3.mp4", ".clip.mp4", ".video.mdt.part",
        ".0000000001_20240310_085930_001.mdt.part", ".0000000001_20240310_085930_001@V@D.txt.part", ".notes.part",
        // Near the program's form, but not it.
        "setting.ini.~rltmp-Ab12Cd.tmp", ".setting.ini.~rltmp-Ab12C.tmp", ".setting.ini.~rltmp-Ab12Cde.tmp",
        ".setting.ini.~rltmp-Ab_2Cd.tmp", ".setting.ini.~rltmp-Ab12Cd.tmp.keep", ".setting.ini.~RLTMP-Ab12Cd.tmp",
        ".setting.ini.~rltmp-Ab12Cd.TMP", ".~rltmp-Ab12Cd.tmp", "..~rltmp-Ab12Cd.tmp", ".setting.ini~rltmp-Ab12Cd.tmp",
    };
}

// Each name of UserCopyNames in `folder`, holding its own name.
inline bool WriteUserCopies(const QString& folder)
{
    for (const QString& name : UserCopyNames()) {
        if (!WriteAll(folder + QLatin1Char('/') + name, name.toUtf8()))
            return false;
    }
    return true;
}

// The names of UserCopyNames that are no longer in `folder` as WriteUserCopies wrote them.
inline QStringList LostUserCopies(const QString& folder)
{
    QStringList lost;
    for (const QString& name : UserCopyNames()) {
        if (ReadAll(folder + QLatin1Char('/') + name) != name.toUtf8())
            lost << name;
    }
    return lost;
}

} // namespace testenv
