/*
 * Holds the legacy event page's control state and its two cross-list rules. Controls are filed
 * into one of four tab groups. OnTabSelChange flips `shown` only for the old and new group, so
 * controls in no group keep whatever visibility was set elsewhere. An alarm-function change is
 * reduced to one flag for the Record page model. A change in the distinct family goes through
 * KeepDistinctSelections, which is given the selections remembered between calls.
 */
#include "CLegacyEventPageModel.h"

#include "CRecordPageModel.h"
#include "ServicePageChecks.h"
#include "common/core/Language.h"

CLegacyEventPageModel::CLegacyEventPageModel(CRecordPageModel& record) : m_record(record)
{
    m_remembered.fill(-1); // no selection until a list changes
    for (int row = 0; row < kTriggerRows; ++row) {
        TriggerRow& t = triggers[row];
        t.second.shown = false;
        t.alarmOut0.shown = false;
        t.alarmOut1.shown = false;
        // Rows from PulseLimit1 on (both pulse limits and the system warning) also lose their
        // label, record box, speed field and unit, so only the first four rows show anything.
        if (row >= PulseLimit1) {
            for (ConfigControl* c : std::initializer_list<ConfigControl*>{&t.label, &t.record, &t.speed, &t.unit})
                c->shown = false;
        }
    }
    // The lists join group 1 while m_group is still 0, so they start hidden until tab 1 is chosen.
    for (ConfigList& list : alarmFunction)
        AddToGroup(1, list);
    OnTabSelChange(0);
}

QString CLegacyEventPageModel::SpeedUnitText() const
{
    const QString unit = speedUnit == 1 ? QStringLiteral("MPH") : GetLangString(LangKey{"GUI", "KMPH"});
    return QStringLiteral("%1 %2").arg(GetLangString(LangKey{"GUI", "OVER"}), unit);
}

void CLegacyEventPageModel::AddToGroup(int group, ConfigControl& control)
{
    if (group < 0 || group >= kTabGroups)
        return;
    m_groups[group].push_back(&control);
    control.shown = group == m_group;
}

ConfigControl& CLegacyEventPageModel::NewStatic(int group)
{
    // A deque leaves earlier elements in place on emplace_back, so the pointers kept in m_groups
    // stay valid. A group outside 0 to 3 leaves the control ungrouped and its `shown` untouched.
    AddToGroup(group, m_statics.emplace_back());
    return m_statics.back();
}

ConfigCheck& CLegacyEventPageModel::NewCheck(int group)
{
    AddToGroup(group, m_checks.emplace_back());
    return m_checks.back();
}

ConfigField& CLegacyEventPageModel::NewField(int group)
{
    AddToGroup(group, m_fields.emplace_back());
    return m_fields.back();
}

ConfigList& CLegacyEventPageModel::NewList(int group)
{
    AddToGroup(group, m_lists.emplace_back());
    return m_lists.back();
}

void CLegacyEventPageModel::OnTabSelChange(int group)
{
    if (m_group >= 0 && m_group < kTabGroups)
        for (ConfigControl* c : m_groups[m_group])
            c->shown = false;
    // An out-of-range `group` hides the old group, shows nothing and is still stored as current.
    if (group >= 0 && group < kTabGroups)
        for (ConfigControl* c : m_groups[group])
            c->shown = true;
    m_group = group;
}

void CLegacyEventPageModel::OnAlarmFunctionChanged()
{
    bool third = false;
    for (const ConfigList& list : alarmFunction)
        third = third || list.selected == 2;
    m_record.ApplyAlarmFunctionRule(third);
}

void CLegacyEventPageModel::OnDistinctListChanged(int index)
{
    std::array<int, kDistinctLists> current;
    for (int i = 0; i < kDistinctLists; ++i)
        current[i] = distinct[i].selected;
    // The helper may change another list's entry in the copy and returns that list's index, or a
    // negative value when none changed; only that one list is written back.
    const int other = KeepDistinctSelections(current, m_remembered, index);
    if (other >= 0)
        distinct[other].selected = current[other];
}
