/*
 * Checks the judgement and scoring settings and finds the first faulty row. Two tables map each
 * settings row to a language key and to the EdrSettings slot it edits: judge rows hold four
 * non-decreasing thresholds, point rows five non-increasing points and a weight. The First*Fault
 * functions walk the tables in order and stop at the first fault, then check the two weight groups
 * and the grades; FaultMessage turns a fault into its text. Small helpers convert speeds between
 * km/h and mph within the int range.
 */
#include "JudgementChecks.h"

#include "common/core/Language.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <numeric>

namespace {

// Rows in display order; an `item` below 0 marks a value kept outside EdrSettings::judge, the top
// or average speed, read as ints.
const JudgeRow kJudgeRowTable[kJudgeRowCount] = {
    {LangKey{"GUI", "STARTCOUNT"}, kJudStart, JudgeRange::AtLeast0},
    {LangKey{"GUI", "ACCELCOUNT"}, kJudAccel, JudgeRange::AtLeast0},
    {LangKey{"GUI", "BRAKECOUNT"}, kJudBrake, JudgeRange::AtLeast0},
    {LangKey{"GUI", "OVERSPEEDCOUNT"}, kJudSpeed, JudgeRange::AtLeast0},
    {LangKey{"GUI", "OVERSPEEDDURATION"}, kJudSpeedDurationP, JudgeRange::Percent},
    {LangKey{"GUI", "TOPSPEEDJUD"}, kJudgeTopSpeedRow, JudgeRange::Any},
    {LangKey{"GUI", "AVERAGESPEEDJUD"}, kJudgeAvgSpeedRow, JudgeRange::Any},
    {LangKey{"GUI", "KLAXONCOUNT"}, kJudKlaxon, JudgeRange::AtLeast0},
    {LangKey{"GUI", "OVERECOCOUNT"}, kJudOverEco, JudgeRange::AtLeast0},
    {LangKey{"GUI", "OVERECODURATION"}, kJudEcoDurationP, JudgeRange::Percent},
    {LangKey{"GUI", "OVERRPMCOUNT"}, kJudOverRpm, JudgeRange::AtLeast0},
    {LangKey{"GUI", "OVERRPMDURATION"}, kJudRpmDurationP, JudgeRange::Percent},
    {LangKey{"GUI", "IDLINGCOUNT"}, kJudIdling, JudgeRange::AtLeast0},
};

// The first eight rows are the safety group and the last eight the economic group, in the order
// GroupWeights reads their weights; keys repeat across the groups.
const PointRow kPointRowTable[kPointRowCount] = {
    {LangKey{"GUI", "STARTCOUNT"}, kPtSStart, kWtSStart},
    {LangKey{"GUI", "ACCELCOUNT"}, kPtSSccel, kWtSAccel},
    {LangKey{"GUI", "BRAKECOUNT"}, kPtSBrake, kWtSBrake},
    {LangKey{"GUI", "OVERSPEEDCOUNT"}, kPtSOverSpeed, kWtOverSpeed},
    {LangKey{"GUI", "OVERSPEEDDURATION"}, kPtSOverSpeedDur, kWtOverSpeedDur},
    {LangKey{"GUI", "TOPSPEEDJUD"}, kPtSTopSpeed, kWtStopSpeed},
    {LangKey{"GUI", "AVERAGESPEEDJUD"}, kPtSAvgSpeed, kWtSAvgSpeed},
    {LangKey{"GUI", "KLAXONCOUNT"}, kPtSKlaxon, kWtSKlaxon},
    {LangKey{"GUI", "STARTCOUNT"}, kPtEStart, kWtEStart},
    {LangKey{"GUI", "ACCELCOUNT"}, kPtEAccel, kWtEAccel},
    {LangKey{"GUI", "BRAKECOUNT"}, kPtEBrake, kWtEBrake},
    {LangKey{"GUI", "OVERECOCOUNT"}, kPtEEcoSpeed, kWtEEcoSpeed},
    {LangKey{"GUI", "OVERECODURATION"}, kPtEEcoSpeedDur, kWtEEcoSpeedDur},
    {LangKey{"GUI", "OVERRPMCOUNT"}, kPtERpm, kWtEOverRpm},
    {LangKey{"GUI", "OVERRPMDURATION"}, kPtERpmDur, kWtERpmDur},
    {LangKey{"GUI", "IDLINGCOUNT"}, kPtEIdling, kWtEIdling},
};

// Used on int and double arrays; a NaN is neither above 100 nor below 0, so it passes here and is
// caught by the order check.
template <typename T, size_t N>
bool SettingAnyAbove100(const std::array<T, N>& values)
{
    return std::any_of(values.begin(), values.end(), [](T v) { return v > 100; });
}

template <typename T, size_t N>
bool SettingAnyBelow0(const std::array<T, N>& values)
{
    return std::any_of(values.begin(), values.end(), [](T v) { return v < 0; });
}

// Double to int without undefined behaviour outside the int range.
int SpeedClampedInt(double value)
{
    // Clamped before the cast: 3e9 becomes INT_MAX.
    return static_cast<int>(std::clamp(value, double(INT_MIN), double(INT_MAX)));
}

} // namespace

QString FaultMessage(SettingsFault fault)
{
    // The order faults share one heading line, with the expected form of the values under it.
    const auto order = [](const QString& hint) {
        return QStringLiteral("%1 \n %2").arg(GetLangString("Message", "JUDSETTINGERROR", "JUDSETTINGERROR"), hint);
    };
    switch (fault) {
    case SettingsFault::None: return QString();
    case SettingsFault::Below0: return GetLangString("Message", "BELOW0", "BELOW0");
    case SettingsFault::Over100: return GetLangString("Message", "OVER100", "OVER100");
    case SettingsFault::JudgeOrder: return order(GetLangString("GUI", "JUDFORM1", "JUDFORM1"));
    case SettingsFault::PointOrder: return order(GetLangString("GUI", "JUDFORM2", "JUDFORM2"));
    case SettingsFault::GradeOrder: return order(QStringLiteral("A > B > C > D"));
    case SettingsFault::EcoWeightSum: return GetLangString("Message", "ECOWEIGHTSUMERROR", "ECOWEIGHTSUMERROR");
    case SettingsFault::SafetyWeightSum:
        return GetLangString("Message", "SAFETYWEIGHTSUMERROR", "SAFETYWEIGHTSUMERROR");
    }
    // Reached only for a value outside the enum.
    return QString();
}

const JudgeRow& JudgeRowAt(int row)
{
    // No range check: `row` must be within 0..kJudgeRowCount-1; the same holds for the other row
    // accessors.
    return kJudgeRowTable[row];
}

std::array<float, 4>* JudgeFloats(EdrSettings& e, int row)
{
    const int item = kJudgeRowTable[row].item;
    // Null for the two speed rows, whose values JudgeInts gives instead.
    return item >= 0 ? &e.judge[item] : nullptr;
}

std::array<int32_t, 4>* JudgeInts(EdrSettings& e, int row)
{
    switch (kJudgeRowTable[row].item) {
    case kJudgeTopSpeedRow: return &e.topSpeedG;
    case kJudgeAvgSpeedRow: return &e.avgSpeed;
    default: return nullptr;
    }
}

std::array<double, 4> JudgeRowValues(const EdrSettings& e, int row)
{
    const int item = kJudgeRowTable[row].item;
    std::array<double, 4> values{};
    for (int g = 0; g < 4; ++g) {
        // Widened to double so that one check serves the float and the int rows.
        if (item >= 0)
            values[g] = e.judge[item][g];
        else
            values[g] = item == kJudgeTopSpeedRow ? e.topSpeedG[g] : e.avgSpeed[g];
    }
    return values;
}

SettingsFault CheckJudgeRow(JudgeRange range, const std::array<double, 4>& v)
{
    // Rows with an Any range (the speed judgements) may go below 0 but must still be in order.
    if (range != JudgeRange::Any && SettingAnyBelow0(v))
        return SettingsFault::Below0;
    if (range == JudgeRange::Percent && SettingAnyAbove100(v))
        return SettingsFault::Over100;
    // Written so that a NaN fails as well.
    if (!(v[3] >= v[2] && v[2] >= v[1] && v[1] >= v[0]))
        return SettingsFault::JudgeOrder;
    return SettingsFault::None;
}

const PointRow& PointRowAt(int row)
{
    return kPointRowTable[row];
}

SettingsFault CheckPointRow(const std::array<int32_t, 5>& p)
{
    // Points below 0 would wrap in the unsigned totals of the scoring.
    if (SettingAnyBelow0(p))
        return SettingsFault::Below0;
    if (SettingAnyAbove100(p))
        return SettingsFault::Over100;
    // Ties are allowed: 10,8,8,5,0 passes, 10,12,8,5,0 fails with PointOrder.
    if (!(p[0] >= p[1] && p[1] >= p[2] && p[2] >= p[3] && p[3] >= p[4]))
        return SettingsFault::PointOrder;
    return SettingsFault::None;
}

SettingsFault CheckGrades(const std::array<int32_t, 4>& g)
{
    if (SettingAnyAbove100(g))
        return SettingsFault::Over100;
    // Grades must fall strictly: 90,80,70,60 passes, 90,80,80,60 fails.
    if (!(g[0] > g[1] && g[1] > g[2] && g[2] > g[3]))
        return SettingsFault::GradeOrder;
    return SettingsFault::None;
}

SettingsFault CheckWeights(const std::array<int32_t, 8>& w, bool economic)
{
    // A weight below 0 wraps in the unsigned totals as a point below 0 does.
    if (SettingAnyBelow0(w))
        return SettingsFault::Below0;
    if (SettingAnyAbove100(w))
        return SettingsFault::Over100;
    // Summed in 64 bits; each weight is by now within 0..100, so eight of them total at most 800.
    const int64_t sum = std::accumulate(w.begin(), w.end(), int64_t(0));
    // Example: 20,20,10,10,10,10,10,10 sums to 100 and passes; any other total fails with its
    // group's fault.
    if (sum != 100)
        return economic ? SettingsFault::EcoWeightSum : SettingsFault::SafetyWeightSum;
    return SettingsFault::None;
}

std::array<int32_t, 8> GroupWeights(const EdrSettings& e, bool economic)
{
    std::array<int32_t, 8> w{};
    // pointWeights is indexed by the table's weight member; the economic rows start at table row
    // 8.
    for (int i = 0; i < 8; ++i)
        w[i] = e.pointWeights[kPointRowTable[(economic ? 8 : 0) + i].weight];
    return w;
}

FirstFault FirstJudgeFault(const EdrSettings& e)
{
    // Rows are checked in table order; the row returned indexes kJudgeRowTable.
    for (int row = 0; row < kJudgeRowCount; ++row) {
        const SettingsFault f = CheckJudgeRow(kJudgeRowTable[row].range, JudgeRowValues(e, row));
        if (f != SettingsFault::None)
            return {row, f};
    }
    return {};
}

FirstFault FirstPointFault(const EdrSettings& e)
{
    for (int row = 0; row < kPointRowCount; ++row) {
        const SettingsFault f = CheckPointRow(e.points[kPointRowTable[row].item]);
        if (f != SettingsFault::None)
            return {row, f};
    }
    // After the point rows come the economic weights, the safety weights and the grades, each
    // reported with its step constant in place of a row.
    if (const SettingsFault f = CheckWeights(GroupWeights(e, true), true); f != SettingsFault::None)
        return {kStepEconomicWeights, f};
    if (const SettingsFault f = CheckWeights(GroupWeights(e, false), false); f != SettingsFault::None)
        return {kStepSafetyWeights, f};
    if (const SettingsFault f = CheckGrades(e.pointJudgment); f != SettingsFault::None)
        return {kStepGrades, f};
    return {};
}

int MilesFromKmh(int kmh)
{
    // Truncates: 100 km/h gives 62 mph (62.137).
    return SpeedClampedInt(std::trunc(kmh * 0.621371192237334));
}

int KmhFromMilesRounded(int mph)
{
    // Rounds: 62 mph gives 100 km/h (99.779).
    return SpeedClampedInt(std::round(mph * 1.609344));
}

int KmhFromMilesPlusOne(int mph)
{
    // Adds one, then truncates: 50 mph gives 81 (80.467 + 1 = 81.467), where rounding would give
    // 80.
    return SpeedClampedInt(std::trunc(mph * 1.609344 + 1));
}
