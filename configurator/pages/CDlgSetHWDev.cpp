/*
 * Builds the Device page with every control at a fixed position. Most controls are bound to a
 * field of CDevicePageModel so that Refresh can fill, show and hide them from the model. The
 * change handlers call back into the model, which then decides what changes. AfterRefresh then
 * moves the power group, the e-call group and the three e-call rows according to the model's power
 * layout. The vendor read at construction enlarges the smart-sensor area so the harsh blocks fit.
 */
#include "CDlgSetHWDev.h"

#include "common/card/config/CDevicePageModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>

CDlgSetHWDev::CDlgSetHWDev(CDevicePageModel& model, IPageHost* host, QWidget* parent)
    : CSettingsPage(&model, parent), m_model(model)
{
    CDevicePageModel& m = m_model;
    SetHost(host);
    // The vendor is read once here. The group heights and the two check positions below depend on
    // it, so a later vendor change in the model does not move them.
    const bool v11 = m.Vendor() == 11;

    Group(Caption("CAMERA"), {15, 15, 290, 60});
    Label(Caption("CAMTITLE"), {30, 40, 180, 21}, &m.cameraTitle);
    Field({165, 38, 125, 21}, &m.cameraTitle, 10);
    Group(Caption("WARNINGSOUND"), {15, 80, 290, 60});
    Label(Caption("BEEP"), {30, 105, 180, 21}, &m.warningSound);
    Combo({165, 102, 125, 21}, &m.warningSound);

    m_powerGroup = Group(Caption("POWER"), {15, 145, 290, 155});
    Label(Caption("TYPE"), {30, 170, 125, 21}, &m.powerType);
    // The handlers capture the model by reference, so the model must outlive this page and its
    // controls.
    Combo({165, 167, 125, 21}, &m.powerType, [&m] { m.OnPowerTypeChange(m.powerType.selected); });
    Group(Caption("POWEROFFDELAY"), {30, 195, 260, 90}, &m.powerOffDelay);
    Label(Caption("HOURS"), {45, 220, 110, 21}, &m.powerOffDelay);
    Combo({170, 217, 105, 21}, &m.hours);
    Label(Caption("MINUTE"), {45, 250, 110, 21}, &m.powerOffDelay);
    Combo({170, 247, 105, 21}, &m.minutes);

    m_eCallGroup = Group(Caption("ECALL"), {15, 305, 290, 110});
    const QString value = Caption("VALUE");
    ConfigField* eCall[3] = {&m.eCall.x, &m.eCall.y, &m.eCall.z};
    const char* axes[3] = {"X %1", "Y %1", "Z %1"};
    // One range feeds both the fields' check and the unit caption, so the two cannot disagree.
    constexpr FieldRange eCallRange = CDevicePageModel::kECallRange;
    const QString eCallUnit = QStringLiteral("mg (%1 ~ %2)").arg(eCallRange.min).arg(eCallRange.max);
    for (int i = 0; i < 3; ++i) {
        // Rows start at 330, 355 and 380. Each field sits 3 pixels above its label so the text
        // lines up.
        const int y = 330 + 25 * i;
        // The row widgets are kept because AfterRefresh moves them when the power layout changes.
        m_eCallRows[i] = {Label(QString::fromLatin1(axes[i]).arg(value), {30, y, 120, 21}, eCall[i]),
                          Field({170, y - 3, 40, 21}, eCall[i], 4, eCallRange),
                          Label(eCallUnit, {213, y, 80, 21}, eCall[i])};
    }

    Group(Caption("SMARTSENSOR"), {315, 15, 290, v11 ? 570 : 400});
    Radio(Caption("PRESET"), {330, 35, 270, 21}, &m.preset, [&m] { m.OnPresetClicked(); });
    Group(QString(), {330, 55, 260, 180});
    Check(Caption("W9P_SIMPLEMODE"), {345, 70, 230, 21}, &m.simpleMode,
          [&m] { m.OnSimpleModeClicked(m.simpleMode.checked); });
    Label(Caption("SENSITIVITY"), {345, 100, 125, 21}, &m.sensitivity);
    Combo({475, 98, 100, 21}, &m.sensitivity, [&m] { m.OnSensitivityChange(m.sensitivity.selected); });
    // Labels top to bottom ACCSENX, ACCSENZ, ACCSENY beside the X, Y, Z lists: each caption
    // stands beside the list it names.
    const char* axisKeys[3] = {"ACCSENX", "ACCSENY", "ACCSENZ"};
    for (int i = 0; i < 3; ++i) {
        // The X, Y and Z lists sit at 140, 170 and 200, bound to axisSensitivity[0], [1] and [2].
        const int y = 140 + 30 * i;
        Label(Caption(axisKeys[i]), {345, y, 125, 21}, &m.axisSensitivity[i]);
        Combo({475, y - 2, 100, 21}, &m.axisSensitivity[i]);
    }

    Radio(Caption("CUSTOM"), {330, 243, 270, 21}, &m.custom, [&m] { m.OnCustomClicked(); });
    Group(QString(), {330, 263, 260, v11 ? 240 : 90});
    Label(Caption("HIGHIMPACT"), {345, 278, 140, 21}, &m.customLabels);
    const int columns[3] = {465, 502, 539};
    const char* names[3] = {"X", "Y", "Z"};
    ConfigField* thresholds[3] = {&m.threshold.x, &m.threshold.y, &m.threshold.z};
    ConfigField* hertz[3] = {&m.hertz.x, &m.hertz.y, &m.hertz.z};
    for (int i = 0; i < 3; ++i) {
        // The Z column caption has its own model field, so it can be hidden apart from the X and Y
        // captions, which share customLabels.
        Label(QString::fromLatin1(names[i]), {columns[i], 278, 35, 21}, i == 2 ? &m.zColumnLabel : &m.customLabels)
            ->setAlignment(Qt::AlignCenter);
        Field({columns[i], 296, 35, 21}, thresholds[i], 4, true);
        Field({columns[i], 321, 35, 21}, hertz[i], 2, true);
    }
    Label(Caption("TRHESHOLD"), {345, 298, 100, 21}, &m.customLabels);
    Label(Caption("HERTZ"), {345, 323, 100, 21}, &m.customLabels);

    // The harsh blocks (vendor 11): one column each.
    Label(Caption("HARSHACCBRK"), {345, 353, 140, 21}, &m.harshLabels);
    Label(QStringLiteral("X"), {465, 353, 35, 21}, &m.harshLabels)->setAlignment(Qt::AlignCenter);
    Label(Caption("TRHESHOLD"), {345, 373, 100, 21}, &m.harshLabels);
    Field({465, 371, 35, 21}, &m.harshAccThreshold, 4, true);
    Label(Caption("HERTZ"), {345, 398, 100, 21}, &m.harshLabels);
    Field({465, 396, 35, 21}, &m.harshAccHertz, 2, true);
    Label(Caption("HARSHTURN"), {345, 426, 140, 21}, &m.harshLabels);
    Label(QStringLiteral("Y"), {502, 426, 35, 21}, &m.harshLabels)->setAlignment(Qt::AlignCenter);
    Label(Caption("TRHESHOLD"), {345, 446, 100, 21}, &m.harshLabels);
    Field({502, 444, 35, 21}, &m.harshTurnThreshold, 4, true);
    Label(Caption("HERTZ"), {345, 471, 100, 21}, &m.harshLabels);
    Field({502, 469, 35, 21}, &m.harshTurnHertz, 2, true);

    // With vendor 11 these two checks drop 150 pixels (from 359 and 384 to 509 and 534), below the
    // harsh blocks. HIGHIMPACTONLY stays at 559 in both cases.
    Check(Caption("SPEEDGSENSOR"), {330, v11 ? 509 : 359, 270, 21}, &m.speedGSensor);
    Check(Caption("ZAXIS"), {330, v11 ? 534 : 384, 270, 21}, &m.zAxis, [&m] { m.OnZAxisClicked(m.zAxis.checked); });
    Check(Caption("HIGHIMPACTONLY"), {330, 559, 240, 21}, &m.highImpactOnly,
          [&m] { m.OnHighImpactOnlyClicked(m.highImpactOnly.checked); });

    // Created but never shown: they carry values or wait for hardware this edition lacks.
    Check(Caption("INTERNAL"), {}, &m.internalCamera);
    Label(Caption("INTERNAL"), {}, &m.internalCamera);
    Check(Caption("EXTERNAL"), {}, &m.externalCamera);
    Field({}, &m.externalTitle);
    Label(Caption("VIDEOTYPE"), {}, &m.videoType);
    Combo({}, &m.videoType);
    Check(Caption("SELFADJ"), {330, 509, 270, 21}, &m.selfAdjust);
    Combo({}, &m.seconds);
    Group(Caption("CARPULSE"), {}, &m.pulseBlocks);
    Field({}, &m.pulseCount, 4, true);
    Group(QStringLiteral("RPM"), {}, &m.pulseBlocks);

    // Refresh runs last, once every control is bound, so the first state shown comes from the
    // model.
    Refresh();
}

void CDlgSetHWDev::AfterRefresh()
{
    // The delay lists go with their group.
    if (!m_model.powerOffDelay.shown) {
        // The hour and minute lists are bound to their own fields, not to powerOffDelay. Refresh
        // alone would therefore leave them visible when the delay group is hidden.
        ControlOf(&m_model.hours)->hide();
        ControlOf(&m_model.minutes)->hide();
    }
    using Layout = CDevicePageModel::PowerLayout;
    // The Accessory layout restores the construction positions. Standard shrinks the power group
    // to 60 pixels high and lifts the e-call group to 210.
    switch (m_model.powerLayout) {
    case Layout::Accessory:
        Move(m_powerGroup, {15, 145, 290, 155});
        Move(m_eCallGroup, {15, 305, 290, 110});
        break;
    case Layout::Pulse:
        Move(m_powerGroup, {15, 245, 290, 220});
        // The early return also skips the row loop, so the e-call rows keep their last positions.
        return; // the e-call area stays where it is
    case Layout::Standard:
        Move(m_powerGroup, {15, 145, 290, 60});
        Move(m_eCallGroup, {15, 210, 290, 98});
        break;
    }
    // The rows start 25 pixels below the e-call group's top in Accessory (330, 355, 380) and 20
    // below it in Standard (230, 255, 280).
    const int top = m_model.powerLayout == Layout::Accessory ? 330 : 230;
    for (int i = 0; i < 3; ++i) {
        const int y = top + 25 * i;
        Move(m_eCallRows[i].label, {30, y, 120, 21});
        Move(m_eCallRows[i].field, {170, y - 3, 40, 21});
        Move(m_eCallRows[i].unit, {213, y, 80, 21});
    }
}
