#pragma once
// The driving analysis' thresholds, grades, points, weights and graph scales, as the settings
// object holds them ([EDR] and [CHKGRP0..9] of roadlens.ini). Field order and widths are the
// ones the analysis copies as blocks.

#include <array>
#include <cstdint>

// One check group, in this order: GX (milli-G), CNTSPDSEC, CNTECOSPDSEC, CNTRPMSEC (s),
// SPEED (km/h), RPM, ECOSPEED (km/h), IDLE_TIME (s).
struct DB_DRV_CheckGroup {
    int32_t gx = 400;
    int32_t cntSpdSec = 10;
    int32_t cntEcoSpdSec = 10;
    int32_t cntRpmSec = 10;
    int32_t speed = 80;
    int32_t rpm = 2400;
    int32_t ecoSpeed = 60;
    int32_t idleTime = 600;

    bool operator==(const DB_DRV_CheckGroup&) const = default;
};

// Items of the judgement thresholds (JUD_<item><grade letter>), in field order.
enum JudgeItem {
    kJudAccel, kJudBrake, kJudIdling, kJudKlaxon, kJudOverEco, kJudEcoDurationP, kJudOverRpm,
    kJudRpmDurationP, kJudSpeedDurationP, kJudSpeed, kJudStart, kJudgeItemCount
};

// Items of the point tables (POINT_<item><grade letter A..E>), in field order.
enum PointItem {
    kPtSSccel, kPtSBrake, kPtSStart, kPtSOverSpeed, kPtSOverSpeedDur, kPtSTopSpeed, kPtSAvgSpeed, kPtSKlaxon,
    kPtEAccel, kPtEBrake, kPtEStart, kPtEEcoSpeed, kPtEEcoSpeedDur, kPtERpm, kPtERpmDur, kPtEIdling, kPointItemCount
};

// Items of the point weights (POINTWEIGHT_<item>), in field order.
enum WeightItem {
    kWtSAccel, kWtSBrake, kWtSStart, kWtOverSpeed, kWtOverSpeedDur, kWtStopSpeed, kWtSAvgSpeed, kWtSKlaxon,
    kWtEAccel, kWtEBrake, kWtEStart, kWtEEcoSpeed, kWtEEcoSpeedDur, kWtEOverRpm, kWtERpmDur, kWtEIdling, kWeightItemCount
};

struct EdrSettings {
    std::array<DB_DRV_CheckGroup, 10> checkGroups{};
    int32_t gridSpeed = 100;
    int32_t gridRpm = 3000;
    int32_t gridGValue = 1;
    int32_t gridMinValue = 2;
    // Grades A..D per item; events per hour, or percent of the driving time for the DURATION_P items.
    std::array<std::array<float, 4>, kJudgeItemCount> judge{};
    // km/h over the limit, as the analysis uses them (the file holds them plus 1000).
    std::array<int32_t, 4> topSpeedG{10, 20, 30, 40};
    std::array<int32_t, 4> avgSpeed{-50, -20, -10, 0};
    std::array<std::array<int32_t, 5>, kPointItemCount> points{};
    std::array<int32_t, 4> pointJudgment{90, 80, 70, 60};
    std::array<int32_t, kWeightItemCount> pointWeights{15, 15, 14, 14, 14, 14, 14, 0, 13, 13, 13, 13, 12, 12, 12, 12};

    EdrSettings()
    {
        for (int i = 0; i < kJudgeItemCount; ++i) {
            const bool percent = i == kJudEcoDurationP || i == kJudRpmDurationP || i == kJudSpeedDurationP;
            judge[i] = percent ? std::array<float, 4>{20, 30, 40, 50} : std::array<float, 4>{0.4f, 0.6f, 0.8f, 1.0f};
        }
        for (auto& p : points)
            p = {100, 80, 70, 60, 50};
    }

    bool operator==(const EdrSettings&) const = default;
};
