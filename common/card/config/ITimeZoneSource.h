#pragma once
// The computer's time zone as the System page's "PC time" button copies it: the bias B in
// minutes (UTC = local time + B) and the two yearly transitions. Called on the models' thread.

struct ZoneTransitionRule {
    int month = 0;   // 1 to 12; 0 in both rules: the zone keeps no daylight saving
    int week = 0;    // week of the month, 1 to 5, 5 being the last
    int weekday = 0; // 0 Sunday to 6 Saturday
    // Local time of day before the change.
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
};

struct ZoneRules {
    int bias = 0;
    ZoneTransitionRule standard; // the change back to standard time
    ZoneTransitionRule daylight; // the change to daylight-saving time
};

class ITimeZoneSource {
public:
    virtual ~ITimeZoneSource() = default;
    virtual ZoneRules CurrentZone() const = 0;
};
