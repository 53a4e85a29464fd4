#pragma once
// The Event page's model: section EVENT of setting.ini (what the G-sensor, the record button,
// two GPS over-speed limits and two alarm inputs trigger, and the alarm output's title). The
// Device page tells it the power type, the System page the speed unit. The window binds its
// controls to the members, calls a handler after the user changed a control and shows the
// members again. Qt Core only; everything runs on the user-interface thread.

#include "IConfigPage.h"
#include "IPowerTypeSink.h"
#include "ISpeedUnitSink.h"
#include "PageControls.h"

#include <array>

class CEventPageModel : public IConfigPage, public IPowerTypeSink, public ISpeedUnitSink {
public:
    // The record and beep boxes and the alarm-out list of a trigger (the list's label follows
    // the list).
    struct Trigger {
        ConfigCheck record, beep;
        ConfigList alarmOut;
    };
    struct SpeedEvent : Trigger {
        ConfigCheck send;    // never shown, never read or written
        ConfigField limit;   // in the unit shown
        ConfigField unitLabel;
        ConfigList maxTime;  // never shown; carries its key
        // The km/h value the limit's text was last shown from, and that text: an untouched
        // field gives the value back, so a limit survives any number of unit switches.
        int shownFromKmh = 0;
        QString shownText;
    };
    struct AlarmInput : Trigger {
        ConfigControl group; // the group box
        ConfigCheck enable;
        ConfigField title; // with its label
        ConfigList type;   // with its label
    };

    CEventPageModel();

    void LoadConfig(const QString& settingPath) override;
    bool SaveConfig(const QString& settingPath) override;

    // 1 mph, any other value km/h: converts both limits and relabels them.
    void SetSpeedUnit(int unit) override;
    // 0 hides the alarm controls, 3 shows them, any other value leaves them as they are.
    void ApplyPowerType(int powerType) override;
    void EnableAlarmInputs();
    void OnAlarmInputEnable(int input, bool checked);

    int SpeedUnit() const { return m_speedUnit; }
    int PowerType() const { return m_powerType; }

    Trigger gSensor, recordButton;
    std::array<SpeedEvent, 2> speed;
    std::array<AlarmInput, 2> alarmIn;
    ConfigControl alarmOutGroup; // the group box with its label
    ConfigField alarmOutTitle;

private:
    void ShowLimit(SpeedEvent& e, int kmh);
    int LimitInKmh(const SpeedEvent& e) const;
    void LabelUnits();

    int m_speedUnit = 0;
    int m_powerType = 0;
};
