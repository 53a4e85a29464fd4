/*
 * Turns grades and 100-point scores into letters and eight grades into the dial's corner points;
 * the one-argument ScoreToGrade takes its thresholds from the current settings and passes them to
 * the two-argument form.
 */
#include "ReportGrades.h"

#include "CInfoSetting.h"

#include <cmath>

QString GetGradeLetter(int grade)
{
    switch (grade) {
    case 5: return QStringLiteral("A");
    case 4: return QStringLiteral("B");
    case 3: return QStringLiteral("C");
    case 2: return QStringLiteral("D");
    default: return QStringLiteral("E");
    }
}

QString ScoreToGrade(int score)
{
    const CInfoSetting* s = CInfoSetting::Current();
    return ScoreToGrade(score, s ? s->edr.pointJudgment : std::array<int, 4>{90, 80, 70, 60});
}

QString ScoreToGrade(int score, const std::array<int, 4>& thresholds)
{
    static const char* const kLetters[] = {"A", "B", "C", "D"};
    // Thresholds are tried from A down, so they must fall in order; with {90, 80, 70, 60} a score
    // of 85 misses 90 and earns "B" at 80.
    for (int i = 0; i < 4; ++i) {
        if (score >= thresholds[i])
            return QString::fromLatin1(kLetters[i]);
    }
    return QStringLiteral("E");
}

std::array<QPoint, 8> ReportDialPoints(int centreY, const std::array<int, 8>& values)
{
    static const double kAngles[8] = {4.712385, -0.7853975, 0.0, 0.7853975, 1.570795, 2.3561925, 3.14159, 3.9269875};
    std::array<QPoint, 8> points;
    for (int k = 0; k < 8; ++k) {
        // Integer arithmetic: value 3 gives radius 66, and value 5 on axis 2 (angle 0) lands at
        // (311, centreY).
        const int r = values[k] * 110 / 5;
        points[k] = QPoint(static_cast<int>(201 + r * std::cos(kAngles[k])),
                           static_cast<int>(centreY + r * std::sin(kAngles[k])));
    }
    return points;
}
