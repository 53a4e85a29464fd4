/*
 * Lists every scoring key as a name, a write form and a pointer into an EdrSettings, in writing
 * order: 13 threshold rows with four grades each, then 16 weights, then 16 point rows with five
 * grades each, then four overall grades. Callers read and write values through ScoringKeyFileInt,
 * SetScoringKeyFileInt and ScoringKeyText. These apply the plus-1000 file offset of the margin
 * keys in both directions, so the settings hold margins as the analysis uses them.
 */
#include "EdrScoringKeys.h"

#include "TextNumbers.h"

#include <algorithm>
#include <climits>

namespace {

// Grade index to key suffix: 0 gives A and 4 gives E. Thresholds and margins use A..D, points use
// A..E.
const char* const kEdrGradeLetters = "ABCDE";

// Indexed by JudgeItem and laid out in field order. The order keys are written in comes from
// kEdrJudgeOrder.
const char* const kEdrJudgeKeys[kJudgeItemCount] = {
    "JUD_ACCEL", "JUD_BRAKE", "JUD_IDLING", "JUD_KLAXON", "JUD_OVERECO", "JUD_ECODURATION_P",
    "JUD_OVERRPM", "JUD_RPMDURATION_P", "JUD_SPEEDDURATION_P", "JUD_SPEED_", "JUD_START",
};
const char* const kEdrPointKeys[kPointItemCount] = {
    "POINT_SSCCEL", "POINT_SBRAKE", "POINT_SSTART", "POINT_SOVERSPEED", "POINT_SOVERSPEEDDUR", "POINT_STOPSPEED",
    "POINT_SAVGSPEED", "POINT_SKLAXON", "POINT_EACCEL", "POINT_EBRAKE", "POINT_ESTART", "POINT_EECOSPEED",
    "POINT_EECOSPEEDDUR", "POINT_ERPM", "POINT_ERPMDUR", "POINT_EIDLING",
};
const char* const kEdrWeightKeys[kWeightItemCount] = {
    "POINTWEIGHT_SACCEL", "POINTWEIGHT_SBRAKE", "POINTWEIGHT_SSTART", "POINTWEIGHT_OVERSPEED",
    "POINTWEIGHT_OVERSPEEDDUR", "POINTWEIGHT_STOPSPEED", "POINTWEIGHT_SAVGSPEED", "POINTWEIGHT_SKLAXON",
    "POINTWEIGHT_EACCEL", "POINTWEIGHT_EBRAKE", "POINTWEIGHT_ESTART", "POINTWEIGHT_EECOSPEED",
    "POINTWEIGHT_EECOSPEEDDUR", "POINTWEIGHT_EOVERRPM", "POINTWEIGHT_ERPMDUR", "POINTWEIGHT_EIDLING",
};

// Thresholds in the order the analysis dialogs list them; -1 and -2 stand for the two margins.
const int kEdrJudgeOrder[] = {kJudStart, kJudAccel, kJudBrake, kJudSpeed, kJudSpeedDurationP, -1, -2, kJudKlaxon,
                              kJudOverEco, kJudEcoDurationP, kJudOverRpm, kJudRpmDurationP, kJudIdling};
// The dialogs' order, which differs from field order: the overspeed duration weight comes before
// the overspeed weight.
const int kEdrWeightOrder[] = {kWtSAccel, kWtSBrake, kWtSStart, kWtOverSpeedDur, kWtOverSpeed, kWtStopSpeed,
                               kWtSAvgSpeed, kWtSKlaxon, kWtEAccel, kWtEBrake, kWtEStart, kWtEEcoSpeed,
                               kWtEEcoSpeedDur, kWtEOverRpm, kWtERpmDur, kWtEIdling};
const int kEdrPointOrder[] = {kPtSStart, kPtSSccel, kPtSBrake, kPtSOverSpeed, kPtSOverSpeedDur, kPtSTopSpeed,
                              kPtSAvgSpeed, kPtSKlaxon, kPtEStart, kPtEAccel, kPtEBrake, kPtEEcoSpeed,
                              kPtEEcoSpeedDur, kPtERpm, kPtERpmDur, kPtEIdling};

QString EdrGradeKey(const char* item, int grade)
{
    return QString::fromLatin1(item) + QLatin1Char(kEdrGradeLetters[grade]);
}

// Any int may come from a file, so the shift saturates instead of overflowing.
int32_t EdrShifted(int value, int by)
{
    // The sum is taken in 64 bits and then clamped. For example, INT_MAX plus 1000 stays INT_MAX,
    // and INT_MIN minus 1000 stays INT_MIN.
    return static_cast<int32_t>(std::clamp<qint64>(qint64(value) + by, INT_MIN, INT_MAX));
}

} // namespace

QList<EdrKeyField> ScoringKeyFields(EdrSettings& e)
{
    QList<EdrKeyField> fields;
    // 13 x 4 + 16 + 16 x 5 + 4 = 152. The first 52 entries are the thresholds and margins, which
    // the judgement file writes first.
    fields.reserve(kScoringKeyCount);
    for (int item : kEdrJudgeOrder) {
        for (int g = 0; g < 4; ++g) {
            // The two margin rows have no judge item of their own. They point at int fields, and
            // their key names are not built from kEdrJudgeKeys.
            if (item == -1)
                fields.append({EdrGradeKey("JUD_TOPSPEED_G", g), EdrKeyForm::Margin, nullptr, &e.topSpeedG[g]});
            else if (item == -2)
                fields.append({EdrGradeKey("JUD_AVGSPEED", g), EdrKeyForm::Margin, nullptr, &e.avgSpeed[g]});
            else
                fields.append({EdrGradeKey(kEdrJudgeKeys[item], g), EdrKeyForm::Fixed2, &e.judge[item][g], nullptr});
        }
    }
    for (int i : kEdrWeightOrder)
        fields.append({QString::fromLatin1(kEdrWeightKeys[i]), EdrKeyForm::Int, nullptr, &e.pointWeights[i]});
    for (int i : kEdrPointOrder)
        for (int g = 0; g < 5; ++g)
            fields.append({EdrGradeKey(kEdrPointKeys[i], g), EdrKeyForm::Int, nullptr, &e.points[i][g]});
    for (int g = 0; g < 4; ++g)
        fields.append({EdrGradeKey("POINT_JUDGMENT", g), EdrKeyForm::Int, nullptr, &e.pointJudgment[g]});
    return fields;
}

int ScoringKeyFileInt(const EdrKeyField& f)
{
    // Margins are written plus 1000, so an average speed margin of -50 is written as 950, and
    // SetScoringKeyFileInt turns 950 back into -50.
    return f.form == EdrKeyForm::Margin ? EdrShifted(*f.integer, 1000) : *f.integer;
}

void SetScoringKeyFileInt(const EdrKeyField& f, int fileValue)
{
    *f.integer = f.form == EdrKeyForm::Margin ? EdrShifted(fileValue, -1000) : fileValue;
}

QString ScoringKeyText(const EdrKeyField& f)
{
    // Thresholds are floats written with two decimals, so 0.4 is written as "0.40". Every other
    // key is written as its file integer.
    return f.form == EdrKeyForm::Fixed2 ? FormatFixed(*f.real, 2) : QString::number(ScoringKeyFileInt(f));
}

void CopyScoringSet(const EdrSettings& from, EdrSettings& to)
{
    // Each member is a std::array, so each is copied element by element. The check groups and
    // graph scales in `to` are left as they were.
    to.judge = from.judge;
    to.topSpeedG = from.topSpeedG;
    to.avgSpeed = from.avgSpeed;
    to.points = from.points;
    to.pointJudgment = from.pointJudgment;
    to.pointWeights = from.pointWeights;
}
