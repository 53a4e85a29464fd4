/*
 * Builds the System page. The date and time editors are plain widgets: their change signals write
 * into the model's datePicker and timePicker values. AfterRefresh writes each editor's value,
 * enabled flag and visibility back from the model, with signals blocked. The daylight-saving,
 * manual-time and speed-unit controls call model handlers. The PC-time button runs its handler and
 * then Refresh.
 */
#include "CDlgSetHWSys.h"

#include "common/card/config/CSystemPageModel.h"

#include <QDateEdit>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimeEdit>

CDlgSetHWSys::CDlgSetHWSys(CSystemPageModel& model, QWidget* parent)
    : CSettingsPage(&model, parent), m_model(model), m_date(new QDateEdit(this)), m_time(new QTimeEdit(this))
{
    CSystemPageModel& m = m_model;
    Group(Caption("DATETIME"), {15, 15, 590, 258});
    Check(Caption("DAYLIGHTSAVINGTIME"), {30, 35, 270, 21}, &m.dst, [&m] { m.OnDstClicked(m.dst.checked); });
    auto* pcTime = new QPushButton(Caption("PCTIMESYNC"), this);
    // Not auto-default, so pressing Enter in a field does not sync the time.
    pcTime->setAutoDefault(false);
    pcTime->setGeometry(375, 35, 220, 24);
    connect(pcTime, &QPushButton::clicked, this, [this] {
        m_model.OnPcTimeSync();
        Refresh();
    });
    const char* heads[4] = {"MONTH", "WEEKNO", "DAYOFWEEK", "HOUR"};
    const int headX[4] = {105, 175, 255, 340};
    for (int i = 0; i < 4; ++i)
        Label(Caption(heads[i]), {headX[i], 65, 70, 21}, &m.dstLabels)->setAlignment(Qt::AlignCenter);
    Label(Caption("START"), {30, 85, 70, 21}, &m.dstLabels);
    Label(Caption("END"), {30, 115, 70, 21}, &m.dstLabels);
    const int listX[4] = {110, 180, 250, 345};
    const int listW[4] = {60, 60, 85, 60};
    // Row 0 is the start rule and row 1 the end rule. They are 30 apart from y 82, beside the
    // START and END labels at 85 and 115.
    for (int r = 0; r < 2; ++r) {
        CSystemPageModel::DstRule& rule = m.dstRules[r];
        ConfigList* lists[4] = {&rule.month, &rule.week, &rule.weekday, &rule.hour};
        for (int i = 0; i < 4; ++i)
            Combo({listX[i], 82 + 30 * r, listW[i], 21}, lists[i]);
    }
    Label(Caption("TIMEZONE"), {30, 145, 160, 21}, &m.zoneHours);
    Combo({195, 142, 50, 21}, &m.zoneHours);
    // The colon is tied to zoneHours, so it is enabled and shown together with the hours list.
    Label(QStringLiteral(":"), {250, 145, 10, 21}, &m.zoneHours);
    Combo({260, 142, 50, 21}, &m.zoneMinutes);
    Label(Caption("GPSTIMESYNC"), {30, 175, 160, 21}, &m.gpsTime);
    Combo({195, 172, 125, 21}, &m.gpsTime);
    Check(Caption("MANUALTIMESET"), {30, 205, 270, 21}, &m.manualTime,
          [&m] { m.OnManualTimeClicked(m.manualTime.checked); });
    m_date->setGeometry(40, 235, 130, 24);
    // Shows dates in the default locale's short date format.
    m_date->setDisplayFormat(QLocale().dateFormat(QLocale::ShortFormat));
    m_time->setGeometry(175, 235, 125, 24);
    // setDate replaces only the date part of the model's stored value, and setTime below replaces
    // only the time part.
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) { m_model.datePicker.value.setDate(date); });
    connect(m_time, &QTimeEdit::timeChanged, this, [this](QTime time) { m_model.timePicker.value.setTime(time); });

    Group(Caption("SYSTEM"), {15, 278, 590, 85});
    Label(Caption("SPEEDFORMAT"), {30, 303, 160, 21}, &m.speedUnit);
    Combo({195, 300, 125, 21}, &m.speedUnit, [&m] { m.OnSpeedUnitChanged(m.speedUnit.selected); });
    Check(Caption("W9P_AUTOFORMATFUNC"), {30, 328, 300, 21}, &m.autoFormat);

    Group(QStringLiteral("ID"), {15, 368, 590, 85});
    Label(Caption("VEHICLEID"), {30, 393, 160, 21}, &m.vehicleId);
    Field({195, 393, 390, 21}, &m.vehicleId, CSystemPageModel::kIdentityLimit);
    Label(Caption("DRIVERID"), {30, 423, 160, 21}, &m.driverId);
    Field({195, 423, 390, 21}, &m.driverId, CSystemPageModel::kIdentityLimit);
    for (int row = 0; row < 4; ++row) {
        // Each row holds field 2*row on the left (160 wide) and field 2*row+1 on the right (390
        // wide). Row 3 places fields 6 and 7 at y 543.
        Field({30, 453 + 30 * row, 160, 21}, &m.spareFields[2 * row], CSystemPageModel::kSpareLimit);
        Field({195, 453 + 30 * row, 390, 21}, &m.spareFields[2 * row + 1], CSystemPageModel::kSpareLimit);
    }
    // Never shown: they carry values from load to save.
    Check(Caption("GPSTIMESYNC"), {}, &m.gpsTimeSync);
    Check(Caption("SDFORMATFUNC"), {}, &m.sdFormat);

    Refresh();
}

void CDlgSetHWSys::AfterRefresh()
{
    // Both editors are blocked so that setDate and setTime do not send dateChanged or timeChanged
    // back into the model.
    const QSignalBlocker quietDate(m_date);
    const QSignalBlocker quietTime(m_time);
    m_date->setDate(m_model.datePicker.value.date());
    m_time->setTime(m_model.timePicker.value.time());
    m_date->setEnabled(m_model.datePicker.enabled);
    m_time->setEnabled(m_model.timePicker.enabled);
    m_date->setVisible(m_model.datePicker.shown);
    m_time->setVisible(m_model.timePicker.shown);
}
