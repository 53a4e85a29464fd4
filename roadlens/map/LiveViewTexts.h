#pragma once
// The texts the live views show: the G-sensor strip's numbers, the map window's GPS strip and
// the external data window's tachograph lines. Labels come from the active language file.

#include "QV_SensorInfo.h"

#include <QString>
#include <QStringList>

struct QV_FrameHeader;
struct QV_TachoRecordA;
struct QV_TachoRecordB;

// Numbers of the current sample for the G-sensor strip's value boxes.
struct SensorValueTexts {
    QString x, y, z, gpsSpeed, pulseSpeed, rpm;
};
SensorValueTexts MakeSensorValueTexts(const QV_SensorInfo& sample, bool useMile);

// "37˚33′30.00″ S": degrees, minutes, seconds with hundredths (truncated) of an NMEA value.
QString FormatStripCoordinate(double nmea, const char* positive, const char* negative);

// The map window's GPS strip, left to right.
struct MapStripTexts {
    QString gps, speed, unit, heading, altitude, dateTime, latitude, longitude;
};
MapStripTexts MakeMapStripTexts(const QV_FrameHeader& record, bool useMile);

// The external data window's lines from the top, one per field.
struct TachoLine {
    int y = 0;
    QString text;
};
QList<TachoLine> TachoLinesA(const QV_TachoRecordA& record);
QList<TachoLine> TachoLinesB(const QV_TachoRecordB& record);
