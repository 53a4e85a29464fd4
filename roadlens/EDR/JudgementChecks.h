#pragma once
// The checks of the judgement and point settings, the rows the two settings dialogs list, and
// the speed conversions of the analysis dialogs. The dialogs read their edits into an
// EdrSettings, check it here and store it only when every check passes; an imported judgement
// file passes the same checks before it is taken.

#include "common/core/Language.h"
#include "roadlens/app/EdrSettings.h"

#include <QString>
#include <array>

enum class SettingsFault {
    None,
    Below0,          // a judgement threshold, point or weight below 0
    Over100,         // a percentage, point, weight or overall grade above 100
    JudgeOrder,      // thresholds not A <= B <= C <= D
    PointOrder,      // points not A >= B >= C >= D >= E
    GradeOrder,      // overall grades not A > B > C > D
    EcoWeightSum,    // economic weights not adding up to 100
    SafetyWeightSum, // safety weights not adding up to 100
};

// The text shown for a fault, from the language file.
QString FaultMessage(SettingsFault fault);

// ---- Judgement thresholds: 13 rows, top to bottom as the judgement dialog lists them.

enum class JudgeRange { AtLeast0, Percent, Any };

struct JudgeRow {
    LangKey label;
    int item;             // a JudgeItem, or kJudgeTopSpeedRow / kJudgeAvgSpeedRow
    JudgeRange range;
};
constexpr int kJudgeRowCount = 13;
constexpr int kJudgeTopSpeedRow = -1;
constexpr int kJudgeAvgSpeedRow = -2;
constexpr int kJudgeKlaxonRow = 7; // kept, checked and stored, never shown
const JudgeRow& JudgeRowAt(int row);

// The thresholds of a float row, or the margins (km/h) of a speed row; the other is null.
std::array<float, 4>* JudgeFloats(EdrSettings& e, int row);
std::array<int32_t, 4>* JudgeInts(EdrSettings& e, int row);
std::array<double, 4> JudgeRowValues(const EdrSettings& e, int row);

SettingsFault CheckJudgeRow(JudgeRange range, const std::array<double, 4>& abcd);

// ---- Points: 8 safety rows (S1..S8), then 8 economic rows (E1..E8), as the point dialog lists them.

struct PointRow {
    LangKey label;
    PointItem item;
    WeightItem weight;
};
constexpr int kPointRowCount = 16;
constexpr int kSafetyKlaxonRow = 7; // kept, checked and stored, never shown
const PointRow& PointRowAt(int row);

SettingsFault CheckPointRow(const std::array<int32_t, 5>& abcde);
SettingsFault CheckGrades(const std::array<int32_t, 4>& abcd);
SettingsFault CheckWeights(const std::array<int32_t, 8>& weights, bool economic);
std::array<int32_t, 8> GroupWeights(const EdrSettings& e, bool economic);

// ---- Whole sets, in the dialogs' order; the first fault wins.

struct FirstFault {
    int step = -1; // judgement: the row; points: the PointStep
    SettingsFault fault = SettingsFault::None;
    bool Passed() const { return fault == SettingsFault::None; }
};
// Steps of the point checks after the sixteen rows.
enum PointStep { kStepEconomicWeights = kPointRowCount, kStepSafetyWeights, kStepGrades };

FirstFault FirstJudgeFault(const EdrSettings& e);
FirstFault FirstPointFault(const EdrSettings& e);

// ---- Speeds of the analysis dialogs when miles are shown.

// km/h to the miles shown, truncated toward zero.
int MilesFromKmh(int kmh);
// Miles typed into the judgement dialog to km/h, to the nearest whole number.
int KmhFromMilesRounded(int mph);
// Miles typed into the threshold and display dialogs to km/h: (int)(mph x 1.609344 + 1).
int KmhFromMilesPlusOne(int mph);
