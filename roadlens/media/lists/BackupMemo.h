#pragma once
// What a backup keeps beside its recording for the file list's memo mode: the memo (.txt) and
// its settings file (.ini) with the privacy mask under [GUI] MOSAIC.

#include <QString>
#include <array>
#include <cstdint>

// The memo path with its extension "txt" (any case) replaced by "ini" in the same case; other
// occurrences of "txt" in the path stay. Empty when the path does not end in ".txt".
QString MemoSettingsPath(const QString& memoPath);

// Zeroes the mask, then reads [GUI] MOSAIC of the settings file into it as a 1024-byte
// structure; a missing file or key, or a damaged value, leaves it zeroed. True when read.
bool LoadBackupMask(const QString& settingsPath, std::array<uint8_t, 1024>& mask);
