#pragma once
// The graph display limits: the speed, G and RPM tops of the day graph and the zoom window's
// time span. OK stores them into the settings object and saves the analysis settings. With
// USEMILE 1 the speed shows and takes miles per hour; an untouched speed keeps its stored
// value. Modal, interface thread.

#include "SetupFields.h"

#include <QDialog>

class CInfoSetting;
class QComboBox;
class QLineEdit;

class CDlgSetDisplay : public QDialog {
    Q_OBJECT
public:
    enum { ID_GRID_SPEED = 1305, ID_GRID_GVALUE = 1165, ID_GRID_RPM = 1330, ID_GRID_MINVALUE = 1329 };

    explicit CDlgSetDisplay(CInfoSetting& settings, QWidget* parent = nullptr);

    QComboBox* Combo(int id) const { return id == ID_GRID_GVALUE ? m_gValue : id == ID_GRID_MINVALUE ? m_minValue : nullptr; }
    QLineEdit* Edit(int id) const { return id == ID_GRID_SPEED ? m_speedEdit : id == ID_GRID_RPM ? m_rpmEdit : nullptr; }

public slots:
    void accept() override;

private:
    CInfoSetting& m_settings;
    QComboBox* m_gValue = nullptr;
    QComboBox* m_minValue = nullptr;
    QLineEdit* m_speedEdit = nullptr;
    QLineEdit* m_rpmEdit = nullptr;
    CSetupNumberEdit m_speed, m_rpm;
};
