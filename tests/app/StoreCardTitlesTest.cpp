// A card's titles put where the overlays read them.
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/StoreCardTitles.h"
#include "platform/PrivateProfile.h"
#include "support/TestEnv.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// A scratch root, with a helper that writes one key into config/setting.ini under it after making
// the config folder.
class StoreCardTitlesTest : public ::testing::Test {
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

TEST_F(StoreCardTitlesTest, StoredWhereTheOverlaysReadThem)
{
    // The three settings files sit in the scratch folder under the names p, d and a.
    CInfoSetting::Locations where{m_dir.File(QStringLiteral("p")), m_dir.File(QStringLiteral("d")),
                                  m_dir.File(QStringLiteral("a"))};
    CInfoSetting settings(where);
    settings.Load();
    Write("EVENT", "SIGNAL0_TITLE", QStringLiteral("Horn"));
    // Only SIGNAL0_TITLE is written, so it becomes signal title 0. The camera and alarm titles
    // checked come out as numbered names (index 0 is CAM1, index 3 is Alarm4), and signal title 4
    // keeps its value.
    StoreCardTitles(ReadCardTitles(Root()), settings);
    EXPECT_EQ(settings.cameraTitles[0], QStringLiteral("CAM1"));
    EXPECT_EQ(settings.alarmInTitles[3], QStringLiteral("Alarm4"));
    EXPECT_EQ(settings.alarmOutTitles[1], QStringLiteral("AlarmOut2"));
    EXPECT_EQ(settings.signalTitles[0], QStringLiteral("Horn"));
    EXPECT_EQ(settings.signalTitles[4], QStringLiteral("CarPluse")) << "the sensor-event titles stay";
}

} // namespace
