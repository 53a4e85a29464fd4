/*
 * Builds the analysis-threshold dialog for check group 0 from label rows with edits or combos,
 * fills the combos and then shows the stored values. accept reads the controls back into the
 * working copy of the groups, commits the whole copy to the settings object and saves it. Combo
 * and Edit map the control ids to their widgets.
 */
#include "CDlgSetAnalyze.h"

#include "JudgementChecks.h"
#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>

namespace {


// Items 1 to 60, each carrying its own number as item data, so that the value-based selection and
// ComboValueOr deal in seconds.
void FillSeconds(QComboBox* combo)
{
    for (int s = 1; s <= 60; ++s)
        combo->addItem(QString::number(s), s);
}

} // namespace

CDlgSetAnalyze::CDlgSetAnalyze(CInfoSetting& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CDlgSetAnalyze"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(GetLangString("GUI", "ANALYZESETUP", "ANALYZESETUP"));
    // Only the value 1 switches the speed rows to miles per hour; any other value keeps km/h.
    const bool miles = settings.useMile == 1;
    const QString speedUnit = miles ? QStringLiteral("MPH") : QStringLiteral("km/h");
    const QString sec = QStringLiteral("sec");
    auto* grid = new QGridLayout(this);
    m_gx = AddComboRow(*grid, GetLangString("GUI", "GSENSORXJUD", "GSENSORXJUD"), ID_GX);
    m_speedEdit = AddEditRow(*grid, GetLangString("GUI", "SPEEDJUD", "SPEEDJUD"), ID_SPEED, 3, speedUnit);
    m_cntSpd = AddComboRow(*grid, QString(), ID_CNTSPDSEC, sec);
    m_rpmEdit = AddEditRow(*grid, GetLangString("GUI", "RPMLIMIT", "RPMLIMIT"), ID_RPM, 4, QStringLiteral("r/min"));
    m_cntRpm = AddComboRow(*grid, QString(), ID_CNTRPMSEC, sec);
    m_ecoEdit = AddEditRow(*grid, GetLangString("GUI", "ECOSPEEDJUD", "ECOSPEEDJUD"), ID_ECOSPEED, 3, speedUnit);
    m_cntEco = AddComboRow(*grid, QString(), ID_CNTECOSPDSEC, sec);
    m_idleEdit = AddEditRow(*grid, GetLangString("GUI", "IDLETIMEJUD", "IDLETIMEJUD"), ID_IDLETIME, 4, QStringLiteral("min"));
    AddOkCancel(*grid, *this);

    // Seventeen G steps from 0.20 to 1.00 in steps of 0.05, stored in thousandths; 650, for
    // example, shows as +-0.65G (650/1000 = 0, 650%1000/10 = 65).
    for (int milliG = 200; milliG <= 1000; milliG += 50)
        m_gx->addItem(QString::asprintf("+-%d.%02dG", milliG / 1000, milliG % 1000 / 10), milliG);
    for (QComboBox* c : {m_cntSpd, m_cntEco, m_cntRpm})
        FillSeconds(c);

    // The whole ten-group array is copied, so accept writes groups 1 to 9 back as they were; only
    // group 0 is shown and edited.
    m_groups = settings.edr.checkGroups;
    const DB_DRV_CheckGroup& g = m_groups[0];
    SelectComboItemByValue(*m_gx, g.gx);
    SelectComboItemByValue(*m_cntSpd, g.cntSpdSec);
    SelectComboItemByValue(*m_cntEco, g.cntEcoSpdSec);
    SelectComboItemByValue(*m_cntRpm, g.cntRpmSec);
    // In km/h the edits get no conversion; in miles the value is shown through MilesFromKmh and an
    // entered value is turned back with KmhFromMilesPlusOne.
    const CSetupNumberEdit::Convert toMiles = miles ? CSetupNumberEdit::Convert(MilesFromKmh) : nullptr;
    const CSetupNumberEdit::Convert fromMiles = miles ? CSetupNumberEdit::Convert(KmhFromMilesPlusOne) : nullptr;
    m_speed.Show(m_speedEdit, g.speed, toMiles, fromMiles);
    m_rpm.Show(m_rpmEdit, g.rpm);
    m_eco.Show(m_ecoEdit, g.ecoSpeed, toMiles, fromMiles);
    // The idling time is stored in seconds and shown in whole minutes: 150 s shows as 2, and an
    // entered 3 stores 180.
    m_idle.Show(m_idleEdit, g.idleTime, [](int s) { return s / 60; }, [](int m) { return m * 60; });
}

QComboBox* CDlgSetAnalyze::Combo(int id) const
{
    switch (id) {
    case ID_GX: return m_gx;
    case ID_CNTSPDSEC: return m_cntSpd;
    case ID_CNTECOSPDSEC: return m_cntEco;
    case ID_CNTRPMSEC: return m_cntRpm;
    default: return nullptr;
    }
}

QLineEdit* CDlgSetAnalyze::Edit(int id) const
{
    switch (id) {
    case ID_SPEED: return m_speedEdit;
    case ID_RPM: return m_rpmEdit;
    case ID_ECOSPEED: return m_ecoEdit;
    case ID_IDLETIME: return m_idleEdit;
    default: return nullptr;
    }
}

void CDlgSetAnalyze::accept()
{
    DB_DRV_CheckGroup& g = m_groups[0];
    // Each combo is given the group's current value as the alternative to its selection.
    g.gx = ComboValueOr(*m_gx, g.gx);
    g.cntSpdSec = ComboValueOr(*m_cntSpd, g.cntSpdSec);
    g.cntEcoSpdSec = ComboValueOr(*m_cntEco, g.cntEcoSpdSec);
    g.cntRpmSec = ComboValueOr(*m_cntRpm, g.cntRpmSec);
    g.speed = m_speed.Value();
    g.rpm = m_rpm.Value();
    g.ecoSpeed = m_eco.Value();
    g.idleTime = m_idle.Value();
    // The copy goes back as a whole, so all ten groups are rewritten before the save.
    m_settings.edr.checkGroups = m_groups;
    m_settings.SaveEDRSettings();
    QDialog::accept();
}
