// The DMS4 and Connectivity pages' models: section DMS4 with its bit fields and carried timeout,
// section 3G/LTE, the service choice and the tabs and fields it drives.
#include "PageTestSupport.h"
#include "common/card/config/CConnectivityPageModel.h"
#include "common/card/config/CDms4PageModel.h"

#include <functional>
#include <tuple>
#include <gtest/gtest.h>

namespace {

// Converts UTF-8 literals for ConfigFolder::Write, so non-ASCII file lines can be written in plain
// string form.
QStringList Lines(std::initializer_list<const char*> lines)
{
    QStringList out;
    for (const char* l : lines)
        out << QString::fromUtf8(l);
    return out;
}

// With no DMS4 section, the save still writes a full section: 19 keys. Channel is "1", pre and
// post times "5", quality "3", URL and DAS key empty, and every other key "0".
TEST(Dms4Page, MissingSectionGivesTheDefaultsAndWritesThem)
{
    const pagetest::ConfigFolder folder;
    CDms4PageModel m;
    m.LoadConfig(folder.Setting());
    EXPECT_TRUE(m.url.text.isEmpty());
    EXPECT_FALSE(m.uploadDrv.checked);
    EXPECT_EQ(m.gSensorRate.selected, 0);
    EXPECT_EQ(m.liveTrackType.selected, 0);
    EXPECT_TRUE(m.internal.checked);
    EXPECT_EQ(m.preTime.Data(), 5);
    EXPECT_EQ(m.postTime.Data(), 5);
    EXPECT_EQ(m.quality.Data(), 3);
    ASSERT_TRUE(m.SaveConfig(folder.Setting()));
    // Counting the written keys catches any key that is added to or dropped from the save.
    const QStringList keys = platform::GetPrivateProfileKeys(QStringLiteral("DMS4"), folder.Setting());
    EXPECT_EQ(keys.size(), 19);
    for (const QString& key : keys) {
        const QString expected = key == "NET_EVENT_CH" ? "1"
                                 : key == "NET_EVENT_PRE" || key == "NET_EVENT_POST" ? "5"
                                 : key == "NET_IMAGE_QUALITY"                        ? "3"
                                 : key == "NET_URL" || key == "NET_DASKEY"           ? ""
                                                                                     : "0";
        EXPECT_EQ(folder.Value("DMS4", key), expected) << key.toStdString();
    }
}

// Each row stores one key, checks what the page shows, and checks what a save writes. A stored
// value can be normalised on its way through. Channel 3 shows only the internal camera and saves
// 1. Alarm 15 keeps bits 0 and 1 and saves 3. Signal 15 loads as nothing and saves 0. Values with
// no list item, such as rate 5, quality 2 and pre-time 11, fall to the first item. The timeout has
// no control but is carried through unchanged.
TEST(Dms4Page, StoredValuesAndWhatASaveWrites)
{
    const QString url100 = QStringLiteral("https://") + QString(86, QLatin1Char('d')) + QStringLiteral(".org:5");
    ASSERT_EQ(url100.size(), 100);
    using Check = std::function<void(const CDms4PageModel&)>;
    const struct Case {
        const char* key;
        QString stored;
        Check shown;
        QString written;
    } cases[] = {
        {"NET_EVENT_CH", "3",
         [](const CDms4PageModel& m) {
             EXPECT_TRUE(m.internal.checked);
             EXPECT_FALSE(m.external.checked);
         },
         "1"},
        {"NET_EVENT_CH", "2", [](const CDms4PageModel& m) { EXPECT_FALSE(m.internal.checked); }, "0"},
        {"NET_EVENT_ALARM", "15",
         [](const CDms4PageModel& m) {
             EXPECT_TRUE(m.alarm[0].checked && m.alarm[1].checked);
             EXPECT_FALSE(m.alarm[2].checked || m.alarm[3].checked);
         },
         "3"},
        {"NET_EVENT_SIGNAL", "15", [](const CDms4PageModel& m) { EXPECT_FALSE(m.signal[0].checked); }, "0"},
        {"NET_EVENT_OVERSPEED", "3",
         [](const CDms4PageModel& m) { EXPECT_TRUE(m.speedOver[0].checked && m.speedOver[1].checked); }, "3"},
        {"NET_UPLOAD_DRV_WITH_GVLAUE", "5", [](const CDms4PageModel& m) { EXPECT_EQ(m.gSensorRate.selected, 0); }, "0"},
        {"NET_UPLOAD_DRV_WITH_GVLAUE", "20", [](const CDms4PageModel& m) { EXPECT_EQ(m.gSensorRate.Data(), 20); }, "20"},
        {"NET_IMAGE_QUALITY", "2", [](const CDms4PageModel& m) { EXPECT_EQ(m.quality.selected, 0); }, "1"},
        {"NET_EVENT_PRE", "11", [](const CDms4PageModel& m) { EXPECT_EQ(m.preTime.Data(), 0); }, "0"},
        {"NET_NETWORK_TIMEOUT_MDT", "30", [](const CDms4PageModel& m) { EXPECT_EQ(m.NetworkTimeout(), 30); }, "30"},
        {"NET_URL", url100, [&url100](const CDms4PageModel& m) { EXPECT_EQ(m.url.text, url100); }, url100},
        {"NET_DASKEY", "k3y", [](const CDms4PageModel& m) { EXPECT_EQ(m.dasKey.text, "k3y"); }, "k3y"},
        {"NET_UPLOAD_EVENT", "7", [](const CDms4PageModel& m) { EXPECT_TRUE(m.uploadEvent.checked); }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.stored.toStdString());
        const pagetest::ConfigFolder folder;
        // One key per fresh folder, so every other key takes its default and cannot mask the case.
        folder.Write({QStringLiteral("[DMS4]"), QStringLiteral("%1=%2").arg(QLatin1String(c.key), c.stored)});
        CDms4PageModel m;
        m.LoadConfig(folder.Setting());
        c.shown(m);
        ASSERT_TRUE(m.SaveConfig(folder.Setting()));
        EXPECT_EQ(folder.Value("DMS4", QLatin1String(c.key)), c.written);
    }
}

// Power type 0 shows no alarm boxes, 1 shows one, 3 shows two, and 2 shows all four. The unknown
// type 7 is treated like 2, and only these last two show the signal boxes.
TEST(Dms4Page, PowerTypeShowsSourcesAndHiddenOnesAreStillSaved)
{
    const struct {
        int type;
        int alarms;
        bool allSignals;
    } cases[] = {{0, 0, false}, {1, 1, false}, {3, 2, false}, {2, 4, true}, {7, 4, true}};
    for (const auto& c : cases) {
        CDms4PageModel m;
        m.ApplyPowerType(c.type);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(m.alarm[size_t(i)].shown, i < c.alarms) << c.type << " alarm " << i;
            EXPECT_EQ(m.signal[size_t(i)].shown, c.allSignals) << c.type << " signal " << i;
        }
    }

    const pagetest::ConfigFolder folder;
    folder.Write({QStringLiteral("[DMS4]"), QStringLiteral("NET_EVENT_ALARM=3")});
    CDms4PageModel m;
    m.LoadConfig(folder.Setting());
    // Type 0 hides every alarm and signal box, yet the stored alarm bits still save as 3, and
    // checking signal[3] saves bit 3, which is 8.
    m.ApplyPowerType(0);
    m.signal[3].checked = true;
    ASSERT_TRUE(m.SaveConfig(folder.Setting()));
    EXPECT_EQ(folder.Value("DMS4", "NET_EVENT_ALARM"), "3");
    EXPECT_EQ(folder.Value("DMS4", "NET_EVENT_SIGNAL"), "8");

    // Without a second camera, the external box is both disabled and hidden.
    m.EnableSecondCamera(false);
    EXPECT_FALSE(m.external.enabled);
    EXPECT_FALSE(m.external.shown);
}

// The same fake is passed as both sink arguments, so one object records the tabs it was given and
// whether the service fields were shown.
struct NetPage {
    explicit NetPage(int vendor) : model(vendor, sinks, sinks) {}
    pagetest::FakeServiceSinks sinks;
    CConnectivityPageModel model;
};

// With the modem off in the file, every modem field is disabled, but the DMS4 service read from
// NET_ENABLE still selects DMS4 and its tab. A save keeps NET_ENABLE and the APN as stored.
TEST(ConnectivityPage, ModemOffKeepsTheStoredService)
{
    const pagetest::ConfigFolder folder;
    folder.Write(Lines({"[3G/LTE]", "NET_3G_ENABLE=0", "NET_3G_APN=internet.example", "[DMS4]", "NET_ENABLE=1"}));
    NetPage p(0);
    p.model.LoadConfig(folder.Setting());
    const CConnectivityPageModel& m = p.model;
    EXPECT_FALSE(m.modem.checked);
    for (const ConfigControl* c : std::initializer_list<const ConfigControl*>{&m.dial, &m.apn, &m.user, &m.password, &m.auth,
                                                                            &m.smsc, &m.serviceType})
        EXPECT_FALSE(c->enabled);
    EXPECT_EQ(m.ServiceValue(), CConnectivityPageModel::Dms4);
    EXPECT_EQ(p.sinks.tabs, QStringList{"DMS4"});
    EXPECT_FALSE(p.sinks.fieldsShown);
    ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
    EXPECT_EQ(folder.Value("DMS4", "NET_ENABLE"), "1");
    EXPECT_EQ(folder.Value("3G/LTE", "NET_3G_APN"), "internet.example");

    // Turning the modem off in the page drops the service and its tab.
    p.model.OnModemEnable(true);
    EXPECT_TRUE(m.serviceType.enabled);
    EXPECT_EQ(p.sinks.tabs, QStringList{"DMS4"});
    p.model.OnModemEnable(false);
    EXPECT_EQ(m.ServiceValue(), CConnectivityPageModel::None);
    EXPECT_TRUE(p.sinks.tabs.isEmpty());
    ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
    EXPECT_EQ(folder.Value("DMS4", "NET_ENABLE"), "0");
}

// Service 0 gives no tabs, 1 the SERVICE tab, 2 two tabs plus the fields, and 3 the DMS4 tab. The
// tabs start as "old", so an empty result proves the sink was called with an empty list.
TEST(ConnectivityPage, ServiceValueToTabs)
{
    const struct {
        int service;
        QStringList tabs;
        bool fields;
    } cases[] = {
        {0, {}, false},
        {1, {"SERVICE"}, false},
        {2, {"DMAACCOUNT", "DMAUSER"}, true},
        {3, {"DMS4"}, false},
    };
    for (const auto& c : cases) {
        NetPage p(0);
        // The list offers None and DMS4 only; the other services come from items added here.
        p.model.serviceType.Add(QStringLiteral("service"), 1);
        p.model.serviceType.Add(QStringLiteral("mail"), 2);
        p.sinks.tabs = QStringList{"old"};
        int index = 0;
        // Items are looked up by data, because the added items follow the two built-in ones and
        // their index differs from their value.
        while (p.model.serviceType.items[index].data != c.service)
            ++index;
        p.model.OnServiceTypeChanged(index);
        EXPECT_EQ(p.sinks.tabs, c.tabs) << c.service;
        EXPECT_EQ(p.sinks.fieldsShown, c.fields) << c.service;
    }
    NetPage none(0);
    none.sinks.tabs = QStringList{"old"};
    // Index -1, meaning no selection, leaves the sinks untouched.
    none.model.OnServiceTypeChanged(-1);
    EXPECT_EQ(none.sinks.tabs, QStringList{"old"});
}

TEST(ConnectivityPage, AuthenticationAndModemTexts)
{
    // Auth 2 shows PAP and 1 shows CHAP, and both are saved unchanged. 7 matches no item, so it
    // shows NONE and is saved as 0. The dial string, a non-ASCII password and the SMSC must be
    // written back exactly.
    for (const auto& [stored, shown, written] : {std::tuple{"2", "PAP", "2"}, std::tuple{"7", "NONE", "0"}, std::tuple{"1", "CHAP", "1"}}) {
        const pagetest::ConfigFolder folder;
        folder.Write(Lines({"[3G/LTE]", "NET_3G_ENABLE=1", "NET_3G_DIAL=*99#", "NET_3G_PASS=s3cr\u00e9t",
                            "NET_3G_SMSC=+491710760000"}) << QStringLiteral("NET_3G_AUTH=%1").arg(QLatin1String(stored)));
        NetPage p(0);
        p.model.LoadConfig(folder.Setting());
        EXPECT_TRUE(p.model.dial.enabled);
        EXPECT_EQ(p.model.auth.items[p.model.auth.selected].text, QLatin1String(shown));
        ASSERT_TRUE(p.model.SaveConfig(folder.Setting()));
        EXPECT_EQ(folder.Value("3G/LTE", "NET_3G_AUTH"), QLatin1String(written));
        EXPECT_EQ(folder.Value("3G/LTE", "NET_3G_DIAL"), "*99#");
        EXPECT_EQ(folder.Value("3G/LTE", "NET_3G_PASS"), QStringLiteral("s3cr\u00e9t"));
        EXPECT_EQ(folder.Value("3G/LTE", "NET_3G_SMSC"), "+491710760000");
    }
}

TEST(ConnectivityPage, Atws46PerVendor)
{
    for (int vendor : {0, 11, 22}) {
        SCOPED_TRACE(vendor);
        const pagetest::ConfigFolder withKey, without;
        withKey.Write(Lines({"[3G/LTE]", "NET_3G_ATWS46=2"}));
        without.Write(Lines({"[3G/LTE]", "NET_3G_ENABLE=1"}));
        NetPage p(vendor);
        p.model.LoadConfig(withKey.Setting());
        EXPECT_EQ(p.model.Atws46(), "2");
        // A file without the key never takes the previous card's value.
        p.model.LoadConfig(without.Setting());
        EXPECT_EQ(p.model.Atws46(), "0");
        ASSERT_TRUE(p.model.SaveConfig(without.Setting()));
        EXPECT_EQ(without.Value("3G/LTE", "NET_3G_ATWS46"), vendor == 11 ? "0" : "<missing>");
        p.model.LoadConfig(withKey.Setting());
        ASSERT_TRUE(p.model.SaveConfig(withKey.Setting()));
        EXPECT_EQ(withKey.Value("3G/LTE", "NET_3G_ATWS46"), "2");
    }
}

} // namespace
