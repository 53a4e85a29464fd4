#pragma once
// What an MP4 export burns into each picture: identification texts, date and time, G-sensor
// values, position, speeds, engine speed, input names and the privacy mosaic. The layout (which
// text goes where) is kept apart from the drawing: the writer pixelates the cells and lays
// each text's image over the picture itself, and tests read the texts.

#include "common/core/PositionText.h"
#include "roadlens/store/QV_FrameHeader.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QRect>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

class CFontTable;
class CInfoSetting;

// Bits of the overlay mask (the export's check boxes).
enum MovieOverlayBits : std::uint32_t {
    OVERLAY_FIRST_ID = 0x0001,
    OVERLAY_SECOND_ID = 0x0002,
    OVERLAY_TIME = 0x0004,
    OVERLAY_POSITION = 0x0008,
    OVERLAY_GPS_SPEED = 0x0010,
    OVERLAY_HEADING = 0x0020,
    OVERLAY_GSENSOR = 0x0040,
    OVERLAY_PULSE_SPEED = 0x0080,
    OVERLAY_SIGNALS = 0x0100,
    OVERLAY_MASK = 0x0200,
    OVERLAY_RECORDING_MASK = 0x0400,
    OVERLAY_INPUTS = 0x0800,
    OVERLAY_RPM = 0x1000,
};

// What the overlay takes from the settings, the font table and the main frame. A copy, so the
// export thread never reads objects the interface thread may change.
struct MovieOverlaySettings {
    QFont font;      // pictures of up to 720 lines
    QFont largeFont; // taller pictures
    int useMile = 0;
    int dateFormat = 0;
    int timeFormat = 0;
    // Input title slots: alarm inputs 1..4, alarm outputs 1 and 2, signals 1..4.
    std::array<QString, 10> titles;
    std::array<std::uint8_t, 1024> mask{};          // [GUI] MOSAIC: 8 cameras x 32 little-endian row words
    std::array<std::uint8_t, 1024> recordingMask{}; // the opened recording's own mask
    bool recordingMaskApplies = false;              // the main frame's indication for that mask
    // The language's words, taken with the settings: the writer may run where the language
    // file is not known (in the codec module). Empty: looked up when the texts are laid out.
    QString amWord, pmWord;
    CourseTexts courseWords;

    // The font table's status faces (entries 16 and 18) and the settings' values, the opened
    // recording's mask among them; whether that mask applies is the main frame's to say.
    static MovieOverlaySettings From(const CInfoSetting& settings, const CFontTable& fonts, bool recordingMaskApplies);
};

// One text of the overlay: (x, y) is the top of its cell at its left end, right end or middle.
struct MovieOverlayText {
    QString text;
    int x = 0;
    int y = 0;
    int align = 0; // TA_LEFT, TA_RIGHT or TA_CENTER
    QColor colour;

    bool operator==(const MovieOverlayText&) const = default;
};

class CMovieOverlay {
public:
    static constexpr int kFontEntry = 16;
    static constexpr int kLargeFontEntry = 18;

    void SetSettings(const MovieOverlaySettings& settings);
    const MovieOverlaySettings& Settings() const { return m_settings; }
    void SetOverlayText(std::uint32_t mask, const QString& firstText, const QString& secondText);
    std::uint32_t Mask() const { return m_mask; }

    // Privacy cells of the record's channel on a picture of width x height, mask table first;
    // each cell is width / 32 by height / 32 pixels.
    std::vector<QRect> MosaicCells(const QV_FrameHeader& record, int width, int height) const;
    // The texts in drawing order.
    std::vector<MovieOverlayText> Texts(const QV_FrameHeader& record, int width, int height) const;

    // Texts need fonts, and fonts a GUI application.
    static bool CanDrawText();
    // The text in its colour over its one-pixel black outline, on a transparent 32-bit image
    // (premultiplied alpha) with a small margin; `topLeft` receives where the image goes on a
    // picture of that height; `inked`, when given, the part of the image that is not fully
    // transparent. Each image is drawn once and kept while the settings stay.
    const QImage& TextImage(const MovieOverlayText& text, int height, QPoint& topLeft, QRect* inked = nullptr);

    const QFont& FontFor(int height) const;
    // Where the G values end: 66 (94 above 720 lines), or further right when the font needs
    // the room for a label, a blank and a value such as "-0.000". Measured once per font.
    int ValueColumn(int height) const;

private:
    struct TextImageEntry {
        QImage image;
        int advance = 0;
        QRect inked;
    };

    MovieOverlaySettings m_settings;
    mutable std::array<int, 2> m_valueColumns{-1, -1}; // up to 720 lines, taller
    QHash<QString, TextImageEntry> m_textImages;
    std::uint32_t m_mask = 0;
    QString m_firstText;
    QString m_secondText;
};
