#pragma once
// The privacy mask a backup keeps beside its recording: an .ini whose name starts with the
// recording's base name, holding [GUI] MOSAIC (8 cameras x 32 rows x one 32-bit word).

#include <QString>
#include <array>
#include <cstdint>

// Looks for files in the recording's folder named like the recording up to its last "." and
// ending in ".ini" (extension in any case). The last of them in name order is read: the mask
// is zeroed and [GUI] MOSAIC read into it (a damaged value, or a file too large to read,
// leaves it zero). True when any such file exists.
bool LoadCompanionMask(const QString& recordingPath, std::array<uint8_t, 1024>& mask);
