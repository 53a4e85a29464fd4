#pragma once
// Rates, margins, points and grades of a scored drive summary.

#include <QtGlobal>
#include <array>

// Items of the points and grades, in result order.
enum JudgeResultItem {
    kResAccel, kResBrake, kResStart, kResOverSpeedTime, kResOverSpeed, kResTopSpeed, kResAvgSpeed, kResKlaxon,
    kResOverEcoTime, kResOverEco, kResOverRpmTime, kResOverRpm, kResIdling, kResItemCount
};

struct DB_DRV_JudgeResult {
    float AccelRate = 0;     // per hour (the count itself below an hour of data)
    float BrakeRate = 0;
    float StartRate = 0;
    float OverSpeedTime = 0; // whole percent of the loaded seconds, as the grades take it
    float OverSpeedRate = 0;
    float OverEcoTime = 0;
    float OverEcoRate = 0;
    float OverRpmTime = 0;
    float OverRpmRate = 0;
    float IdlingRate = 0;
    float KlaxonRate = 0;
    qint32 TopSpeedMargin = 0; // MaxOverSpeed
    qint32 AvgSpeedMargin = 0; // AverageOverSpeed
    std::array<qint32, kResItemCount> Points{};  // accel, brake and start hold their economy point
    std::array<qint32, kResItemCount> Grades{};  // 5 = A .. 1 = E
    // The safety points of accel, brake and start (their grades are the same).
    qint32 SafetyAccelPoint = 0;
    qint32 SafetyBrakePoint = 0;
    qint32 SafetyStartPoint = 0;
    // The three time shares in percent, not truncated: what the windows show and print (a
    // whole percent would show 89 s of 9040 s as 0).
    double OverSpeedPercent = 0;
    double OverEcoPercent = 0;
    double OverRpmPercent = 0;
};
