#pragma once
// The on-screen text of a video pane as a list of items: the camera title with the resolution
// label, picture count, sensor values, speed, event phase and events, adjustments and time.

#include "roadlens/store/QV_FrameIdx.h"

#include <QString>
#include <utility>
#include <vector>

// " - FHD", " - D1" ... by the picture size; empty for other sizes.
QString ResolutionLabel(int width, int height);

// Texts the overlay needs from the language file.
struct PaneTexts {
    QString kmph = QStringLiteral("KMPH"), mph = QStringLiteral("MPH");
    QString brightness = QStringLiteral("BRIGHTNESS"), contrast = QStringLiteral("CONTRAST");
    // Event names, each ending in ", ", in the order of EventListText.
    QString panic, park, contDrive, turn, turnLeft, turnRight, accel, brake, shock, alarm, signal, speedOver,
        speedOver2;
    // Loads every text through the language file (key as default).
    static PaneTexts Load();
};

QString EventListText(quint16 flags, int deviceType, const PaneTexts& texts);
QString SpeedText(const QV_FrameHeader& header, int speedDisplay, int useMile, const PaneTexts& texts);

struct OverlayItem {
    enum Font { A, B };
    QString text;
    int x = 0, y = 0; // baseline point
    bool right = false;
    Font font = B;
    bool operator==(const OverlayItem&) const = default;
};

struct OverlayInput {
    QV_FrameIdx entry;
    int channelTotal = 0;
    QString cameraTitle;
    QString resolutionLabel;
    bool debug = false;
    int destWidth = 0, destHeight = 0; // shown picture size, for the debug line
    qint64 clockMs = 0;                // playback clock, for the debug line
    int zoomFactor = 1;
    int brightness = 0, contrast = 0;
    bool brightnessShown = false, contrastShown = false;
    int speedDisplay = 0, useMile = 0;
    // Right edges of the sensor value columns (see SensorColumns).
    int valueRight = 60, secondRight = 104;
};

// Right edges of the two sensor value columns: 60 and 104 when the font leaves room there,
// else as far right as the widest label ("X :") and value ("-0.000") need so neither covers
// the other.
std::pair<int, int> SensorColumns(int labelWidth, int valueWidth);

// The on-screen text of one pass, in drawing order, for a client area of W x H.
std::vector<OverlayItem> BuildOverlayItems(const OverlayInput& in, const PaneTexts& texts, int clientWidth,
                                           int clientHeight);
