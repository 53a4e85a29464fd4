#pragma once
// The analysis thresholds of check group 0: the G limit, the three counting times, the speed,
// RPM and economy-speed limits and the idling time. Works on a copy of the ten groups; OK
// stores them into the settings object and saves the analysis settings. With USEMILE 1 the
// speeds show and take miles per hour; the idling time shows and takes minutes. Values the
// user did not change keep what was stored (see CSetupNumberEdit). Modal, interface thread.

#include "SetupFields.h"
#include "roadlens/app/EdrSettings.h"

#include <QDialog>
#include <array>

class CInfoSetting;
class QComboBox;
class QLineEdit;

class CDlgSetAnalyze : public QDialog {
    Q_OBJECT
public:
    enum {
        ID_GX = 1047, ID_CNTSPDSEC = 1249, ID_CNTECOSPDSEC = 1146, ID_CNTRPMSEC = 1252,
        ID_SPEED = 1305, ID_RPM = 1330, ID_ECOSPEED = 1346, ID_IDLETIME = 1347,
    };

    explicit CDlgSetAnalyze(CInfoSetting& settings, QWidget* parent = nullptr);

    QComboBox* Combo(int id) const;
    QLineEdit* Edit(int id) const;

public slots:
    void accept() override;

private:
    CInfoSetting& m_settings;
    std::array<DB_DRV_CheckGroup, 10> m_groups{};
    QComboBox* m_gx = nullptr;
    QComboBox* m_cntSpd = nullptr;
    QComboBox* m_cntEco = nullptr;
    QComboBox* m_cntRpm = nullptr;
    QLineEdit* m_speedEdit = nullptr;
    QLineEdit* m_rpmEdit = nullptr;
    QLineEdit* m_ecoEdit = nullptr;
    QLineEdit* m_idleEdit = nullptr;
    CSetupNumberEdit m_speed, m_rpm, m_eco, m_idle;
};
