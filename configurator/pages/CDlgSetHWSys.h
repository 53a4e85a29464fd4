#pragma once
// The System page: daylight saving, time zone, GPS time, the manual date and time, the speed
// unit, automatic formatting and the vehicle and driver identifiers, mirrored from the System
// page model.

#include "CSettingsPage.h"

class CSystemPageModel;
class QDateEdit;
class QTimeEdit;

class CDlgSetHWSys : public CSettingsPage {
    Q_OBJECT
public:
    CDlgSetHWSys(CSystemPageModel& model, QWidget* parent = nullptr);

    QDateEdit* DatePicker() const { return m_date; }
    QTimeEdit* TimePicker() const { return m_time; }

protected:
    void AfterRefresh() override;

private:
    CSystemPageModel& m_model;
    QDateEdit* m_date;
    QTimeEdit* m_time;
};
