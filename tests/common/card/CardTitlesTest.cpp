// Titles of a card's camera, alarm and signal inputs from its config/setting.ini.
#include "common/card/CardTitles.h"
#include "common/card/CardVersion.h"
#include "platform/PathPresence.h"
#include "tools/cardgen/CCardGenerator.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Fixture for hand-made cards. Write puts one key into config/setting.ini of a fresh scratch
// folder, making the config folder first.
class CardTitlesTest : public ::testing::Test {
protected:
    QString Root() const { return m_dir.Path(); }
    void Write(const char* section, const char* key, const QString& value) const
    {
        QDir().mkpath(m_dir.File(QStringLiteral("config")));
        ASSERT_TRUE(platform::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value,
                                                        m_dir.File(QStringLiteral("config/setting.ini"))));
    }

    testenv::ScratchDir m_dir;
};

// With no setting.ini, the reader falls back to fixed default titles and 20 seconds of pre-event
// recording.
TEST_F(CardTitlesTest, MissingFileGivesEveryDefault)
{
    const CardTitles t = ReadCardTitles(Root());
    EXPECT_EQ(t.camera, QStringLiteral("CAM1"));
    EXPECT_EQ(t.alarmIn, (std::array<QString, 4>{"Alarm1", "Alarm2", "Alarm3", "Alarm4"}));
    EXPECT_EQ(t.alarmOut, (std::array<QString, 2>{"AlarmOut1", "AlarmOut2"}));
    EXPECT_EQ(t.signal, (std::array<QString, 4>{"Left", "Right", "Brake", "Reverse"}));
    EXPECT_EQ(t.eventPreRecordSeconds, 20);
}

// A card from the project's generator: every title escaped as the configuration tool writes it.
TEST(CardTitles, GeneratedCardTitlesAreDecodedAndCut)
{
    // The titles are longer than what is kept. Alarm-in titles come back as at most 6 UTF-16 units
    // and signal titles as at most 7, while the camera and alarm-out titles stay whole.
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
    s.eventPreSeconds = 15;
    s.titles.camera = QStringLiteral("Front camera of the delivery van number 17");
    s.titles.alarmIn = {QStringLiteral("Door open at the back"), QStringLiteral("후방 도어 열림"), QStringLiteral("Cargo"),
                        QStringLiteral("Pump 😀 on")};  // the emoji straddles the cut: both halves go
    s.titles.alarmIn10 = QStringLiteral("Ignition key");
    s.titles.alarmOut = {QStringLiteral("Siren on the roof of the cab"), QStringLiteral("Lamp")};
    s.titles.signal = {QStringLiteral("Left"), QStringLiteral("Right indicator"), QStringLiteral("브레이크 페달 신호"),
                       QStringLiteral("Reverse")};

    // With power type 0, the first alarm-in title comes from the first alarm-in key; with type 1,
    // it comes from the alarm-in-10 title. Either way it is cut to 6 units.
    const struct {
        int powerType;
        const char* firstAlarm;
    } cases[] = {{0, "Door o"}, {1, "Igniti"}};
    for (const auto& c : cases) {
        s.titles.powerType = c.powerType;
        const testenv::ScratchDir card;
        QString error;
        ASSERT_TRUE(cardgen::GenerateCard(s, card.Path(), &error)) << error.toStdString();

        const CardTitles t = ReadCardTitles(card.Path());
        EXPECT_EQ(t.camera, s.titles.camera);
        // Worked cut: "Pump " is 5 units, and the emoji's two units would make 7, so neither half
        // is kept. The Korean alarm title keeps 6 units, two of them spaces.
        EXPECT_EQ(t.alarmIn, (std::array<QString, 4>{QString::fromUtf8(c.firstAlarm), "후방 도어 ", "Cargo", "Pump "}));
        EXPECT_EQ(t.alarmOut, s.titles.alarmOut);
        // Worked cut at 7 units: "Right i" keeps 7, and the Korean signal title keeps 4 letters, a
        // space and 2 more.
        EXPECT_EQ(t.signal, (std::array<QString, 4>{"Left", "Right i", "브레이크 페달", "Reverse"}));
        EXPECT_EQ(t.eventPreRecordSeconds, 15);
    }
}

TEST_F(CardTitlesTest, ValuesAsTheyStand)
{
    // CAM1 under DEVICE is not the key the camera title is read from, so the camera stays at its
    // default.
    Write("DEVICE", "CAM1", QStringLiteral("not this key"));
    // Alarm-in keys count from 0, so ALARMIN2_TITLE lands in the third slot. A value with no
    // escapes reads as written.
    Write("EVENT", "ALARMIN2_TITLE", QStringLiteral("Plain"));  // not escaped
    Write("EVENT", "SIGNAL3_TITLE", QStringLiteral(""));         // present but empty
    // POWERTYPE 1 alone does not replace the first alarm title: with no ALARMIN10_TITLE, it keeps
    // its default.
    Write("DEVICE", "POWERTYPE", QStringLiteral("1"));           // without ALARMIN10_TITLE
    const CardTitles t = ReadCardTitles(Root());
    EXPECT_EQ(t.camera, QStringLiteral("CAM1"));
    EXPECT_EQ(t.alarmIn, (std::array<QString, 4>{"Alarm1", "Alarm2", "Plain", "Alarm4"}));
    // A key that is present but empty gives an empty title, not the default.
    EXPECT_EQ(t.signal[3], QString());
}

// A card's configuration that is a symbolic link off the card is not the card's: neither its
// titles nor its firmware text are read from where it leads, and the file is named with the
// words the configuration tool names a link with. A link that stays on the card is the card's.
TEST(CardTitles, LinksLeadingOffTheCardAreNotRead)
{
    // Both outside files hold values unlike the defaults, so any read through a link shows in the
    // result.
    const testenv::ScratchDir outside;
    const QString elsewhere = outside.File(QStringLiteral("setting.ini"));
    ASSERT_TRUE(testenv::WriteAll(elsewhere, "[DEVICE]\r\nCH0_TITLE=Elsewhere\r\n[RECORD]\r\nEVTREC_PRE=3\r\n"));
    const QString version = outside.File(QStringLiteral("version.ini"));
    ASSERT_TRUE(testenv::WriteAll(version, "[INFO]\r\nVERSION=9.9.9"));

    const struct {
        const char* what;
        QString settingTarget, versionTarget; // relative: inside the card
        bool read;
    } cases[] = {
        {"links off the card", elsewhere, version, false},
        {"links to what is not there", outside.File(QStringLiteral("none.ini")), outside.File(QStringLiteral("none")), false},
        {"links that stay on the card", QStringLiteral("../keep/setting.ini"), QStringLiteral("../keep/version.ini"), true},
    };
    // Each case gets a fresh card with real copies in keep. The links that stay on the card then
    // read the same values as the outside files.
    for (const auto& c : cases) {
        const testenv::ScratchDir card;
        ASSERT_TRUE(QDir().mkpath(card.File(QStringLiteral("config"))));
        ASSERT_TRUE(QDir().mkpath(card.File(QStringLiteral("device_info"))));
        ASSERT_TRUE(QDir().mkpath(card.File(QStringLiteral("keep"))));
        ASSERT_TRUE(QFile::copy(elsewhere, card.File(QStringLiteral("keep/setting.ini"))));
        ASSERT_TRUE(QFile::copy(version, card.File(QStringLiteral("keep/version.ini"))));
        const QString setting = card.File(QStringLiteral("config/setting.ini"));
        const QString versionLink = CardVersionPath(card.Path());
        // The relative target is stored as written, so ../keep resolves from config and from
        // device_info to the card's keep folder.
        ASSERT_TRUE(QFile::link(c.settingTarget, setting));
        ASSERT_TRUE(QFile::link(c.versionTarget, versionLink));

        // Both texts start as stale. This shows that the readers clear them when they read and
        // fill them when they refuse.
        QString titlesNotRead = QStringLiteral("stale"), firmwareNotRead = QStringLiteral("stale");
        const CardTitles t = ReadCardTitles(card.Path(), &titlesNotRead);
        // An empty decoder argument leaves the reader with its own text decoding.
        const QString firmware = ReadCardFirmware(card.Path(), {}, &firmwareNotRead);
        EXPECT_EQ(t.camera, c.read ? QStringLiteral("Elsewhere") : QStringLiteral("CAM1")) << c.what;
        EXPECT_EQ(t.eventPreRecordSeconds, c.read ? 3 : 20) << c.what;
        EXPECT_EQ(firmware, c.read ? QStringLiteral("9.9.9") : QString()) << c.what;
        // A refused link yields the link's path, then ": ", then platform::LinkWords(). A link to
        // a missing target off the card is refused the same way.
        EXPECT_EQ(titlesNotRead, c.read ? QString() : setting + QStringLiteral(": ") + platform::LinkWords()) << c.what;
        EXPECT_EQ(firmwareNotRead, c.read ? QString() : versionLink + QStringLiteral(": ") + platform::LinkWords())
            << c.what;
    }
}

} // namespace
