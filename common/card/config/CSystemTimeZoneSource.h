#pragma once
// The zone rules of a Qt time zone in one year: by default the system's zone in the current
// year.

#include "ITimeZoneSource.h"

#include <QTimeZone>

class CSystemTimeZoneSource : public ITimeZoneSource {
public:
    CSystemTimeZoneSource() = default;
    // A given zone and year (year 0: the current one).
    CSystemTimeZoneSource(QTimeZone zone, int year);

    ZoneRules CurrentZone() const override;

private:
    QTimeZone m_zone = QTimeZone::systemTimeZone();
    int m_year = 0;
};
