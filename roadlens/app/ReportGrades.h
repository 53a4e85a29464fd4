#pragma once
// Grade letters and the dial of the driving report.

#include <QPoint>
#include <QString>
#include <array>

// 5 "A", 4 "B", 3 "C", 2 "D", anything else "E".
QString GetGradeLetter(int grade);

// Letter of a 100-point score against the thresholds A..D (at or above a threshold earns its
// letter; below D is "E"). The one-argument form reads [EDR] POINT_JUDGMENTA..D from the current
// settings (defaults 90, 80, 70, 60 without them).
QString ScoreToGrade(int score);
QString ScoreToGrade(int score, const std::array<int, 4>& thresholds);

// The eight corners of the report dial around (201, centreY): value k (a grade 0..5) on an
// axis every 45 degrees clockwise from straight up, at radius value x 110 / 5. The outline runs
// from point 0 through 7 and back to 0.
std::array<QPoint, 8> ReportDialPoints(int centreY, const std::array<int, 8>& values);
