// The card's setting.ini as the generator writes it and the programs read it, and the firmware
// file beside it.
#include "common/card/CardSettings.h"
#include "common/card/CardVersion.h"
#include "tools/cardgen/CCardGenerator.h"
#include "support/TestEnv.h"

#include <QDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Compares only these eight fields, so a field outside this list is not checked by any test here.
void ExpectKeyForKey(const CardSettings& read, const CardSettings& written)
{
    EXPECT_EQ(read.cameraTitle, written.cameraTitle);
    EXPECT_EQ(read.powerType, written.powerType);
    EXPECT_EQ(read.alarmInTitles, written.alarmInTitles);
    EXPECT_EQ(read.alarmIn10Title, written.alarmIn10Title);
    EXPECT_EQ(read.alarmOutTitles, written.alarmOutTitles);
    EXPECT_EQ(read.signalTitles, written.signalTitles);
    EXPECT_EQ(read.eventPreSeconds, written.eventPreSeconds);
    EXPECT_EQ(read.eventPostSeconds, written.eventPostSeconds);
}

// A one-second, one-frame-per-second 352 x 240 card with no audio and no events. The tests set
// titles and event seconds on top of it.
cardgen::Scenario TinyScenario()
{
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 1;
    s.gop = 1;
    s.durationSeconds = 1;
    s.audio = false;
    s.externalType = 0;
    s.gpsRate = 1;
    s.eventCount = 0;
    return s;
}

TEST(CardSettings, GeneratedCardReadsBackKeyForKey)
{
    cardgen::Scenario s = TinyScenario();
    s.titles.camera = QStringLiteral("Frontkamera Müller");
    // The last alarm-in title is empty, and the expected settings copy it as it is. An empty title
    // must therefore read back empty.
    s.titles.alarmIn = {QStringLiteral("후방 도어 열림"), QStringLiteral("Pump 😀 on"), QStringLiteral("Cargo"), QString()};
    s.titles.alarmIn10 = QStringLiteral("Zündung");
    s.titles.alarmOut = {QStringLiteral("Siren on the roof of the cab"), QStringLiteral("Lampe")};
    s.titles.signal = {QStringLiteral("Links"), QStringLiteral("Rechts"), QStringLiteral("브레이크 페달 신호"),
                       QStringLiteral("Rückwärts")};
    s.titles.powerType = 1;
    s.eventPreSeconds = 15;
    s.eventPostSeconds = 20;
    const testenv::ScratchDir card;
    QString error;
    cardgen::CardManifest manifest;
    ASSERT_TRUE(cardgen::GenerateCard(s, card.Path(), &error, &manifest)) << error.toStdString();
    // The generator must report the settings file at the same path that CardSettingsPath gives the
    // readers.
    EXPECT_EQ(manifest.settingsPath, CardSettingsPath(card.Path()));

    CardSettings expected;
    expected.cameraTitle = s.titles.camera;
    expected.powerType = 1;
    expected.alarmInTitles = s.titles.alarmIn;
    expected.alarmIn10Title = s.titles.alarmIn10;
    expected.alarmOutTitles = s.titles.alarmOut;
    expected.signalTitles = s.titles.signal;
    expected.eventPreSeconds = 15;
    expected.eventPostSeconds = 20;
    ExpectKeyForKey(ReadCardSettings(card.Path()), expected);

    // Titles travel as escapes, so the file is plain ASCII whatever the recorder's code page.
    const QByteArray bytes = testenv::ReadAll(CardSettingsPath(card.Path()));
    // Every byte is below 0x80, so the Korean and emoji titles can reach the file only as escapes.
    EXPECT_TRUE(std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }));
    EXPECT_TRUE(bytes.contains("ALARMIN0_TITLE=\\uD6C4\\uBC29")) << bytes.constData();
    // Lines end in CR LF.
    EXPECT_TRUE(bytes.contains("EVTREC_POST=20\r\n")) << bytes.constData();
}

TEST(CardSettings, WriteKeepsWhatItDoesNotKnowAndMissingKeysKeepTheirDefaults)
{
    const testenv::ScratchDir card;
    // With no settings file at all, every key reads as in a default-constructed CardSettings.
    ExpectKeyForKey(ReadCardSettings(card.Path()), CardSettings());

    ASSERT_TRUE(QDir(card.Path()).mkpath(QStringLiteral("config")));
    ASSERT_TRUE(testenv::WriteAll(CardSettingsPath(card.Path()),
                                  "; set by the recorder\r\n[RECORD]\r\nCH0_NORMALFPS=30\r\nEVTREC_PRE=5\r\n"));
    CardSettings partial;
    partial.eventPreSeconds = 5;
    ExpectKeyForKey(ReadCardSettings(card.Path()), partial);

    // The write goes over the file above. It carries the default eventPreSeconds, so the 5 must be
    // replaced, while the comment and CH0_NORMALFPS=30 must stay.
    CardSettings s;
    s.cameraTitle = QStringLiteral("Kabine");
    s.signalTitles[3] = QString(); // an empty title stays empty, it does not fall back
    QString error;
    ASSERT_TRUE(WriteCardSettings(card.Path(), s, &error)) << error.toStdString();
    ExpectKeyForKey(ReadCardSettings(card.Path()), s);
    const QByteArray bytes = testenv::ReadAll(CardSettingsPath(card.Path()));
    EXPECT_TRUE(bytes.startsWith("; set by the recorder\r\n")) << bytes.constData();
    EXPECT_TRUE(bytes.contains("CH0_NORMALFPS=30\r\n")) << bytes.constData();
}

TEST(CardSettings, UnwritableCardIsAnErrorAndLosesNothing)
{
    const testenv::ScratchDir card;
    // A plain file named config stands where the config folder must go, so the write cannot make
    // its folder.
    ASSERT_TRUE(testenv::WriteAll(card.File(QStringLiteral("config")), "not a folder"));
    QString error;
    EXPECT_FALSE(WriteCardSettings(card.Path(), CardSettings(), &error));
    // The error names config, and the file in its place keeps its bytes.
    EXPECT_TRUE(error.contains(QStringLiteral("config"))) << error.toStdString();
    EXPECT_EQ(testenv::ReadAll(card.File(QStringLiteral("config"))), QByteArray("not a folder"));
}

TEST(CardVersion, WrittenOnceAndNeverReplaced)
{
    const testenv::ScratchDir card;
    QString error;
    // The version goes to device_info/version.ini as an [INFO] section, with no line end after the
    // value.
    ASSERT_TRUE(WriteCardVersion(card.Path(), QStringLiteral("RQ5500_V2.31.07"), &error)) << error.toStdString();
    EXPECT_EQ(QDir(card.Path()).relativeFilePath(CardVersionPath(card.Path())), QStringLiteral("device_info/version.ini"));
    EXPECT_EQ(testenv::ReadAll(CardVersionPath(card.Path())), QByteArray("[INFO]\r\nVERSION=RQ5500_V2.31.07"));

    // A second write fails with an error text and leaves the first file byte for byte.
    EXPECT_FALSE(WriteCardVersion(card.Path(), QStringLiteral("other"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(testenv::ReadAll(CardVersionPath(card.Path())), QByteArray("[INFO]\r\nVERSION=RQ5500_V2.31.07"));
}

TEST(CardVersion, FirmwareIsTheTextAfterTheFirstEqualsSign)
{
    struct Case {
        const char* what;
        QByteArray bytes; // empty: no file
        QString firmware;
    };
    // The firmware text is what follows the first '=', with every occurrence of the prefix
    // removed; later '=' signs stay. With no '=', the whole text is used. Bytes that are not UTF-8
    // are read as Latin-1.
    const Case cases[] = {
        {"written by the generator", "[INFO]\r\nVERSION=RQ5500_V2.31.07", QStringLiteral("V2.31.07")},
        {"no equals sign: the whole text", "RQ5500_V1.0", QStringLiteral("V1.0")},
        {"every prefix removed, later signs kept", "A=RQ5500_x=RQ5500_y", QStringLiteral("x=y")},
        {"not UTF-8: Latin-1", "V=\xe9t\xe9", QStringLiteral("\u00e9t\u00e9")},
        {"a key, the prefix and a version", "KEY=RQ5500_1.2.3", QStringLiteral("1.2.3")},
        {"no file", QByteArray(), QString()},
        // Only the first 256 bytes are read: the sign beyond them is not seen.
        {"10 KB", QByteArray(256, 'v') + "=" + QByteArray(10 * 1024, 'w'), QString(256, QLatin1Char('v'))},
    };
    // Each case gets its own card, so a file from one case cannot leak into the next.
    for (const Case& c : cases) {
        const testenv::ScratchDir card;
        if (!c.bytes.isEmpty()) {
            ASSERT_TRUE(QDir().mkpath(card.File(QStringLiteral("device_info"))));
            ASSERT_TRUE(testenv::WriteAll(CardVersionPath(card.Path()), c.bytes));
        }
        EXPECT_EQ(ReadCardFirmware(card.Path()), c.firmware) << c.what;
    }
}

} // namespace
