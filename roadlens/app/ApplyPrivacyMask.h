#pragma once
// The privacy mask on a shown, still or printed picture: always on a copy or on the surface
// drawn, never on the picture record.

#include "QV_PrivacyMask.h"

#include <QImage>
#include <QRect>
#include <cstdint>

// Pixelates the set cells of the mask on a B,G,R picture; on a mirrored picture each cell
// at its mirrored place.
void ApplyPrivacyMask(uint8_t* picture, int width, int height, const QV_PrivacyMask& mask, bool mirrored);

// The same cells over the picture as `surface` (32-bit) already shows it scaled into `dest`:
// `picture` is the B,G,R picture of width x height shown there, and each of its blocks that
// ApplyPrivacyMask would fill covers its whole place on the surface. Every surface pixel outside
// the cells stays as the scaler drew it.
void CoverPrivacyMask(QImage& surface, const QRect& dest, const uint8_t* picture, int width, int height,
                      const QV_PrivacyMask& mask, bool mirrored);
