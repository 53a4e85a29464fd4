#pragma once
// The privacy mask on a shown picture: the pane pixelates a copy, never the picture record.

#include "QV_PrivacyMask.h"

#include <cstdint>

// Pixelates the set cells of the mask on a B,G,R picture; on a mirrored picture each cell
// at its mirrored place.
void ApplyPrivacyMask(uint8_t* picture, int width, int height, const QV_PrivacyMask& mask, bool mirrored);
