/*
 * Builds what is drawn over the frames of a written movie. From gathers the fonts, formats, titles
 * and privacy masks from the program's settings. For each frame record, Texts lists positioned
 * strings chosen by the bits of m_mask, and MosaicCells lists the privacy rectangles. TextImage
 * renders each string once into a cached bitmap with its inked bounds, keyed by text, size class
 * and colour. Pictures more than 720 rows high use the large font, a larger line step and a wider
 * value column. SetSettings clears every cache that depends on fonts.
 */
#include "CMovieOverlay.h"

#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/DateTimeText.h"
#include "roadlens/app/DrawOutlineText.h"
#include "common/core/Language.h"
#include "common/core/PositionText.h"
#include "roadlens/app/QV_PrivacyMask.h"
#include "common/core/TimeBase.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <algorithm>

namespace {

constexpr double kMilesPerKm = 0.621371192237334;
constexpr int kGridCells = QV_PrivacyMask::kRows;
constexpr int kMaskCameras = 8;
// Glyphs may reach a little past the font's cell; the outline adds one pixel.
constexpr int kMargin = 3;
// Text images kept: the fixed texts and the values of the last frames.
constexpr int kTextImagesKept = 256;

const char* const kGLabels[] = {"Z :", "Y :", "X :"};
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);

// Fonts can be measured only under a QGuiApplication; without one, ValueColumn uses its fixed
// columns and CanDrawText is false.
bool HaveFonts()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

QString SpeedText(int kmh, int useMile)
{
    // The mile value is truncated: 100 km/h shows as 62 mi/h.
    if (useMile)
        return QString::asprintf("%d mi/h", int(kmh * kMilesPerKm));
    return QString::asprintf("%d km/h", kmh);
}

QString GpsStateText(int state)
{
    // Any other state gives an empty text, which Texts then skips.
    switch (state) {
    case 0:
        return QStringLiteral("Invalid");
    case -1:
        return QStringLiteral("No Data");
    case -2:
        return QStringLiteral("GPS Filter");
    case -3:
        return QStringLiteral("Unplug");
    default:
        return {};
    }
}

} // namespace

MovieOverlaySettings MovieOverlaySettings::From(const CInfoSetting& settings, const CFontTable& fonts,
                                                bool recordingMaskApplies)
{
    MovieOverlaySettings s;
    s.font = fonts.At(CMovieOverlay::kFontEntry);
    s.largeFont = fonts.At(CMovieOverlay::kLargeFontEntry);
    s.useMile = settings.useMile;
    s.dateFormat = settings.dateFormat;
    s.timeFormat = settings.timeFormat;
    // Title slots: 0 to 3 are the alarm inputs, 4 and 5 the alarm outputs, and 6 to 9 the signals,
    // as Texts reads them.
    for (int i = 0; i < 4; ++i)
        s.titles[i] = settings.alarmInTitles[i];
    for (int i = 0; i < 2; ++i)
        s.titles[4 + i] = settings.alarmOutTitles[i];
    for (int i = 0; i < 4; ++i)
        s.titles[6 + i] = settings.signalTitles[i];
    s.mask = settings.mosaic;
    s.recordingMask = settings.backupMosaic;
    s.recordingMaskApplies = recordingMaskApplies;
    s.amWord = GetLangString("GUI", "AM", "AM");
    s.pmWord = GetLangString("GUI", "PM", "PM");
    s.courseWords = GetCourseTexts();
    return s;
}

void CMovieOverlay::SetSettings(const MovieOverlaySettings& settings)
{
    m_settings = settings;
    // Cached text images and measured columns depend on the fonts, so they are dropped.
    m_textImages.clear();
    m_valueColumns = {-1, -1};
}

void CMovieOverlay::SetOverlayText(std::uint32_t mask, const QString& firstText, const QString& secondText)
{
    m_mask = mask;
    m_firstText = firstText;
    m_secondText = secondText;
}

const QFont& CMovieOverlay::FontFor(int height) const
{
    return height > 720 ? m_settings.largeFont : m_settings.font;
}

int CMovieOverlay::ValueColumn(int height) const
{
    const int column = height > 720 ? 94 : 66;
    if (!HaveFonts())
        return column;
    // One cached column per size class; -1 means not measured yet.
    int& known = m_valueColumns[height > 720 ? 1 : 0];
    if (known >= 0)
        return known;
    // The column was laid out for a narrower face: labels and values must not run into each other.
    const QFontMetrics metrics(FontFor(height));
    int label = 0;
    for (const char* text : kGLabels)
        label = std::max(label, metrics.horizontalAdvance(QString::fromLatin1(text)));
    // Values are right-aligned at the column, so it must clear the 10-pixel margin, the widest
    // label, a space and a value as wide as "-0.000".
    const int needed = 10 + label + metrics.horizontalAdvance(QLatin1Char(' '))
        + metrics.horizontalAdvance(QStringLiteral("-0.000"));
    known = std::max(column, needed);
    return known;
}

std::vector<QRect> CMovieOverlay::MosaicCells(const QV_FrameHeader& record, int width, int height) const
{
    std::vector<QRect> cells;
    const int channel = record.channel;
    // Channels from 8 up, and empty pictures, get no cells.
    if (channel >= kMaskCameras || width <= 0 || height <= 0)
        return cells;
    // The grid lies over the picture as it is written, so the cells cover the same part of the
    // scene when a half-height recording is written at full height.
    const int cellWidth = width / kGridCells;
    // Positions scale as column * width / kGridCells, which spreads the division's remainder
    // across the grid, while every cell takes the truncated size.
    const int cellHeight = height / kGridCells;
    auto addTable = [&](const std::array<std::uint8_t, 1024>& table) {
        const QV_PrivacyMask mask = QV_PrivacyMask::FromTable(table, channel);
        for (int row = 0; row < kGridCells; ++row) {
            const std::uint32_t bits = mask.RowWord(row);
            // A row with no bits set skips its column loop entirely.
            for (int column = 0; bits && column < kGridCells; ++column)
                if (bits & (1u << column))
                    cells.emplace_back(column * width / kGridCells, row * height / kGridCells, cellWidth, cellHeight);
        }
    };
    if (m_mask & OVERLAY_MASK)
        addTable(m_settings.mask);
    // The recording mask is added only when the mask bit asks for it and the recording's settings
    // say it applies.
    if ((m_mask & OVERLAY_RECORDING_MASK) && m_settings.recordingMaskApplies)
        addTable(m_settings.recordingMask);
    return cells;
}

std::vector<MovieOverlayText> CMovieOverlay::Texts(const QV_FrameHeader& record, int width, int height) const
{
    std::vector<MovieOverlayText> texts;
    const bool large = height > 720;
    const int f = large ? 12 : 8;       // line step is f + 10
    const int valueColumn = ValueColumn(height);
    const int step = f + 10;
    const int right = width - 10;
    const int middle = width / 2;
    const int bottom = height - f - 20;
    const int secondLine = f + 18;
    const int useMile = m_settings.useMile;

    // Empty strings are dropped here, so blank titles and unknown GPS states add nothing.
    auto add = [&texts](QString text, int x, int y, int align, const QColor& colour) {
        if (!text.isEmpty())
            texts.push_back({std::move(text), x, y, align, colour});
    };
    auto title = [this](int slot) { return m_settings.titles[slot]; };

    if (m_mask & OVERLAY_FIRST_ID)
        add(m_firstText, 10, 8, TA_LEFT, kWhite);
    if (m_mask & OVERLAY_SECOND_ID)
        add(m_secondText, 10, secondLine, TA_LEFT, kWhite);

    if (m_mask & OVERLAY_SIGNALS) {
        const int bits = record.signalBits;
        if (bits & 0x1)
            add(title(6), middle - 80, 8, TA_RIGHT, kRed);
        if (bits & 0x2)
            add(title(7), middle + 80, 8, TA_LEFT, kRed);
        if (bits & 0x4)
            add(title(8), middle, 8, TA_CENTER, kRed);
        if (bits & 0x8)
            add(title(9), middle, secondLine, TA_CENTER, kRed);
    }

    if (m_mask & OVERLAY_TIME) {
        // The 64-bit product keeps seconds * 1000 from overflowing an int.
        const SYSTEMTIME st = MsToSystemTime(std::int64_t(record.seconds) * 1000 + record.milliseconds);
        // With no AM word from the language, FormatDateTime uses its own default wording.
        add(m_settings.amWord.isEmpty()
                ? FormatDateTime(st, false, m_settings.dateFormat, m_settings.timeFormat)
                : FormatDateTime(st, false, m_settings.dateFormat, m_settings.timeFormat, m_settings.amWord,
                                 m_settings.pmWord),
            10, bottom, TA_LEFT, kWhite);
    }

    if (m_mask & OVERLAY_GSENSOR) {
        const int values[] = {record.accelZ, record.accelY, record.accelX};
        for (int i = 0; i < 3; ++i) {
            // The lines stack upward from the time line: Z, Y, then X. At 720 rows they sit at
            // 674, 656 and 638.
            const int y = bottom - (i + 1) * step;
            add(QString::fromLatin1(kGLabels[i]), 10, y, TA_LEFT, kWhite);
            // The value is in thousandths: 1234 shows as "1.234".
            add(QString::asprintf("%.03f", values[i] * 0.001), valueColumn, y, TA_RIGHT, kWhite);
        }
    }

    if (m_mask & (OVERLAY_POSITION | OVERLAY_GPS_SPEED | OVERLAY_HEADING)) {
        // The state byte counts below zero for the receiver's failure kinds.
        const int state = std::int8_t(record.gpsState);
        int line = bottom;
        // With a fix, the lines stack upward from the bottom right: longitude, latitude, speed,
        // heading. Each one is placed only when its bit is set.
        if (state >= 1) {
            if (m_mask & OVERLAY_POSITION) {
                add(FormatLongitudeDMS(record.longitude), right, line, TA_RIGHT, kWhite);
                line -= step;
                add(FormatLatitudeDMS(record.latitude), right, line, TA_RIGHT, kWhite);
            }
            if (m_mask & OVERLAY_GPS_SPEED) {
                line -= step;
                add(SpeedText(record.gpsSpeed, useMile), right, line, TA_RIGHT, kWhite);
            }
            if (m_mask & OVERLAY_HEADING) {
                line -= step;
                add(m_settings.courseWords[0].isEmpty() ? GetCourseText2(float(record.heading))
                                                         : GetCourseText2(float(record.heading), m_settings.courseWords),
                    right, line, TA_RIGHT, kWhite);
            }
        } else {
            // Without a fix, one state line replaces all three.
            add(GpsStateText(state), right, bottom, TA_RIGHT, kWhite);
        }
    }

    if (m_mask & OVERLAY_RPM)
        add(QString::asprintf("%d rpm", int(record.rpm)), right, 8, TA_RIGHT, kWhite);
    if (m_mask & OVERLAY_PULSE_SPEED)
        add(SpeedText(record.pulseSpeed, useMile), right, secondLine, TA_RIGHT, kWhite);

    if (m_mask & OVERLAY_INPUTS) {
        // The input lines start one step below whichever line holds the top-right text.
        int y = ((m_mask & OVERLAY_PULSE_SPEED) ? secondLine : 8) + step;
        const int alarms = record.alarmBits & 0xFF;   // the byte at offset 97
        const int outputs = record.statusFlags & 0xFF; // the byte at offset 99
        for (int bit = 0; bit < 8; ++bit) {
            // Each set bit takes the next line down, so the lines stay packed together with no
            // gaps for clear bits.
            if (alarms & (1 << bit)) {
                add(title(bit), right, y, TA_RIGHT, kRed);
                y += step;
            }
        }
        for (int bit = 0; bit < 2; ++bit) {
            if (outputs & (1 << bit)) {
                add(title(4 + bit), right, y, TA_RIGHT, kRed);
                y += step;
            }
        }
    }
    return texts;
}

bool CMovieOverlay::CanDrawText()
{
    return HaveFonts();
}

const QImage& CMovieOverlay::TextImage(const MovieOverlayText& text, int height, QPoint& topLeft, QRect* inked)
{
    const bool large = height > 720;
    QString key = text.text;
    // The key is the text, the size class and the colour, since all three change the rendered
    // bitmap.
    key += QChar(large ? u'L' : u'S');
    key += QString::number(text.colour.rgb(), 16);
    auto it = m_textImages.find(key);
    if (it == m_textImages.end()) {
        // When full, the cache is emptied all at once rather than trimmed.
        if (m_textImages.size() >= kTextImagesKept)
            m_textImages.clear();
        const QFont& font = FontFor(height);
        const QFontMetrics metrics(font);
        TextImageEntry entry;
        entry.advance = metrics.horizontalAdvance(text.text);
        // Sized to the advance and font height plus kMargin on each side, so the outline and any
        // overhanging glyphs fit.
        entry.image = QImage(entry.advance + 2 * kMargin, metrics.height() + 2 * kMargin,
                             QImage::Format_ARGB32_Premultiplied);
        entry.image.fill(Qt::transparent);
        QPainter painter(&entry.image);
        DrawOutlineText(painter, kMargin, kMargin, TA_LEFT | TA_TOP, font, text.colour, text.text, 1);
        painter.end();
        // Blending skips what lies outside the ink; the margins are most of the image.
        int left = entry.image.width(), top = entry.image.height(), right = -1, bottom = -1;
        // Finds the inked bounds by scanning alpha. When no pixel is inked, the entry keeps its
        // default `inked`.
        for (int y = 0; y < entry.image.height(); ++y) {
            const QRgb* row = reinterpret_cast<const QRgb*>(entry.image.constScanLine(y));
            for (int x = 0; x < entry.image.width(); ++x)
                if (qAlpha(row[x]) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = y;
                }
        }
        if (right >= 0)
            entry.inked = QRect(QPoint(left, top), QPoint(right, bottom));
        it = m_textImages.insert(key, std::move(entry));
    }
    int left = text.x;
    // Centre is tested first and in full, so a centred text is not taken as right-aligned where
    // the two flags share bits.
    if ((text.align & TA_CENTER) == TA_CENTER)
        left -= it->advance / 2;
    else if (text.align & TA_RIGHT)
        left -= it->advance;
    // The margin is taken back off, so the text's own origin lands at the requested x and y.
    topLeft = QPoint(left - kMargin, text.y - kMargin);
    if (inked)
        *inked = it->inked;
    return it->image;
}
