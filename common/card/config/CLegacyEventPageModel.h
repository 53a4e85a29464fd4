#pragma once
// The legacy event page's model. Of the page only the trigger block can be seen: G-sensor,
// switch and the two GPS speed limits with their record boxes and speed fields. The rest
// (alarm inputs, signals, the per-camera motion rows and the tab groups) exists without a
// place. Its rules: the alarm-function lists decide the Record page's legacy switch box, the
// lists of one family keep distinct selections, and each camera keeps a motion-grid text that
// the grid editor edits. Nothing loads it and nothing of it reaches a file. Qt Core only;
// everything runs on the user-interface thread.

#include "PageControls.h"

#include <array>
#include <deque>
#include <vector>

class CRecordPageModel;

class CLegacyEventPageModel {
public:
    static constexpr int kTriggerRows = 7;
    static constexpr int kCameras = 2;
    static constexpr int kGridTexts = 8;
    static constexpr int kAlarmFunctions = 7;
    static constexpr int kDistinctLists = 11;
    static constexpr int kTabGroups = 4;
    // Trigger rows in page order; the speed rows have a speed field and a unit label.
    enum Trigger { GSensor, Switch, GpsLimit1, GpsLimit2, PulseLimit1, PulseLimit2, SystemWarning };
    static bool HasSpeed(int row) { return row >= GpsLimit1 && row <= PulseLimit2; }

    struct TriggerRow {
        ConfigControl label;
        ConfigCheck record, second;
        ConfigField speed;
        ConfigControl unit;
        ConfigList alarmOut0, alarmOut1;
    };

    // `record` outlives the model.
    explicit CLegacyEventPageModel(CRecordPageModel& record);

    // "OVER" and the speed unit, as the speed rows' unit labels read.
    QString SpeedUnitText() const;

    // The tab control chose `group`: the old group is hidden, `group` (0 to 3) shown.
    void OnTabSelChange(int group);
    int CurrentGroup() const { return m_group; }

    // An alarm-function list changed: with none at its third item the Record page's legacy
    // switch box is cleared and disabled; with one, it is enabled again while the legacy
    // event-recording box is checked.
    void OnAlarmFunctionChanged();
    // List `index` of the distinct family changed (its `selected` holds the new selection).
    void OnDistinctListChanged(int index);

    // State of the controls no rule reads; `group` 0 to 3 puts it in that tab group, -1 in none.
    ConfigControl& NewStatic(int group);
    ConfigCheck& NewCheck(int group);
    ConfigField& NewField(int group);
    ConfigList& NewList(int group);
    // Puts a control of the model into tab group `group`.
    void AddToGroup(int group, ConfigControl& control);

    ConfigControl hidden{true, false}; // placed, then hidden
    std::array<TriggerRow, kTriggerRows> triggers;
    std::array<ConfigList, kAlarmFunctions> alarmFunction;
    std::array<ConfigList, kDistinctLists> distinct;
    std::array<QString, kGridTexts> gridTexts;
    int speedUnit = 0; // 1: MPH; nothing sets it

private:
    CRecordPageModel& m_record;
    std::array<std::vector<ConfigControl*>, kTabGroups> m_groups;
    std::array<int, kDistinctLists> m_remembered;
    int m_group = 0;
    std::deque<ConfigControl> m_statics;
    std::deque<ConfigCheck> m_checks;
    std::deque<ConfigField> m_fields;
    std::deque<ConfigList> m_lists;
};
