/*
 * Builds the DMS4 page in one constructor pass. Each control gets a fixed rectangle and, for most
 * of them, a field of CDms4PageModel. The model is handed to the base class, and one Refresh at
 * the end fills every control from it. Apart from the bindings the page attaches no change
 * handlers, and it keeps no reference of its own to the model.
 */
#include "CDlgSetHWDms4.h"

#include "CQVEdit.h"
#include "common/card/config/CDms4PageModel.h"

#include <QGroupBox>
#include <QLabel>

CDlgSetHWDms4::CDlgSetHWDms4(CDms4PageModel& model, QWidget* parent) : CSettingsPage(&model, parent)
{
    CDms4PageModel& m = model;
    Group(QStringLiteral("DMS4"), {15, 15, 590, 530});
    Label(QStringLiteral("URL"), {30, 40, 150, 21});
    // Both edits are capped by the model's limits, so the text typed cannot outgrow what the model
    // stores.
    Edit({185, 38, 230, 21}, &m.url, 2, CDms4PageModel::kUrlLimit);
    Label(QStringLiteral("ex) http://domain:5000"), {420, 40, 170, 21});
    Label(Caption("DMS4DASKEY "), {30, 70, 150, 21});
    Edit({185, 68, 230, 21}, &m.dasKey, 7, CDms4PageModel::kKeyLimit); // shown as typed
    Check(Caption("DMS4UPLOADLIVETRACK"), {30, 101, 250, 21}, &m.uploadLiveTrack);
    Check(Caption("DMS4UPLOADDRV"), {330, 101, 250, 21}, &m.uploadDrv);
    Label(Caption("DMS4LIVETRACKTYPE"), {45, 131, 125, 21}, &m.liveTrackType);
    Combo({190, 128, 100, 21}, &m.liveTrackType);
    Label(Caption("DMS4GVALUE"), {345, 131, 125, 21}, &m.gSensorRate);
    Combo({490, 128, 100, 21}, &m.gSensorRate);
    Check(Caption("DMS4UPLOADEVENT"), {30, 161, 250, 21}, &m.uploadEvent);
    Check(Caption("DMS4UPLOADECALL"), {330, 161, 250, 21}, &m.uploadECall);
    Check(Caption("DMS4INCLUDEGVALUE"), {45, 186, 250, 21}, &m.includeGValue);

    Group(Caption("DMS4EVENTATTACH"), {30, 240, 560, 150});
    Check(Caption("INTERNAL"), {60, 266, 130, 21}, &m.internal);
    Check(Caption("EXTERNAL"), {190, 266, 130, 21}, &m.external);
    const char* attach[3] = {"PRE", "POST", "DMS4QUALITY"};
    ConfigList* lists[3] = {&m.preTime, &m.postTime, &m.quality};
    // Pre-time, post-time and quality rows sit at 296, 326 and 356, with each list 2 pixels above
    // its caption.
    for (int i = 0; i < 3; ++i) {
        Label(Caption(attach[i]), {60, 296 + 30 * i, 125, 21}, lists[i]);
        Combo({190, 294 + 30 * i, 100, 21}, lists[i]);
    }

    Group(Caption("DMS4EVENTSOURCE"), {30, 396, 560, 135});
    Check(Caption("SWITCH"), {60, 421, 130, 21}, &m.panic);
    Check(Caption("GSENSOR"), {60, 446, 130, 21}, &m.gSensor);
    const QString speedOver = Caption("DMS4SPEEDOVER");
    const QString alarm = Caption("ALARM");
    const QString signal = Caption("SIGNAL");
    // The caption and the number are joined with no space, giving the caption followed by 1 and by
    // 2, at y 471 and 496.
    for (int i = 0; i < 2; ++i)
        Check(speedOver + QString::number(i + 1), {60, 471 + 25 * i, 130, 21}, &m.speedOver[i]);
    // The alarm and signal columns hold four checks each, at 446, 471, 496 and 521, inside the
    // group, which ends at 531.
    for (int i = 0; i < 4; ++i) {
        Check(alarm + QString::number(i + 1), {190, 446 + 25 * i, 130, 21}, &m.alarm[i]);
        Check(signal + QString::number(i + 1), {320, 446 + 25 * i, 130, 21}, &m.signal[i]);
    }
    // ENABLE gets an empty rectangle and no place, so it only carries the model's value.
    Check(Caption("ENABLE"), {}, &m.enable);

    Refresh();
}
