#pragma once
// The arithmetic of a video pane, kept apart from the window: resolution labels, letterbox
// and zoom geometry, the on-screen text as a list of items, the privacy-mask cells, the pane
// order of the panel, dropped-file classification and output names.

#include "QV_FrameIdx.h"
#include "QV_PrivacyMask.h"

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

// Display ratio modes of the pane panel.
enum PaneRatioMode { kRatioOriginal = 0, kRatioTv = 1, kRatioFit = 2 };

// " - FHD", " - D1" ... by the picture size; empty for other sizes.
QString ResolutionLabel(int width, int height);

struct PaneRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const PaneRect&) const = default;
};

// Where the picture lies in a client area in "Original" (0) and "TV(4:3)" (1) modes: pictures
// recorded at half height are shown at twice their height, mode 1 forces 4:3.
PaneRect GetLetterboxRect(int clientWidth, int clientHeight, int pictureWidth, int pictureHeight, int ratioMode);

// Zoom state of a pane; the destination keeps the bottom-up form (y at the bottom edge,
// negative height) that ScreenRect turns into a plain rectangle.
struct PaneZoom {
    int factor = 1, previous = 0, menuX = 0, menuY = 0, left = 0, top = 0, clampX = 0, clampY = 0;
    int destX = 0, destY = 0, destWidth = 0, destHeight = 0;
    std::array<int, 12> ToArray() const
    {
        return {factor, previous, menuX, menuY, left, top, clampX, clampY, destX, destY, destWidth, destHeight};
    }
    PaneRect ScreenRect() const { return {destX, destY + destHeight, destWidth, -destHeight}; }
    void Reset() { *this = PaneZoom(); }
    bool operator==(const PaneZoom&) const = default;
};

// Whether a zoom to `factor` opened at the zoom's menu point may happen.
bool CanZoom(const PaneZoom& zoom, int factor, bool noPicture, int ratioMode, int clientWidth, int clientHeight,
             const PaneRect& letterbox);
// Moves the menu point to the centre at the new factor (zoom.factor and zoom.previous set by
// the caller) and clamps the picture so no empty margin shows.
void ComputeZoomRect(PaneZoom& zoom, int ratioMode, int clientWidth, int clientHeight, const PaneRect& letterbox);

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

// Pixelates the set cells of the mask on a B,G,R picture; on a mirrored picture each cell
// at its mirrored place.
void ApplyPrivacyMask(uint8_t* picture, int width, int height, const QV_PrivacyMask& mask, bool mirrored);

// Display positions of the panes of channels 0..8 (POSCHANNEL): the stored values when they
// use each of 0..8 once, else the identity order.
std::array<int, 9> PanePositions(const std::array<int, 9>& stored);

// Dropped paths sorted into the recordings to open (".mdt" paths) and whether an unsupported
// file was among them.
struct DropResult {
    QStringList queued;
    bool unsupported = false;
};
DropResult ClassifyDroppedFiles(const QStringList& paths, const std::function<bool(const QString&)>& exists);

// "<folder>/<yyyyMMdd_hhmmss><suffix><ext>", made unique with " (2)", " (3)" ... before the
// extension when the name is taken.
QString UniqueOutputPath(const QString& folder, const QDateTime& when, const QString& suffix, const QString& ext);
// The file of split `part` of a screen recording: "x_rec.avi" -> "x_rec-1.avi".
QString SplitRecordingName(const QString& first, int part);
