/*
 * Maps speed-menu rows to speeds and speeds back to button labels.
 */
#include "PlaybackSpeeds.h"

#include <array>

float SpeedForRow(int row)
{
    static constexpr std::array<float, 8> kSpeeds{32, 16, 8, 4, 2, 1, 0.5f, 0.1f};
    return row >= 0 && row < int(kSpeeds.size()) ? kSpeeds[size_t(row)] : 1.0f;
}

QString SpeedText(float speed)
{
    // This is an exact float comparison. Any value just off 0.5 falls through to the checks below.
    if (speed == 0.5f)
        return QStringLiteral("x 0.5");
    if (speed < 0.5f)
        return QStringLiteral("x 0.1");
    // The whole part is truncated: 2.5 shows "x 2", while 3 or 64 show "x 1".
    switch (int(speed)) {
    case 2:
    case 4:
    case 8:
    case 16:
    case 32:
        return QStringLiteral("x %1").arg(int(speed));
    default:
        return QStringLiteral("x 1");
    }
}
