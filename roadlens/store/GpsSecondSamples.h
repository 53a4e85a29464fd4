#pragma once
// Which GPS records stand for each second of a GPS-aligned recording: of the GPS records of a
// second (the first kMaxGpsPerSecond of them), kSamplesPerSecond evenly spread. The load
// gives those records the events of their second; the sensor graph is fed the same records.

#include "QV_FrameIdx.h"

#include <array>
#include <functional>
#include <vector>

constexpr int kSamplesPerSecond = 5;
constexpr int kMaxGpsPerSecond = 20;

using GpsSecondPicks = std::array<int, kSamplesPerSecond>;
// Called once per second that has GPS records, in time order, with the entry indexes picked
// (a record may be picked more than once) and the events (both words) of the second's
// records counted.
using GpsSecondVisitor = std::function<void(const GpsSecondPicks& picks, quint16 events)>;

// `entries` in time order.
void ForEachGpsSecond(const std::vector<QV_FrameIdx>& entries, const GpsSecondVisitor& visit);
