// The row, grade and weight checks of the judgement and point settings, the order in which a
// whole set is checked, the texts of the faults and the speed conversions.
#include "roadlens/EDR/JudgementChecks.h"
#include "platform/Folders.h"

#include <climits>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Fixture for the text test: each test runs with the English language file from the program folder
// active, so GetLangString returns real English texts.
class EnglishTexts : public ::testing::Test {
protected:
    void SetUp() override
    {
        SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
    }
    // Clearing the active file afterwards keeps later tests in the same run from inheriting the
    // English texts.
    void TearDown() override { SetActiveLanguageFile(QString()); }
};

using F = SettingsFault;

// A row holds four thresholds A to D that must not fall, so equal neighbours pass and a larger
// earlier value is JudgeOrder. The range check runs before the order check, and below 0 runs
// before over 100, so a value that breaks both reports only the range fault. JudgeRange::Any skips
// the range checks, which lets margins be negative or large. Empty edits arrive as 0 and pass.
// 100.01 is given as a float because that is how the dialog holds it, and it still counts as over
// 100.
TEST(JudgementChecks, ThresholdRows)
{
    const struct {
        const char* name;
        JudgeRange range;
        std::array<double, 4> v;
        F expected;
    } cases[] = {
        {"four equal", JudgeRange::AtLeast0, {0.4, 0.4, 0.4, 0.4}, F::None},
        {"equal neighbours", JudgeRange::AtLeast0, {0.4, 0.6, 0.6, 1.0}, F::None},
        {"A above B", JudgeRange::AtLeast0, {0.6, 0.4, 0.8, 1.0}, F::JudgeOrder},
        {"C above D", JudgeRange::AtLeast0, {0.4, 0.6, 1.2, 1.0}, F::JudgeOrder},
        {"empty edits are 0", JudgeRange::AtLeast0, {0, 0, 0, 0}, F::None},
        {"count of 150", JudgeRange::AtLeast0, {0.4, 0.6, 0.8, 150}, F::None},
        {"below 0 before the order", JudgeRange::AtLeast0, {0.4, 0.6, 0.8, -0.01}, F::Below0},
        {"duration of 100", JudgeRange::Percent, {20, 30, 40, 100}, F::None},
        {"duration of 100.01", JudgeRange::Percent, {20, 30, 40, double(100.01f)}, F::Over100},
        {"over 100 before the order", JudgeRange::Percent, {150, 30, 40, 50}, F::Over100},
        {"below 0 before over 100", JudgeRange::Percent, {-1, 30, 40, 150}, F::Below0},
        {"negative margins", JudgeRange::Any, {-50, -20, -10, 0}, F::None},
        {"margins out of order", JudgeRange::Any, {-10, -20, -5, 0}, F::JudgeOrder},
        {"margins have no range", JudgeRange::Any, {-100, 0, 200, 300}, F::None},
    };
    // The case name is streamed into each failure, so the output names the broken row.
    for (const auto& c : cases)
        EXPECT_EQ(CheckJudgeRow(c.range, c.v), c.expected) << c.name;
}

// Point rows run the other way: five values from A down to E that must not rise. The 0 to 100
// range is checked first, so a 101 in E is Over100 even though it also breaks the order. An empty
// A, read as 0, rises to B and is PointOrder.
TEST(JudgementChecks, PointRowsGradesAndWeights)
{
    const struct {
        const char* name;
        std::array<int32_t, 5> v;
        F expected;
    } rows[] = {
        {"defaults", {100, 80, 70, 60, 50}, F::None},
        {"all 100", {100, 100, 100, 100, 100}, F::None},
        {"C above B", {100, 80, 85, 60, 50}, F::PointOrder},
        {"empty A", {0, 80, 70, 60, 50}, F::PointOrder},
        {"101 before the order", {100, 80, 70, 60, 101}, F::Over100},
        {"below 0", {100, 80, 70, 60, -1}, F::Below0},
    };
    for (const auto& c : rows)
        EXPECT_EQ(CheckPointRow(c.v), c.expected) << c.name;

    // Grades must fall strictly: two equal grades are GradeOrder, unlike rows, where equal
    // neighbours pass.
    EXPECT_EQ(CheckGrades({90, 80, 70, 60}), F::None);
    EXPECT_EQ(CheckGrades({90, 90, 70, 60}), F::GradeOrder);
    EXPECT_EQ(CheckGrades({101, 80, 70, 60}), F::Over100);

    // The bool picks the group. true checks the economic weights and reports EcoWeightSum; false
    // checks the safety weights and reports SafetyWeightSum. Both default groups pass.
    const EdrSettings defaults;
    EXPECT_EQ(CheckWeights(GroupWeights(defaults, true), true), F::None);
    EXPECT_EQ(CheckWeights(GroupWeights(defaults, false), false), F::None);
    // 13+13+13+13+12+12+12+11 is 99 and 15+15+14+14+14+14+14+1 is 101, so each group needs a sum
    // of exactly 100.
    EXPECT_EQ(CheckWeights({13, 13, 13, 13, 12, 12, 12, 11}, true), F::EcoWeightSum);
    EXPECT_EQ(CheckWeights({15, 15, 14, 14, 14, 14, 14, 1}, false), F::SafetyWeightSum);
    // Ranges are checked before the sum, and below 0 before over 100. A -1 anywhere in the eight
    // is Below0, even beside a 101. A lone 101 is Over100 rather than a sum fault.
    EXPECT_EQ(CheckWeights({101, -1, 0, 0, 0, 0, 0, 0}, true), F::Below0);
    EXPECT_EQ(CheckWeights({101, 0, 0, 0, 0, 0, 0, -1}, false), F::Below0);
    EXPECT_EQ(CheckWeights({101, 0, 0, 0, 0, 0, 0, 0}, true), F::Over100);
}

// A whole set is checked in the dialogs' order and the first fault wins.
TEST(JudgementChecks, FirstFaultOfASet)
{
    using Change = std::function<void(EdrSettings&)>;
    // step is -1 when nothing fails. Otherwise it is the row number as laid out in the dialogs'
    // tables, for example 5 for top speed, 2 for safety brake and 15 for economic idling. After
    // the point rows come kStepEconomicWeights, kStepSafetyWeights and kStepGrades, in that order.
    const struct {
        const char* name;
        Change change;
        bool judge; // which set of checks
        int step;
        F fault;
    } cases[] = {
        {"defaults: judgement", [](EdrSettings&) {}, true, -1, F::None},
        {"defaults: points", [](EdrSettings&) {}, false, -1, F::None},
        {"rows 1 and 12: row 1 wins", [](EdrSettings& e) { e.judge[kJudAccel][0] = 2; e.judge[kJudIdling][0] = -1; },
         true, 1, F::JudgeOrder},
        {"hidden klaxon row", [](EdrSettings& e) { e.judge[kJudKlaxon][3] = 0.1f; }, true, kJudgeKlaxonRow,
         F::JudgeOrder},
        {"top speed row", [](EdrSettings& e) { e.topSpeedG[0] = 50; }, true, 5, F::JudgeOrder},
        {"percent row", [](EdrSettings& e) { e.judge[kJudRpmDurationP][3] = 101; }, true, 11, F::Over100},
        {"safety before economic",
         [](EdrSettings& e) { e.points[kPtEIdling][0] = 0; e.points[kPtSBrake][4] = 101; }, false, 2, F::Over100},
        {"economic row E8", [](EdrSettings& e) { e.points[kPtEIdling][0] = 0; }, false, 15, F::PointOrder},
        {"rows before weights",
         [](EdrSettings& e) { e.pointWeights[kWtEAccel] = 0; e.points[kPtSKlaxon][1] = 101; }, false, kSafetyKlaxonRow,
         F::Over100},
        {"economic weights before safety weights",
         [](EdrSettings& e) { e.pointWeights[kWtSKlaxon] = 1; e.pointWeights[kWtEIdling] = 11; }, false,
         kStepEconomicWeights, F::EcoWeightSum},
        {"hidden klaxon weight", [](EdrSettings& e) { e.pointWeights[kWtSKlaxon] = 1; }, false, kStepSafetyWeights,
         F::SafetyWeightSum},
        {"grades last", [](EdrSettings& e) { e.pointJudgment = {90, 80, 80, 60}; }, false, kStepGrades, F::GradeOrder},
    };
    for (const auto& c : cases) {
        // Each case starts from fresh defaults, so only the change under test can fail. The judge
        // flag picks which set of checks runs.
        EdrSettings e;
        c.change(e);
        const FirstFault f = c.judge ? FirstJudgeFault(e) : FirstPointFault(e);
        EXPECT_EQ(f.step, c.step) << c.name;
        EXPECT_EQ(f.fault, c.fault) << c.name;
    }
}

TEST_F(EnglishTexts, FaultTextsComeFromTheLanguageFile)
{
    const QString order = GetLangString("Message", "JUDSETTINGERROR", "");
    // Without this guard, an unloaded language file would leave the looked-up texts empty, and the
    // table would compare against almost nothing.
    ASSERT_FALSE(order.isEmpty());
    // Order faults join the JUDSETTINGERROR text, " \n " and a hint: JUDFORM1 for thresholds,
    // JUDFORM2 for points, and a fixed "A > B > C > D" for grades. None gives an empty QString.
    const struct {
        F fault;
        QString text;
    } cases[] = {
        {F::None, QString()},
        {F::Below0, GetLangString("Message", "BELOW0", "")},
        {F::Over100, GetLangString("Message", "OVER100", "")},
        {F::JudgeOrder, order + QStringLiteral(" \n ") + GetLangString("GUI", "JUDFORM1", "")},
        {F::PointOrder, order + QStringLiteral(" \n ") + GetLangString("GUI", "JUDFORM2", "")},
        {F::GradeOrder, order + QStringLiteral(" \n A > B > C > D")},
        {F::EcoWeightSum, GetLangString("Message", "ECOWEIGHTSUMERROR", "")},
        {F::SafetyWeightSum, GetLangString("Message", "SAFETYWEIGHTSUMERROR", "")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FaultMessage(c.fault), c.text) << int(c.fault);
        // A length above 12 shows that each text really came from the file and not from an empty
        // default.
        if (c.fault != F::None) {
            EXPECT_GT(c.text.size(), 12) << "the English file holds the text of " << int(c.fault);
        }
    }
}

// The expected values fit a mile of 1.609344 km with the result cut toward zero. 1010 km/h is
// 627.6 mph and shows as 627; -50 is -31.07 and shows as -31. INT_MAX gives a finite 1334384474,
// so the conversion does not overflow.
TEST(JudgementChecks, SpeedConversions)
{
    const struct {
        int kmh, shown;
    } shown[] = {{10, 6}, {1010, 627}, {80, 49}, {-50, -31}, {0, 0}, {INT_MAX, 1334384474}};
    for (const auto& c : shown)
        EXPECT_EQ(MilesFromKmh(c.kmh), c.shown) << c.kmh;

    // Rounded takes the nearest value: 627 mph is 1009.06 km/h and becomes 1009. PlusOne fits
    // cutting toward zero and adding 1: 1009 + 1 gives 1010, and -31 mph is -49.89, cut to -49 and
    // then -48. With PlusOne, 0 becomes 1. INT_MAX stays INT_MAX in both functions.
    const struct {
        int mph, rounded, plusOne;
    } stored[] = {{6, 10, 10}, {627, 1009, 1010}, {49, 79, 79}, {-31, -50, -48}, {0, 0, 1}, {INT_MAX, INT_MAX, INT_MAX}};
    for (const auto& c : stored) {
        EXPECT_EQ(KmhFromMilesRounded(c.mph), c.rounded) << c.mph;
        EXPECT_EQ(KmhFromMilesPlusOne(c.mph), c.plusOne) << c.mph;
    }
    // The setup dialogs' form is stable from its second OK: 80 shows 49, stores 79, shows 49 again.
    EXPECT_EQ(KmhFromMilesPlusOne(MilesFromKmh(79)), 79);
}

} // namespace
