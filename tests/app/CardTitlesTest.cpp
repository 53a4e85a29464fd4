// Titles of a card's camera, alarm and signal inputs from its config/setting.ini.
#include "roadlens/app/CardTitles.h"
#include "roadlens/app/CInfoSetting.h"
#include "common/UnicodeEscape.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Writes one key into the card's config/setting.ini under root, creating the config folder first.
// A failed ASSERT_TRUE ends only this helper, not the calling test, which then reads whatever the
// file holds.
void WriteKey(const QString& root, const char* section, const char* key, const QString& value)
{
    QDir().mkpath(root + QStringLiteral("/config"));
    ASSERT_TRUE(platform::WritePrivateProfileString(QString::fromLatin1(section), QString::fromLatin1(key), value,
                                                    root + QStringLiteral("/config/setting.ini")));
}

class CardTitlesTest : public ::testing::Test {
protected:
    // The fixture's scratch folder is the card root that ReadCardTitles is given.
    QString Root() const { return m_dir.Path(); }
    void Write(const char* section, const char* key, const QString& value) const { WriteKey(Root(), section, key, value); }

    testenv::ScratchDir m_dir;
};

TEST_F(CardTitlesTest, MissingFileGivesEveryDefault)
{
    // With no setting.ini every title falls back to its default, and the pre-record time falls
    // back to 20 seconds.
    const CardTitles t = ReadCardTitles(Root());
    EXPECT_EQ(t.camera, QStringLiteral("CAM1"));
    EXPECT_EQ(t.alarmIn, (std::array<QString, 4>{"Alarm1", "Alarm2", "Alarm3", "Alarm4"}));
    EXPECT_EQ(t.alarmOut, (std::array<QString, 2>{"AlarmOut1", "AlarmOut2"}));
    EXPECT_EQ(t.signal, (std::array<QString, 4>{"Left", "Right", "Brake", "Reverse"}));
    EXPECT_EQ(t.eventPreRecordSeconds, 20);
}

TEST_F(CardTitlesTest, EscapedTitlesAreDecodedAndCut)
{
    const QString longCamera = QStringLiteral("Front camera of the delivery van number 17");
    // The camera title comes from DEVICE/CH0_TITLE, decoded from its escaped form and kept whole
    // at 43 characters; the CAM1 key written next is not read.
    Write("DEVICE", "CH0_TITLE", EscapeUnicode(longCamera));
    Write("DEVICE", "CAM1", QStringLiteral("not this key"));
    // Alarm input titles are cut to their first six UTF-16 units, so this becomes "Door o", and
    // the Korean title keeps its two words and the space after them.
    Write("EVENT", "ALARMIN0_TITLE", EscapeUnicode(QStringLiteral("Door open at the back")));  // 17+ characters
    Write("EVENT", "ALARMIN1_TITLE", EscapeUnicode(QStringLiteral("후방 도어 열림")));
    Write("EVENT", "ALARMIN2_TITLE", QStringLiteral("Plain"));  // not escaped: taken as it stands
    // An emoji straddling the cut loses both halves, never one.
    Write("EVENT", "ALARMIN3_TITLE", EscapeUnicode(QStringLiteral("Pump 😀 on")));
    // Alarm output titles are decoded but not cut, so the 28 characters come back whole; the
    // second output keeps its default.
    Write("EVENT", "ALARMOUT0_TITLE", EscapeUnicode(QStringLiteral("Siren on the roof of the cab")));
    // Signal titles are cut to seven units, giving "Right i"; signals 0 and 2 stay at their
    // defaults.
    Write("EVENT", "SIGNAL1_TITLE", EscapeUnicode(QStringLiteral("Right indicator")));  // 15 characters
    // A key that is present with an empty value gives an empty title, not the default "Reverse".
    Write("EVENT", "SIGNAL3_TITLE", QStringLiteral(""));  // present but empty
    // RECORD/EVTREC_PRE replaces the 20-second default.
    Write("RECORD", "EVTREC_PRE", QStringLiteral("15"));

    const CardTitles t = ReadCardTitles(Root());
    EXPECT_EQ(t.camera, longCamera);
    EXPECT_EQ(t.alarmIn, (std::array<QString, 4>{"Door o", "후방 도어 ", "Plain", "Pump "}));
    EXPECT_EQ(t.alarmOut, (std::array<QString, 2>{"Siren on the roof of the cab", "AlarmOut2"}));
    EXPECT_EQ(t.signal, (std::array<QString, 4>{"Left", "Right i", "Brake", ""}));
    EXPECT_EQ(t.eventPreRecordSeconds, 15);
}

// With DEVICE/POWERTYPE "1" the first alarm input takes ALARMIN10_TITLE, cut to six units.
// ALARMIN0_TITLE is then ignored even when ALARMIN10_TITLE is missing, which leaves "Alarm1".
// Power types 0 and 2 read ALARMIN0_TITLE.
TEST(CardTitles, PowerTypeOneTitlesTheFirstAlarmFromAlarmTen)
{
    const struct {
        const char* powerType;
        const char* alarm10;  // null: key absent
        const char* first;
    } cases[] = {
        {"1", "Ignition key", "Igniti"},
        {"1", nullptr, "Alarm1"},
        {"0", "Ignition key", "Engine"},
        {"2", "Ignition key", "Engine"},
    };
    for (const auto& c : cases) {
        // Each case gets its own card folder, so a key written for one case, such as
        // ALARMIN10_TITLE, cannot reach the next.
        const testenv::ScratchDir card;
        WriteKey(card.Path(), "EVENT", "ALARMIN0_TITLE", EscapeUnicode(QStringLiteral("Engine")));
        WriteKey(card.Path(), "DEVICE", "POWERTYPE", QString::fromLatin1(c.powerType));
        if (c.alarm10)
            WriteKey(card.Path(), "EVENT", "ALARMIN10_TITLE", EscapeUnicode(QString::fromUtf8(c.alarm10)));
        EXPECT_EQ(ReadCardTitles(card.Path()).alarmIn[0], QString::fromUtf8(c.first)) << c.powerType;
    }
}

TEST_F(CardTitlesTest, StoredWhereTheOverlaysReadThem)
{
    CInfoSetting::Locations where{m_dir.File(QStringLiteral("p")), m_dir.File(QStringLiteral("d")),
                                  m_dir.File(QStringLiteral("a"))};
    CInfoSetting settings(where);
    // Load gives the settings their starting titles. StoreCardTitles then writes the card's slots
    // over them and leaves signalTitles[4], past the card's four signals, at the loaded
    // "CarPluse".
    settings.Load();
    Write("EVENT", "SIGNAL0_TITLE", QStringLiteral("Horn"));
    StoreCardTitles(ReadCardTitles(Root()), settings);
    EXPECT_EQ(settings.cameraTitles[0], QStringLiteral("CAM1"));
    EXPECT_EQ(settings.alarmInTitles[3], QStringLiteral("Alarm4"));
    EXPECT_EQ(settings.alarmOutTitles[1], QStringLiteral("AlarmOut2"));
    EXPECT_EQ(settings.signalTitles[0], QStringLiteral("Horn"));
    EXPECT_EQ(settings.signalTitles[4], QStringLiteral("CarPluse")) << "the sensor-event titles stay";
}

} // namespace
