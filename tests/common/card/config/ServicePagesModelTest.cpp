// The checks and rules of the pages no choice of the program shows: the network-service
// ranges and image count, the alert e-mail and password checks, the receivers' records, the
// legacy event page's distinct lists and its alarm-function rule on the Record page.
#include "common/card/config/CLegacyEventPageModel.h"
#include "common/card/config/CMailAccountPageModel.h"
#include "common/card/config/CMailUsersPageModel.h"
#include "common/card/config/CNetServicePageModel.h"
#include "common/card/config/CRecordPageModel.h"
#include "common/card/config/ServicePageChecks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using M = CNetServicePageModel;

// One text and range, with the expected outcome of the typing check and of the focus-loss check.
struct RangeCase {
    const char* text;
    NetServiceRange range;
    bool typing;    // passes the text-change check
    bool focusLoss; // passes the focus-loss check
};

// While typing, only text already above the top fails: 61 against 60, 1201 against 1200, 65536
// against the port range. Short or empty text passes because more digits may follow. On focus loss
// the lower bound applies, and empty reads as 0: "0" and "" fail the interval, and 99 fails the
// health-retry range while 100 passes.
TEST(NetServicePage, RangeChecks)
{
    const RangeCase cases[] = {
        {"6", M::kIntervalRange, true, true},
        {"61", M::kIntervalRange, false, true}, // fails at the second digit
        {"60", M::kIntervalRange, true, true},
        {"0", M::kIntervalRange, true, false},
        {"", M::kIntervalRange, true, false}, // empty reads as 0
        {"120", M::kHealthRetryRange, true, true},
        {"1201", M::kHealthRetryRange, false, true}, // fails at the fourth digit
        {"1200", M::kHealthRetryRange, true, true},
        {"100", M::kHealthRetryRange, true, true},
        {"99", M::kHealthRetryRange, true, false},
        {"", M::kHealthRetryRange, true, false},
        {"65535", M::kPortRange, true, true},
        {"65536", M::kPortRange, false, true},
        {"", M::kPortRange, true, true}, // the port has no focus-loss check
    };
    for (const RangeCase& c : cases) {
        const QString text = QString::fromLatin1(c.text);
        EXPECT_EQ(PassesWhileTyping(text, c.range), c.typing) << c.text;
        EXPECT_EQ(PassesOnFocusLoss(text, c.range), c.focusLoss) << c.text;
    }
}

// "61" fails while typing, returns INVALIDVALUE and empties the field. The now-empty field then
// passes only while closing; otherwise it reads as 0 and fails the interval.
TEST(NetServicePage, FailureEmptiesTheFieldUnlessClosing)
{
    ConfigField field;
    field.text = QStringLiteral("61");
    EXPECT_EQ(M::OnRangedFieldChanged(field, M::kIntervalRange), QStringLiteral("INVALIDVALUE"));
    EXPECT_TRUE(field.text.isEmpty());
    EXPECT_TRUE(M::OnRangedFieldKillFocus(field, M::kIntervalRange, true).isEmpty()) << "closing";
    EXPECT_EQ(M::OnRangedFieldKillFocus(field, M::kIntervalRange, false), QStringLiteral("INVALIDVALUE"));
    // 99 is below the health-retry range on focus loss, so the field is emptied as well.
    field.text = QStringLiteral("99");
    EXPECT_EQ(M::OnRangedFieldKillFocus(field, M::kHealthRetryRange, false), QStringLiteral("INVALIDVALUE"));
    EXPECT_TRUE(field.text.isEmpty());
}

TEST(NetServicePage, ImageCount)
{
    M m;
    // Until a box is clicked, the label carries no count.
    EXPECT_EQ(m.imageCount.text, QStringLiteral("IMAGECOUNT"));
    // Position i is labelled i - 9: +1, +2 and -3 are positions 10, 11 and 6.
    for (int i : {10, 11, 6}) {
        m.imageBoxes[i].checked = true;
        // Each click recounts the checked boxes rather than adding one, so unchecking position 11
        // brings 3 down to 2.
        m.OnImageBoxClicked();
    }
    EXPECT_EQ(m.imageCount.text, QStringLiteral("IMAGECOUNT : 3"));
    m.imageBoxes[11].checked = false;
    m.OnImageBoxClicked();
    EXPECT_EQ(m.imageCount.text, QStringLiteral("IMAGECOUNT : 2"));
}

// The cases show that empty text passes and text without "@" fails. "@" as the first or last
// character fails, while "a@@" passes. The account page empties a failing field; the receivers
// page returns DMAINVALIDEMAIL.
TEST(MailPages, EmailRule)
{
    const std::pair<const char*, bool> cases[] = {
        {"a@b", true}, {"@a", false}, {"a@", false}, {"ab", false}, {"a@@", true}, {"", true},
    };
    for (const auto& [text, ok] : cases) {
        EXPECT_EQ(IsAlertEmail(QString::fromLatin1(text)), ok) << text;
        CMailAccountPageModel account;
        account.email.text = QString::fromLatin1(text);
        EXPECT_EQ(account.OnEmailKillFocus(false).isEmpty(), ok) << text;
        EXPECT_EQ(account.email.text.isEmpty(), !ok || !*text) << text;
        CMailUsersPageModel users;
        users.email.text = QString::fromLatin1(text);
        EXPECT_EQ(users.OnEmailKillFocus(false), ok ? QString() : QStringLiteral("DMAINVALIDEMAIL")) << text;
        // Closing: nothing is checked.
        account.email.text = users.email.text = QString::fromLatin1(text);
        EXPECT_TRUE(account.OnEmailKillFocus(true).isEmpty());
        EXPECT_TRUE(users.OnEmailKillFocus(true).isEmpty());
    }
}

// Six digits from 100000 to 999999, or empty, pass. "012345" and five digits fail, and a failure
// empties the field.
TEST(MailPages, AdminPasswordCheckedEvenWhileClosing)
{
    const std::pair<const char*, bool> cases[] = {
        {"100000", true}, {"999999", true}, {"99999", false}, {"012345", false}, {"", true},
    };
    for (const auto& [text, ok] : cases) {
        EXPECT_EQ(IsAdminPassword(QString::fromLatin1(text)), ok) << text;
        CMailAccountPageModel m;
        m.adminPassword.text = QString::fromLatin1(text);
        // The check has no closing flag: it runs while the main dialog closes.
        EXPECT_EQ(m.OnAdminPasswordKillFocus(), ok ? QString() : QStringLiteral("DMAINVALIDPASSWORD")) << text;
        EXPECT_EQ(m.adminPassword.text.isEmpty(), !ok || !*text) << text;
    }
}

// Four digits from 1000 to 9999, or empty, pass for a receiver. "0123" and 999 fail with
// DMAUSERINVALIDPASSWORD.
TEST(MailPages, ReceiverPassword)
{
    const std::pair<const char*, bool> cases[] = {
        {"1000", true}, {"9999", true}, {"999", false}, {"0123", false}, {"", true},
    };
    for (const auto& [text, ok] : cases) {
        EXPECT_EQ(IsReceiverPassword(QString::fromLatin1(text), QString()), ok) << text;
        CMailUsersPageModel m;
        m.password.text = QString::fromLatin1(text);
        EXPECT_EQ(m.OnPasswordKillFocus(false), ok ? QString() : QStringLiteral("DMAUSERINVALIDPASSWORD")) << text;
        // Set again because the first check may have changed the text; the closing call then must
        // skip the check.
        m.password.text = QString::fromLatin1(text);
        EXPECT_TRUE(m.OnPasswordKillFocus(true).isEmpty()) << "closing";
    }
    // The value stored for the current receiver passes unchecked.
    EXPECT_TRUE(IsReceiverPassword(QStringLiteral("12"), QStringLiteral("12")));
    CMailUsersPageModel m;
    m.password.text = QStringLiteral("12");
    m.OnUserSelChange(1); // stores "12" into user 1
    // Switching back reloads "12" as the current receiver's stored value, so the kill-focus check
    // lets it through and keeps it.
    m.OnUserSelChange(0);
    EXPECT_EQ(m.password.text, QStringLiteral("12"));
    EXPECT_TRUE(m.OnPasswordKillFocus(false).isEmpty());
    EXPECT_EQ(m.password.text, QStringLiteral("12"));
}

// Five receivers, none selected (-1), and CurrentUser still reads 0. Leaving receiver 0 stores its
// fields, with a checked box kept as 1, and shows receiver 1's empty record. Coming back restores
// them, and receiver 1 keeps its sms and requestConfig 1.
TEST(MailPages, ReceiversKeepTheirRecords)
{
    CMailUsersPageModel m;
    EXPECT_EQ(m.user.items.size(), 5);
    EXPECT_EQ(m.user.selected, -1);
    EXPECT_EQ(m.CurrentUser(), 0);
    m.email.text = QStringLiteral("one@x");
    m.notifyGSensor.checked = true;
    m.smsAlarm[4].checked = true;
    m.OnUserSelChange(1);
    EXPECT_EQ(m.CurrentUser(), 1);
    EXPECT_TRUE(m.email.text.isEmpty());
    EXPECT_FALSE(m.notifyGSensor.checked);
    EXPECT_EQ(m.User(0).notifyGSensor, 1);
    EXPECT_EQ(m.User(0).smsAlarm[4], 1);
    m.sms.text = QStringLiteral("+49");
    m.requests[2].checked = true;
    m.OnUserSelChange(0);
    EXPECT_EQ(m.email.text, QStringLiteral("one@x"));
    EXPECT_TRUE(m.notifyGSensor.checked && m.smsAlarm[4].checked);
    EXPECT_FALSE(m.requests[2].checked);
    EXPECT_EQ(m.User(1).sms, QStringLiteral("+49"));
    EXPECT_EQ(m.User(1).requestConfig, 1);
}

// Eleven lists; each row: the selections before, which list changes to what, the selections
// after. Remembered selections start as "none" (-1) and follow each change.
TEST(LegacyEventPage, DistinctSelections)
{
    // The list changed, its new selection, and all eleven selections expected after the handler.
    struct Step {
        int list;
        int to;
        std::vector<int> after;
    };
    // Trace step 2: list 4 takes 3, which list 0 holds, so list 0 gets list 4's remembered -1.
    // Step 6: list 10 takes 7 from list 4, and list 4 gets list 10's old 5.
    const std::vector<Step> steps = {
        {0, 3, {3, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1}},
        {4, 3, {-1, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1}}, // list 0 takes list 4's old "none"
        {0, 5, {5, -1, -1, -1, 3, -1, -1, -1, -1, -1, -1}},
        {10, 5, {-1, -1, -1, -1, 3, -1, -1, -1, -1, -1, 5}},
        {4, 7, {-1, -1, -1, -1, 7, -1, -1, -1, -1, -1, 5}},
        {10, 7, {-1, -1, -1, -1, 5, -1, -1, -1, -1, -1, 7}}, // swapped
        {10, 7, {-1, -1, -1, -1, 5, -1, -1, -1, -1, -1, 7}}, // no change: nothing moves
    };
    CRecordPageModel record(0);
    CLegacyEventPageModel m(record);
    // Sets the selection directly and then calls the handler, as the control would.
    for (size_t s = 0; s < steps.size(); ++s) {
        m.distinct[steps[s].list].selected = steps[s].to;
        m.OnDistinctListChanged(steps[s].list);
        for (int i = 0; i < CLegacyEventPageModel::kDistinctLists; ++i)
            EXPECT_EQ(m.distinct[i].selected, steps[s].after[i]) << "step " << s << " list " << i;
    }
    // Only the first other list with the new value moves.
    int current[3] = {1, 2, 2};
    int remembered[3] = {1, 2, 2};
    // List 0 goes from 1 to 2. List 1 is the first other list holding 2, so it takes list 0's
    // remembered 1 and the call returns 1, while list 2 keeps 2.
    current[0] = 2;
    EXPECT_EQ(KeepDistinctSelections(current, remembered, 0), 1);
    EXPECT_EQ(current[1], 1);
    EXPECT_EQ(current[2], 2);
    // A changed index of 7 lies outside the three lists, and the test expects -1.
    EXPECT_EQ(KeepDistinctSelections(current, remembered, 7), -1);
}

// Alarm function 1 on list 3 unchecks and disables the Record page's legacy switch. Adding 2 on
// list 6 enables it again without checking it. Once event recording is off, the rule leaves it
// disabled.
TEST(LegacyEventPage, AlarmFunctionRuleOnTheRecordPage)
{
    CRecordPageModel record(0);
    CLegacyEventPageModel m(record);
    record.legacySdEventRecord.checked = true;
    record.legacySwitch.checked = true;
    m.alarmFunction[3].selected = 1;
    m.OnAlarmFunctionChanged();
    EXPECT_FALSE(record.legacySwitch.checked);
    EXPECT_FALSE(record.legacySwitch.enabled);
    m.alarmFunction[6].selected = 2;
    m.OnAlarmFunctionChanged();
    EXPECT_TRUE(record.legacySwitch.enabled);
    EXPECT_FALSE(record.legacySwitch.checked) << "its check state stays";
    record.legacySdEventRecord.checked = false;
    record.legacySwitch.enabled = false;
    m.OnAlarmFunctionChanged();
    EXPECT_FALSE(record.legacySwitch.enabled) << "without event recording it stays disabled";
}

// Rows up to GpsLimit2 show a label and a record box. No row shows the second, alarm-out 0 or
// alarm-out 1 controls.
TEST(LegacyEventPage, TriggerBlockAndTabGroups)
{
    CRecordPageModel record(0);
    CLegacyEventPageModel m(record);
    for (int row = 0; row < CLegacyEventPageModel::kTriggerRows; ++row) {
        const bool shown = row <= CLegacyEventPageModel::GpsLimit2;
        EXPECT_EQ(m.triggers[row].label.shown, shown) << row;
        EXPECT_EQ(m.triggers[row].record.shown, shown) << row;
        EXPECT_FALSE(m.triggers[row].second.shown || m.triggers[row].alarmOut0.shown || m.triggers[row].alarmOut1.shown);
    }
    // The speed-unit text reads KMPH while no unit has been pushed.
    EXPECT_EQ(m.SpeedUnitText(), QStringLiteral("OVER KMPH"));
    ConfigCheck& camera = m.NewCheck(0);
    EXPECT_TRUE(camera.shown);
    EXPECT_FALSE(m.alarmFunction[0].shown);
    // Tab 0 shows the NewCheck(0) group, tab 1 shows the alarm functions, and tab 9 shows neither.
    m.OnTabSelChange(1);
    EXPECT_FALSE(camera.shown);
    EXPECT_TRUE(m.alarmFunction[0].shown);
    m.OnTabSelChange(9);
    EXPECT_FALSE(camera.shown || m.alarmFunction[0].shown);
}

} // namespace
