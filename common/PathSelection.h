#pragma once
// Which paths the folder browser lets the user confirm.

#include "platform/VolumeInfo.h"

#include <QString>

// True when the browser refuses the path.
//
// Folder mode (mode 0): the path must be an absolute, existing folder (a symbolic link counts
// as its target); on a removable, network or optical volume the medium must answer.
// Removable-drive mode (any other mode): the path must be an existing folder on a removable
// volume that answers and is not on the system disk.
bool IsRejectedSelection(const QString& path, int mode,
                         const platform::IVolumeInfo& volumes = platform::SystemVolumeInfo());

// The removable-drive rule alone.
bool IsRejectedRemovable(const QString& path, const platform::IVolumeInfo& volumes = platform::SystemVolumeInfo());

// The target of a symbolic link whose target exists; the path itself otherwise.
QString ResolveShortcut(const QString& path);
