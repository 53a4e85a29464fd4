// The arithmetic behind the skinned controls: frame choice, speed-menu rows, thumb positions,
// slider shades and the information bar's texts.
#include "roadlens/control/ImageListRows.h"
#include "roadlens/control/InfobarValues.h"
#include "roadlens/control/MacSliderGeometry.h"
#include "roadlens/control/SkinFrames.h"
#include "roadlens/control/SlideBarScale.h"
#include "roadlens/control/SliderShades.h"

#include "common/core/Language.h"
#include "platform/Folders.h"

#include <gtest/gtest.h>

namespace {

TEST(SkinFrames, ButtonFramePrecedence)
{
    const struct {
        bool enabled, selected, pressed, hover;
        int frame;
    } cases[] = {
        {true, false, false, false, 0},
        {true, false, true, false, 1},
        {true, false, true, true, 1},   // pressed before hover
        {true, false, false, true, 2},
        {true, true, false, false, 2},  // selected stays lit without the cursor
        {true, true, true, true, 2},    // selected before pressed
        {false, true, true, true, 3},   // disabled wins
        {false, false, false, false, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.enabled << c.selected << c.pressed << c.hover);
        EXPECT_EQ(ButtonFrame(c.enabled, c.selected, c.pressed, c.hover), c.frame);
    }
}

TEST(SkinFrames, CheckControls)
{
    EXPECT_EQ(CheckBoxFrame(true, true), 0);
    EXPECT_EQ(CheckBoxFrame(true, false), 1);
    EXPECT_EQ(CheckBoxFrame(false, true), 2);
    EXPECT_EQ(CheckBoxFrame(false, false), 2);

    EXPECT_EQ(CheckButtonFrame(false, false), 0);
    EXPECT_EQ(CheckButtonFrame(false, true), 1);
    EXPECT_EQ(CheckButtonFrame(true, false), 2);
    EXPECT_EQ(CheckButtonFrame(true, true), 3);
}

TEST(SkinFrames, StripAndCaptionGeometry)
{
    // 146 is not a multiple of 4: frames are 36 wide and the last two columns never show.
    EXPECT_EQ(StripFrame(QSize(146, 30), 4, 3), QRect(108, 0, 36, 30));
    EXPECT_EQ(StripFrame(QSize(90, 20), 3, 2), QRect(60, 0, 30, 20));
    EXPECT_TRUE(StripFrame(QSize(90, 20), 0, 0).isEmpty());

    // Centre x, bottom at half height + half the text height + 1; pressed sinks by one.
    EXPECT_EQ(CaptionAnchor(QSize(72, 22), 17), QPoint(36, 11 + 8 + 1));
    EXPECT_EQ(CaptionAnchor(QSize(72, 22), 17, true), QPoint(37, 21));
    EXPECT_EQ(CaptionAnchor(QSize(15, 15), 16), QPoint(7, 7 + 8 + 1));
}

TEST(ImageListRows, ClickAndHighlightRows)
{
    const ImageListRows rows(72, 165, 8);  // 5 pixels left over below row 7
    EXPECT_EQ(rows.RowHeight(), 20);
    const struct {
        QPoint at;
        int clicked;      // row a click chooses
        int highlighted;  // row framed for the cursor
    } cases[] = {
        {{10, 0}, 0, 0},
        {{10, 19}, 0, 0},
        {{10, 20}, 1, 0},   // a boundary: the click takes the lower row, the frame the upper
        {{71, 159}, 7, 7},
        {{10, 160}, -1, 7},
        {{10, 161}, -1, 1}, // below every row: nothing chosen, row 1 framed
        {{10, 164}, -1, 1},
        {{72, 30}, -1, 1},  // right of the image
        {{-1, 30}, -1, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        EXPECT_EQ(rows.RowAt(c.at), c.clicked);
        EXPECT_EQ(rows.HighlightRow(c.at.y()), c.highlighted);
    }
    EXPECT_EQ(rows.HighlightRect(2), QRect(0, 40, 72, 21));
    EXPECT_EQ(rows.FrameRect(2), QRect(1, 41, 70, 19));

    // The speed menu of the skin: 8 rows of 21.
    EXPECT_EQ(ImageListRows(72, 168, 8).RowAt({30, 167}), 7);
    // No rows asked for counts as one; an image lower than its row count has no rows.
    EXPECT_EQ(ImageListRows(72, 168, 0).RowAt({30, 100}), 0);
    EXPECT_EQ(ImageListRows(72, 5, 8).RowAt({30, 0}), -1);
}

SlideBarScale VolumeBar()
{
    SlideBarScale s;
    s.minimum = 0;
    s.maximum = 100;
    s.leftMargin = 3;
    s.rightMargin = 3;
    s.trackWidth = 60;
    s.thumbWidth = 7;
    return s;
}

TEST(SlideBarScale, SearchPanelVolumeBar)
{
    const SlideBarScale s = VolumeBar();
    EXPECT_EQ(s.Travel(), 47);
    const struct {
        int value, centre;
    } centres[] = {{0, 6}, {50, 29}, {100, 53}, {1, 6}, {3, 7}, {99, 52}};
    for (const auto& c : centres)
        EXPECT_EQ(s.ThumbCentre(c.value), c.centre) << c.value;

    const struct {
        int x, value;
    } values[] = {{6, 0}, {53, 100}, {29, 48}, {30, 51}, {7, 2}, {54, 102}};
    for (const auto& c : values)
        EXPECT_EQ(s.ValueAt(c.x), c.value) << c.x;

    // The thumb never leaves the track; values past the range are brought back.
    EXPECT_EQ(s.ClampCentre(-40), 6);
    EXPECT_EQ(s.ClampCentre(200), 54);
    EXPECT_EQ(s.ClampValue(s.ValueAt(s.ClampCentre(200))), 100);
    EXPECT_EQ(s.ClampValue(150), 100);
    EXPECT_EQ(s.ClampValue(-5), 0);
}

TEST(SlideBarScale, EmptyRangeOrNoTravelStaysAtTheStart)
{
    SlideBarScale noRange = VolumeBar();
    noRange.maximum = 0;
    SlideBarScale noTravel = VolumeBar();
    noTravel.trackWidth = 10;  // margins and thumb take more than the track
    SlideBarScale unset;       // as constructed, before the owner sets anything
    for (const SlideBarScale& s : {noRange, noTravel, unset}) {
        EXPECT_EQ(s.ThumbCentre(50), s.leftMargin + s.HalfThumb());
        EXPECT_EQ(s.ValueAt(40), s.minimum);
    }
    EXPECT_EQ(noRange.ClampValue(50), 0);
}

TEST(SliderShades, LightenAndDarkenBySteps)
{
    EXPECT_EQ(SliderShades::LightenValue(204), 255);
    EXPECT_EQ(SliderShades::LightenValue(205), 205);
    EXPECT_EQ(SliderShades::DarkenValue(51), 0);
    EXPECT_EQ(SliderShades::DarkenValue(50), 50);
    EXPECT_EQ(SliderShades::Lighten(QColor(10, 220, 204)), QColor(61, 220, 255));

    const SliderShades s = SliderShades::FromFace(QColor(210, 210, 210));
    EXPECT_EQ(s.lighter, QColor(210, 210, 210));
    EXPECT_EQ(s.lightest, QColor(210, 210, 210));
    EXPECT_EQ(s.darker, QColor(159, 159, 159));
    EXPECT_EQ(s.darkest, QColor(108, 108, 108));

    // A held thumb: the face darkened once.
    const SliderShades held = SliderShades::FromFace(SliderShades::Darken(s.face));
    EXPECT_EQ(held.face, QColor(159, 159, 159));
    EXPECT_EQ(held.lighter, QColor(210, 210, 210));
    EXPECT_EQ(held.lightest, QColor(210, 210, 210));
    EXPECT_EQ(held.darker, QColor(108, 108, 108));
    EXPECT_EQ(held.darkest, QColor(57, 57, 57));
}

TEST(MacSliderGeometry, PressPositionFromTheChannelsLeftEdge)
{
    const struct {
        QRect channel;
        int minimum, maximum, x, position;
    } cases[] = {
        {{0, 8, 100, 4}, 0, 59, 50, 29},
        {{8, 8, 100, 4}, 0, 59, 58, 29},    // the channel's own left edge is the start
        {{8, 8, 100, 4}, 10, 69, 58, 39},   // and the minimum is added
        {{8, 8, 100, 4}, 0, 59, 108, 59},
        {{8, 8, 100, 4}, 0, 59, 208, 118},  // past the end: the slider clamps
        {{8, 8, 100, 4}, 0, 59, -12, -11},  // truncated toward zero, clamped later
    };
    for (const auto& c : cases) {
        int position = -999;
        ASSERT_TRUE(MacSliderGeometry::PositionAt(c.x, c.channel, c.minimum, c.maximum, &position));
        EXPECT_EQ(position, c.position) << c.x;
    }
    int untouched = 7;
    EXPECT_FALSE(MacSliderGeometry::PositionAt(5, QRect(8, 8, 0, 4), 0, 59, &untouched));
    EXPECT_EQ(untouched, 7);
}

TEST(MacSliderGeometry, ThumbRunsOverTheChannel)
{
    const QSize client(116, 20);
    const QRect channel = MacSliderGeometry::Channel(client);
    EXPECT_EQ(channel.width(), 100);
    EXPECT_EQ(MacSliderGeometry::Thumb(client, 0, 59, 0).center().x(), channel.left());
    EXPECT_EQ(MacSliderGeometry::Thumb(client, 0, 59, 59).center().x(), channel.left() + 100);
    EXPECT_EQ(MacSliderGeometry::Thumb(client, 0, 0, 0).center().x(), channel.left());
    EXPECT_GT(MacSliderGeometry::Thumb(client, 0, 59, 0).height(), MacSliderGeometry::kThumbWidth);
    // Too narrow for a channel: no width, no crash.
    EXPECT_EQ(MacSliderGeometry::Channel(QSize(10, 20)).width(), 0);
}

FrameRecordBytes Record(int gpsState, int gpsSpeed, int signalBits, int pulseSpeed, int alarmWord, int rpm)
{
    FrameRecordBytes r{};
    r[45] = uint8_t(gpsState);
    r[62] = uint8_t(gpsSpeed);
    r[63] = uint8_t(gpsSpeed >> 8);
    r[94] = uint8_t(signalBits);
    r[95] = uint8_t(pulseSpeed);
    r[96] = uint8_t(pulseSpeed >> 8);
    r[97] = uint8_t(alarmWord);
    r[98] = uint8_t(alarmWord >> 8);
    r[105] = uint8_t(rpm);
    r[106] = uint8_t(rpm >> 8);
    return r;
}

TEST(InfobarValues, ReadsTheRecordFields)
{
    const InfobarValues v = InfobarValues::FromFrameRecord(Record(1, 0x1234, 0xA5, 0x0321, 0x3F0F, 0xBEEF));
    EXPECT_EQ(v.gpsState, 1);
    EXPECT_EQ(v.gpsSpeed, 0x1234);
    EXPECT_EQ(v.signalBits, 0xA5);
    EXPECT_EQ(v.pulseSpeed, 0x0321);
    EXPECT_EQ(v.alarmBits, 0x0F);  // the low byte of the alarm word only
    EXPECT_EQ(v.engineSpeed, 0xBEEF);

    const InfobarValues zero = InfobarValues::FromFrameRecord(FrameRecordBytes{});
    EXPECT_EQ(InfobarSpeedText(zero, 0, 0), QStringLiteral("  0"));
}

TEST(InfobarValues, SpeedTextInKmhAndMph)
{
    const struct {
        int gpsState, gpsSpeed, pulseSpeed, speedDisplay, useMile;
        const char* text;
    } cases[] = {
        {0, 80, 30, 1, 0, "0"},   // GPS chosen without a fix: "0" itself in either unit
        {0, 80, 30, 1, 1, "0"},
        {1, 80, 30, 1, 0, " 80"},
        {1, 80, 30, 1, 1, "49.7"},
        {2, 80, 30, 1, 0, " 80"}, // any non-zero state counts
        {0, 80, 100, 0, 0, "100"},
        {0, 80, 100, 0, 1, "62.1"},
        {1, 80, 5, 0, 0, "  5"},
        {1, 80, 5, 0, 1, "3.1"},
        {1, 80, 0, 0, 1, "0.0"},
        {1, 0, 65535, 0, 0, "65535"},
    };
    for (const auto& c : cases) {
        InfobarValues v;
        v.gpsState = c.gpsState;
        v.gpsSpeed = c.gpsSpeed;
        v.pulseSpeed = c.pulseSpeed;
        EXPECT_EQ(InfobarSpeedText(v, c.speedDisplay, c.useMile), QString::fromLatin1(c.text))
            << c.gpsState << " " << c.speedDisplay << " " << c.useMile;
    }
}

TEST(InfobarValues, UnitAndIdentificationTexts)
{
    SetActiveLanguageFile(QString());
    EXPECT_EQ(InfobarUnitText(1), QStringLiteral("MPH"));
    EXPECT_EQ(InfobarUnitText(0), QStringLiteral("KMPH"));
    SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
    EXPECT_EQ(InfobarUnitText(1), QStringLiteral("mph"));
    EXPECT_EQ(InfobarUnitText(0), QStringLiteral("km/h"));
    SetActiveLanguageFile(QString());

    EXPECT_EQ(InfobarIdText(QStringLiteral("ABCDEFGHIJKLMNOPQRST")), QStringLiteral("ABCDEFGHIJKL"));
    EXPECT_EQ(InfobarIdText(QStringLiteral("12GA3456")), QStringLiteral("12GA3456"));
}

} // namespace
