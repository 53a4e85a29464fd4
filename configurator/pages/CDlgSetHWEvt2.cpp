/*
 * Builds the Event page in its constructor. Each control is tied to a field of the event model
 * through the base page's Group, Check, Label, Combo and Field helpers. A shared lambda lays out
 * the G-sensor and record-button blocks at two heights. A two-pass loop lays out each over-speed
 * group with its alarm input group below it, the second pass shifted right. A final Refresh fills
 * every control from the model.
 */
#include "CDlgSetHWEvt2.h"

#include "common/card/config/CEventPageModel.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CDlgSetHWEvt2::CDlgSetHWEvt2(CEventPageModel& model, QWidget* parent) : CSettingsPage(&model, parent)
{
    CEventPageModel& m = model;
    Group(Caption("TRIGGERBY"), {15, 15, 590, 560});

    // G-sensor and record button: record and beep boxes over the alarm-out list.
    const auto trigger = [this](const char* key, int y, CEventPageModel::Trigger& t) {
        // Each block is 75 high, so the second block at y 108 starts 78 below the first at 30,
        // leaving 3 pixels between the frames.
        Group(Caption(key), {30, y, 560, 75});
        Check(Caption("RECORD"), {45, y + 20, 130, 21}, &t.record);
        Check(Caption("EVENTBEEP"), {185, y + 20, 120, 21}, &t.beep);
        Label(Caption("ALARMOUT"), {45, y + 45, 180, 21}, &t.alarmOut);
        Combo({185, y + 43, 100, 21}, &t.alarmOut);
    };
    trigger("GSENSOR", 30, m.gSensor);
    trigger("SWITCH", 108, m.recordButton);

    const QString speedOver = Caption("SPEEDOVER");
    const QString alarmInput = Caption("ALARMINPUT");
    for (int i = 0; i < 2; ++i) {
        // left and right are the label and control columns of this pass's group. The second group
        // sits 285 pixels to the right (315 against 30), and so do its columns: 330 against 45,
        // and 470 against 185.
        const int left = i == 0 ? 45 : 330;
        const int right = i == 0 ? 185 : 470;
        CEventPageModel::SpeedEvent& e = m.speed[i];
        Group(QStringLiteral("%1 %2").arg(speedOver).arg(i + 1), {i == 0 ? 30 : 315, 186, 275, 125});
        Check(Caption("RECORD"), {left, 206, 100, 21}, &e.record);
        Check(Caption("EVENTBEEP"), {right, 206, 100, 21}, &e.beep);
        Label(Caption("SPEEDLIMIT"), {left, 231, 140, 21}, &e.limit);
        Field({right, 229, 33, 19}, &e.limit, 3, true);
        TextLabel({i == 0 ? 225 : 510, 231, 60, 17}, &e.unitLabel);
        Label(Caption("ALARMOUT"), {left, 256, 140, 21}, &e.alarmOut);
        Combo({right, 252, 100, 21}, &e.alarmOut);
        Check(Caption("SEND3G"), {i == 0 ? 325 : 610, 206, 100, 21}, &e.send);
        // The over-trigger time label and list get an empty rectangle, unlike the rest of the
        // block, but are still tied to e.maxTime.
        Label(Caption("OVERTRGTIME"), {}, &e.maxTime);
        Combo({}, &e.maxTime);

        CEventPageModel::AlarmInput& a = m.alarmIn[i];
        Group(QStringLiteral("%1 %2").arg(alarmInput).arg(i + 1), {i == 0 ? 30 : 315, 314, 275, 147}, &a.group);
        // i is captured by value because the loop variable changes on the next pass. m and a refer
        // into the model, which the lambda reads each time the box is clicked.
        Check(Caption("ENABLE"), {left, 334, 100, 21}, &a.enable,
              [&m, &a, i] { m.OnAlarmInputEnable(i, a.enable.checked); });
        Check(Caption("RECORD"), {left, 354, 100, 21}, &a.record);
        Check(Caption("EVENTBEEP"), {right, 354, 100, 21}, &a.beep);
        Label(Caption("TITLE"), {left, 379, 140, 21}, &a.title);
        Field({right, 377, 100, 21}, &a.title);
        Label(Caption("TYPE"), {left, 404, 140, 21}, &a.type);
        Combo({right, 402, 100, 21}, &a.type);
        Label(Caption("ALARMOUT"), {left, 433, 140, 21}, &a.alarmOut);
        Combo({right, 429, 100, 21}, &a.alarmOut);
    }

    Group(Caption("ALARMOUT"), {30, 464, 560, 50}, &m.alarmOutGroup);
    // The title label is tied to alarmOutGroup, the same state as the group box; only the field
    // uses alarmOutTitle.
    Label(Caption("TITLE"), {45, 484, 140, 21}, &m.alarmOutGroup);
    Field({185, 482, 100, 21}, &m.alarmOutTitle);

    // Runs once every control exists, so each one takes its value from the model immediately.
    Refresh();
}
