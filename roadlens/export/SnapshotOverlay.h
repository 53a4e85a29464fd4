#pragma once
// What a still export draws onto the picture: privacy masks, then the chosen items of the
// frame (the bits of the export overlay mask) as outlined white text. The layout is data
// (SnapshotOverlayTexts), which the drawing follows and tests read.

#include "roadlens/store/QV_FrameIdx.h"

#include <QFont>
#include <QImage>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

class CFontTable;
class CInfoSetting;

// A copy of what the overlay reads of the settings and the opened recording.
struct SnapshotOverlayContext {
    QFont font;
    int useMile = 0;
    int dateFormat = 0;
    int timeFormat = 0;
    std::array<QString, 4> alarmInTitles;
    std::array<QString, 2> alarmOutTitles;
    std::array<QString, 4> signalTitles;
    std::array<std::uint8_t, 1024> mask{};       // the viewer's privacy masks, 8 cameras
    std::array<std::uint8_t, 1024> backupMask{}; // the opened recording's own
    bool backupMaskApplies = false;              // the recording was opened with its mask
    QString vehicleId;
    QString driverId;

    // The face the items are drawn in: its lines fit the 16-pixel rows, and a three-digit speed
    // and its unit the 40 pixels between their right ends.
    static QFont ItemFont(const CFontTable& fonts);

    static SnapshotOverlayContext From(const CInfoSetting& settings, const QFont& font, bool backupMaskApplies,
                                       const QString& vehicleId, const QString& driverId);
};

// One text: (x, y) is the top of its cell at its left end, or at its right end when `right`.
struct SnapshotText {
    QString text;
    int x = 0;
    int y = 0;
    bool right = false;

    bool operator==(const SnapshotText&) const = default;
};

// The texts in drawing order for a picture of width x height.
std::vector<SnapshotText> SnapshotOverlayTexts(std::uint32_t mask, const QV_FrameHeader& record, int width,
                                               int height, const SnapshotOverlayContext& context);

// Pixelates the masked cells of camera `channel` (at their mirrored places on a mirrored
// picture, as the pane shows them) and draws the texts. The picture becomes 32-bit RGB.
void DrawSnapshotOverlay(QImage& picture, int channel, std::uint32_t mask, const QV_FrameIdx& entry, bool mirrored,
                         const SnapshotOverlayContext& context);
