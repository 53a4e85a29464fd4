#pragma once
// What the information bar shows of one frame record, and its texts.

#include "roadlens/app/TextFit.h"

#include <QFont>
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

// The value texts of the bar's top row, and a notice about the recording after them.
struct InfobarTexts {
    QString engineSpeed;  // "2816"
    QString rpm;          // "rpm"
    QString speed;        // InfobarSpeedText
    QString unit;         // InfobarUnitText
    QString notice;       // empty: none
};
struct InfobarLayout {
    QList<PlacedText> values;
    QList<PlacedText> notice;  // empty when there is none or it has no room
};
// Where a bar `width` pixels wide writes them in `font`: the engine speed ending at 350, "rpm"
// from 355, the speed ending at 410 and its unit from 415, each moved right as far as a long
// value needs and never left of 312 (the identification box ends at 308); the condensed form
// of the font where the row would not fit. The notice follows with the room that is left.
InfobarLayout LayOutInfobarValues(const InfobarTexts& texts, int width, const QFont& font);
