/*
 * Checks the conversion of NMEA ddmm.mm coordinates to decimal degrees and to degree-minute-second
 * texts. It also checks the heading and event-flag texts, which come from the [GUI] section of a
 * small language file that WithTexts makes active.
 */
#include "common/core/PositionText.h"
#include "common/core/Language.h"
#include "support/TestEnv.h"

#include <gtest/gtest.h>

namespace {

const QChar kRing(0x02DA), kPrime(0x2032), kDoublePrime(0x2033);

// Builds the expected text: degrees, ring, minutes, prime, seconds, double prime, then the
// hemisphere letter.
QString Dms(int d, const char* m, const char* s, const char* hemisphere)
{
    return QString::number(d) + kRing + QLatin1String(m) + kPrime + QLatin1String(s) + kDoublePrime
           + QLatin1String(hemisphere);
}

TEST(PositionText, NmeaToDecimalDegrees)
{
    const struct {
        double nmea, degrees;
    } cases[] = {{3733.5, 37.558333333}, {-12658.2, -126.97}, {0.0, 0.0}, {5959.99, 59.9998333333}, {-0.6, -0.01}};
    // 3733.5 is 37 degrees and 33.5 minutes, so 37 + 33.5/60 = 37.558333. The sign carries
    // through, so -12658.2 gives -(126 + 58.2/60) = -126.97.
    for (const auto& c : cases) {
        double lat = c.nmea, lon = -c.nmea;
        NmeaToDegrees(lat, lon);
        EXPECT_NEAR(lat, c.degrees, 1e-9) << c.nmea;
        EXPECT_NEAR(lon, -c.degrees, 1e-9) << c.nmea;
    }
}

TEST(PositionText, SplitKeepsTheSignAsAFlag)
{
    double x = -3733.5;
    const NmeaParts p = SplitNmeaCoord(x);
    EXPECT_EQ(p.positive, 0);
    EXPECT_EQ(p.degrees, 37);
    EXPECT_EQ(p.minutes, 33);
    EXPECT_FLOAT_EQ(p.seconds, 30.0f);
    // The argument is taken by reference and left positive, with the sign kept only in positive.
    // The 0.5 minute becomes 30 seconds.
    EXPECT_EQ(x, 3733.5);

    double y = 12658.25;
    const NmeaParts q = SplitNmeaCoord(y);
    EXPECT_EQ(q.positive, 1);
    EXPECT_EQ(q.degrees, 126);
    EXPECT_EQ(q.minutes, 58);
    EXPECT_FLOAT_EQ(q.seconds, 15.0f);
}

TEST(PositionText, DegreeMinuteSecondTexts)
{
    EXPECT_EQ(FormatLatitudeDMS(3733.5), Dms(37, "33", "30.00", "N"));
    EXPECT_EQ(FormatLatitudeDMS(-3733.5), Dms(37, "33", "30.00", "S"));
    EXPECT_EQ(FormatLatitudeDMS(0.0), Dms(0, "00", "00.00", "N"));
    EXPECT_EQ(FormatLongitudeDMS(12658.25), Dms(126, "58", "15.00", "E"));
    // -905.125 is 9 degrees and 5.125 minutes. 0.125 × 60 = 7.5 seconds, padded to "07.50", and
    // the negative sign gives W.
    EXPECT_EQ(FormatLongitudeDMS(-905.125), Dms(9, "05", "07.50", "W"));
}

class WithTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        const QString path = m_dir.File(QStringLiteral("lang.ini"));
        testenv::WriteAll(path, "[GUI]\r\nCOURSE_N=north\r\nCOURSE_NE=northeast\r\nCOURSE_NW=northwest\r\n"
                                "COURSE_S=south\r\nTURN=turn\r\nTURNLEFT=left\r\nTURNRIGHT=right\r\n"
                                "ACCEL=accel\r\nSPEEDOVER=over\r\nCONTDRV=long drive\r\n");
        SetActiveLanguageFile(path);
    }
    void TearDown() override { SetActiveLanguageFile(QString()); }
    testenv::ScratchDir m_dir;
};

TEST_F(WithTexts, CourseSectors)
{
    // Sectors are 45 degrees wide and centred on north, so 22.5 starts northeast and 337.5 is
    // north again. The degrees are cut, not rounded: 359.9 shows 359. 360 and negative headings
    // get X, and a key missing from the file shows its name, as COURSE_SE.
    const struct {
        float heading;
        const char* text;
    } cases[] = {
        {0.0f, "0˚ north"},       {22.4f, "22˚ north"},    {22.5f, "22˚ northeast"}, {67.4f, "67˚ northeast"},
        {180.0f, "180˚ south"},   {337.4f, "337˚ northwest"}, {337.5f, "337˚ north"},  {359.9f, "359˚ north"},
        {360.0f, "360˚ X"},       {-1.0f, "-1˚ X"},        {112.5f, "112˚ COURSE_SE"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetCourseText2(c.heading), QString::fromUtf8(c.text)) << c.heading;
}

TEST_F(WithTexts, EventKindTakesTheFirstKindInOrder)
{
    const struct {
        uint16_t flags;
        int recorderType;
        const char* text;
    } cases[] = {
        {0x0018, 2, "turn"},     {0x0018, 3, "left"}, {0x4010, 5, "right"}, {0x0030, 3, "accel"},
        {0x0040, 3, "SHOCK"},    {0x0500, 3, "PANIC"}, {0x1000, 3, "over2"}, {0x3000, 3, "over2"},
        {0x2000, 3, "long drive"}, {0x0000, 3, ""},     {0x8083, 3, ""},
    };
    // The first kind set, in a fixed order, wins. The recorder type can change the text, so 0x0018
    // reads turn for 2 and left for 3. Kinds without a line in the file show built-in texts such
    // as SHOCK.
    for (const auto& c : cases)
        EXPECT_EQ(GetEventKindText(c.flags, c.recorderType), QString::fromUtf8(c.text)) << std::hex << c.flags;
}

} // namespace
