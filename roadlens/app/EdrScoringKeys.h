#pragma once
// The scoring keys of the driving analysis (judgement thresholds, weights, points and overall
// grades) with the field each one names, in the order both writers write them: the settings
// writer into [EDR] of roadlens.ini and the judgement file into its [GUI].

#include "EdrSettings.h"

#include <QList>
#include <QString>

enum class EdrKeyForm {
    Fixed2, // float threshold, written with two decimals
    Int,    // written as it is held
    Margin, // speed margin in km/h, written plus 1000
};

struct EdrKeyField {
    QString key;
    EdrKeyForm form = EdrKeyForm::Int;
    float* real = nullptr;       // Fixed2
    int32_t* integer = nullptr;  // Int and Margin
};

constexpr qsizetype kScoringKeyCount = 152;
constexpr qsizetype kJudgementKeyCount = 52; // the thresholds come first, then the point half

// The keys, each pointing into `e`.
QList<EdrKeyField> ScoringKeyFields(EdrSettings& e);

// The integer as the files hold it (Int and Margin keys).
int ScoringKeyFileInt(const EdrKeyField& f);
void SetScoringKeyFileInt(const EdrKeyField& f, int fileValue);

// The value as the writers write it.
QString ScoringKeyText(const EdrKeyField& f);

// Copies the scoring set (every field a scoring key names) and nothing else.
void CopyScoringSet(const EdrSettings& from, EdrSettings& to);
