#pragma once
// The System page's model: section SYSTEM of setting.ini (daylight saving and its rules, the
// zone offset, GPS clock setting, speed unit, automatic formatting and carried keys), the
// sections SYSLOG and CONFIG it writes, and the companion files beside setting.ini: time.ini
// (a clock value set by hand), vehicleid.ini and sdid.ini (the identifiers). Its reader tells
// the Event page the speed unit; a companion file that could not be read leaves its controls
// empty and greyed out, never showing it as missing. The window binds its controls to the members, calls a handler
// after the user changed a control and shows the members again. Qt Core only; everything runs
// on the user-interface thread.

#include "IConfigPage.h"
#include "IServiceFieldsSink.h"
#include "PageControls.h"
#include "platform/PathPresence.h"

#include <QDateTime>
#include <array>
#include <functional>
#include <optional>

class ISpeedUnitSink;
class ITimeZoneSource;

class CSystemPageModel : public IConfigPage, public IServiceFieldsSink {
public:
    struct DstRule {
        ConfigList month, week, weekday, hour;
    };
    // A date or time picker; the date picker shows `value`'s date, the time picker its time.
    struct DateTimeControl : ConfigControl {
        QDateTime value;
    };

    static constexpr int kIdentityLimit = 30; // characters the user can type into an identifier
    static constexpr int kSpareLimit = 32;

    // `vendor` (0, 11 or 22) gives VENDOR_OPTION; `language` is the program's language setting
    // (0 words the GPS hours with AM and PM). `zones` answers the "PC time" button and `now`
    // gives the local time the pickers show without time.ini; both outlive the model.
    CSystemPageModel(int vendor, int language, const ITimeZoneSource& zones, std::function<QDateTime()> now);

    void SetSpeedUnitSink(ISpeedUnitSink* sink) { m_speedSink = sink; }

    // What the page reads from the identity files beside a setting.ini (vehicleid.ini, or the
    // recorder's copy in device_info, and sdid.ini), never through a link; on any thread, so
    // that a card is read off the window thread. time.ini is read through the INI engine.
    struct IdentityReads {
        platform::PathLook vehicleLook, driverLook;
        std::optional<QString> vehicle, driver;
        static IdentityReads Read(const QString& settingPath);
    };
    void LoadConfig(const QString& settingPath) override;
    // The same with the identity files as `identities` read them.
    void LoadConfig(const QString& settingPath, const IdentityReads& identities);
    bool SaveConfig(const QString& settingPath) override;

    // The rules and handlers.
    void EnableDstControls(bool enable);
    void OnDstClicked(bool checked);
    void OnManualTimeClicked(bool checked);
    void OnPcTimeSync();
    void OnSpeedUnitChanged(int index);
    // The Connectivity page shows the spare rows only for the e-mail alert service.
    void ShowServiceFields(bool show) override;

    // The offset a save writes: local time minus UTC in minutes.
    int TimeOffset() const;

    ConfigCheck dst;
    ConfigControl dstLabels; // the column and row heads of the rules
    std::array<DstRule, 2> dstRules; // start, end
    ConfigList zoneHours, zoneMinutes;
    ConfigList gpsTime;
    ConfigCheck manualTime;
    DateTimeControl datePicker, timePicker;
    ConfigList speedUnit;
    ConfigCheck autoFormat;
    ConfigField vehicleId, driverId;
    std::array<ConfigField, 8> spareFields; // name and value of four rows; nothing loads or saves them

    // Never shown: they hold GPSTIMESYNC and the inverse of FORMAT_DISABLE between load and save.
    ConfigCheck gpsTimeSync, sdFormat;

    // Carried from load to save without a control.
    int tempCtrl1 = 74, tempCtrl2 = 69, tempCtrl3 = 88;
    QString syslogFile; // nothing sets it

private:
    void SelectZone(int offset);
    void SelectRule(DstRule& rule, int month, int week, int weekday, int hour);

    int m_vendor;
    const ITimeZoneSource& m_zones;
    std::function<QDateTime()> m_now;
    ISpeedUnitSink* m_speedSink = nullptr;
    // An offset the zone lists cannot show, written back as it stands until a zone is chosen.
    std::optional<int> m_keptOffset;
};
