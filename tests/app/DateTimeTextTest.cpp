/*
 * Checks the date, time, duration and weekday text and the parser for the app's own date-time
 * form. Formats come from explicit codes or, when left out, from the current CInfoSetting. The
 * AM/PM and weekday words come from the active language file's GUI section. The AM/PM words are
 * cached, so WithLanguageFile reloads them whenever it changes the file, and tests outside it see
 * plain "AM"/"PM".
 */
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/DateTimeText.h"
#include "common/core/Language.h"
#include "support/TestEnv.h"

#include "support/SystemTimes.h"

#include <gtest/gtest.h>

namespace {

// A language file of our own making, active for the test; no file afterwards.
class WithLanguageFile {
public:
    explicit WithLanguageFile(const QByteArray& gui)
    {
        const QString path = m_dir.File(QStringLiteral("roadlenslang_en.ini"));
        testenv::WriteAll(path, "[GUI]\r\n" + gui);
        SetActiveLanguageFile(path);
        LoadAmPmTexts();
    }
    // Clearing the file and reloading restores the plain words for later tests; m_dir outlives
    // this body.
    ~WithLanguageFile()
    {
        SetActiveLanguageFile(QString());
        LoadAmPmTexts();
    }

private:
    testenv::ScratchDir m_dir;
};


TEST(DateTimeText, DateInEachOrder)
{
    const struct {
        int format;
        const char* text;
    } cases[] = {{0, "2014.03.05 "}, {1, "03.05.2014 "}, {2, "05.03.2014 "}, {7, "2014.03.05 "}, {-1, "2014.03.05 "}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatDate(2014, 3, 5, c.format), QString::fromLatin1(c.text)) << c.format;
}

TEST(DateTimeText, TimeOnBothClocks)
{
    WithLanguageFile lang("AM=morning\r\nPM=afternoon\r\n");
    const struct {
        int hour, minute, second, fraction;
        bool withFraction;
        int format;
        const char* text;
    } cases[] = {
        {0, 7, 9, 12, true, 0, "00:07:09.12"},
        {23, 59, 59, 0, false, 0, "23:59:59"},
        {0, 7, 9, 12, true, 1, "morning 12:07:09.12"},
        {12, 0, 0, 0, false, 1, "afternoon 12:00:00"},
        {13, 5, 0, 3, true, 2, "afternoon 01:05:00.03"},
        {11, 59, 59, 99, true, 1, "morning 11:59:59.99"},
    };
    // Format 0 is the 24-hour clock. Formats 1 and 2 put the AM/PM word before a twelve-hour time,
    // so hour 0 reads 12 and hour 13 reads 01. The fraction takes two digits, 3 becoming ".03".
    for (const auto& c : cases) {
        EXPECT_EQ(FormatTime(c.hour, c.minute, c.second, c.fraction, c.withFraction, c.format),
                  QString::fromUtf8(c.text))
            << c.hour << ' ' << c.format;
    }
}

TEST(DateTimeText, DateTimeUsesTheCachedWordsOfTheSelectedLanguage)
{
    // The 123 milliseconds appear as ".12", in hundredths.
    const SYSTEMTIME st = St(2014, 3, 5, 0, 7, 9, 123);
    EXPECT_EQ(FormatDateTime(st, true, 1, 1), QStringLiteral("03.05.2014 AM 12:07:09.12"));
    EXPECT_EQ(FormatDateTime(St(2014, 3, 5, 18, 0, 1, 0), false, 2, 0), QStringLiteral("05.03.2014 18:00:01"));
    EXPECT_EQ(FormatDateTime(St(2014, 3, 5, 18, 0, 1, 0), false, 0, 1), QStringLiteral("2014.03.05 PM 06:00:01"));

    WithLanguageFile lang(QStringLiteral("AM=오전\r\nPM=오후\r\n").toUtf8());
    EXPECT_EQ(FormatDateTime(st, true, 0, 1), QStringLiteral("2014.03.05 오전 12:07:09.12"));
    EXPECT_EQ(FormatDateTime(St(2014, 3, 5, 12, 0, 0, 0), false, 0, 1), QStringLiteral("2014.03.05 오후 12:00:00"));
}

TEST(DateTimeText, FormatsFollowTheCurrentSettings)
{
    testenv::ScratchDir dir;
    CInfoSetting settings({dir.File("program"), dir.File("documents"), dir.File("appdata")});
    settings.dateFormat = 2;
    settings.timeFormat = 1;
    // Left out, the formats come from the current settings; resetting to nullptr before settings
    // goes out of scope returns them to format 0.
    CInfoSetting::SetCurrent(&settings);
    EXPECT_EQ(FormatDate(2014, 3, 5), QStringLiteral("05.03.2014 "));
    EXPECT_EQ(FormatTime(15, 4, 5, 0, false), QStringLiteral("PM 03:04:05"));
    EXPECT_EQ(FormatDateTime(St(2014, 3, 5, 15, 4, 5, 0), false), QStringLiteral("05.03.2014 PM 03:04:05"));
    CInfoSetting::SetCurrent(nullptr);
    EXPECT_EQ(FormatDate(2014, 3, 5), QStringLiteral("2014.03.05 "));
}

TEST(DateTimeText, Durations)
{
    const struct {
        int seconds;
        const char* text;
    } cases[] = {{0, "00:00:00"}, {59, "00:00:59"}, {3599, "00:59:59"}, {3661, "01:01:01"}, {90000, "25:00:00"}};
    for (const auto& c : cases)
        EXPECT_EQ(FormatSeconds(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(DateTimeText, WeekdayNames)
{
    EXPECT_EQ(GetWeekdayName(0), QStringLiteral("SUNDAYL")); // no language file: the key
    WithLanguageFile lang("SUNDAYL=Sun\r\nSATURDAYL=Sat\r\n");
    EXPECT_EQ(GetWeekdayName(0), QStringLiteral("Sun"));
    EXPECT_EQ(GetWeekdayName(6), QStringLiteral("Sat"));
    // A weekday missing from the file shows its key; indices outside 0..6 give an empty string.
    EXPECT_EQ(GetWeekdayName(3), QStringLiteral("WEDNESDAYL"));
    EXPECT_EQ(GetWeekdayName(7), QString());
    EXPECT_EQ(GetWeekdayName(-1), QString());
}

TEST(DateTimeText, ParsesItsOwnTextForm)
{
    const struct {
        const char* text;
        SYSTEMTIME st;
    } cases[] = {
        {"2014.03.05 14:07:09.250", St(2014, 3, 5, 14, 7, 9, 250)},
        {"2014.03.05 14:07:09", St(2014, 3, 5, 14, 7, 9, 0)},
        {"2014.3.5 4:7:9.5", St(2014, 3, 5, 4, 7, 9, 5)},
        {"2014.xx.05 14:07:09.250", St(2014, 0, 5, 14, 7, 9, 250)},
        {"", St(0, 0, 0, 0, 0, 0, 0)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ParseDateTimeText(QString::fromLatin1(c.text)), c.st) << c.text;
}

} // namespace
