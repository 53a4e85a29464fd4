#pragma once
// What the information bar shows of one frame record, and its texts.

#include <QString>
#include <array>
#include <cstdint>

// Bytes of the in-memory frame record the local search manager hands over.
constexpr int kFrameRecordSize = 122;
using FrameRecordBytes = std::array<uint8_t, kFrameRecordSize>;

struct InfobarValues {
    int gpsState = 0;     // non-zero: the GPS speed is valid
    int gpsSpeed = 0;     // km/h
    int signalBits = 0;   // bits 0..3: signal inputs 1..4
    int pulseSpeed = 0;   // speed from the speed-pulse input
    int alarmBits = 0;    // bits 0..3: alarm inputs 1..4
    int engineSpeed = 0;  // rpm

    // Read from the record header's fields (little-endian).
    static InfobarValues FromFrameRecord(const FrameRecordBytes& record);
};

// The vehicle speed as the bar writes it: with the GPS speed chosen (speedDisplay non-zero)
// "0" itself while the GPS state is zero, else the GPS speed; otherwise the pulse speed. In
// miles an hour ("%3.01f") when useMile is non-zero, else in km/h ("%3d").
QString InfobarSpeedText(const InfobarValues& values, int speedDisplay, int useMile);

// The unit after the speed, from the language file.
QString InfobarUnitText(int useMile);

// The first 12 characters of an identification text.
QString InfobarIdText(const QString& text);
