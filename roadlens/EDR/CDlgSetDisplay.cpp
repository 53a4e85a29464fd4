/*
 * Builds the graph-display dialog in two group boxes, one for the day graph's speed, G and RPM
 * tops and one for the zoom window's minutes, and shows the stored values. accept writes the
 * controls straight into the settings object's EDR part and saves, with no working copy in
 * between.
 */
#include "CDlgSetDisplay.h"

#include "JudgementChecks.h"
#include "common/DialogUnits.h"
#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>

namespace {
} // namespace

CDlgSetDisplay::CDlgSetDisplay(CInfoSetting& settings, QWidget* parent) : QDialog(parent), m_settings(settings)
{
    setObjectName(QStringLiteral("CDlgSetDisplay"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(GetLangString("GUI", "DISPLAYGRAPH", "DISPLAYGRAPH"));
    // As wide as its title in the title bar.
    setMinimumWidth(titlebar::Width(windowTitle()));
    // Only the value 1 selects miles per hour for the speed top.
    const bool miles = settings.useMile == 1;
    auto* outer = new QGridLayout(this);
    auto* graphBox = new QGroupBox(GetLangString("GUI", "DISPLAYGRAPH", "DISPLAYGRAPH"), this);
    auto* zoomBox = new QGroupBox(GetLangString("GUI", "ZOOMWINDOW", "ZOOMWINDOW"), this);
    auto* graph = new QGridLayout(graphBox);
    auto* zoom = new QGridLayout(zoomBox);
    m_speedEdit = AddEditRow(*graph, GetLangString("GUI", "MAXSPEED", "MAXSPEED"), ID_GRID_SPEED, 3, miles ? QStringLiteral("MPH") : QStringLiteral("km/h"));
    m_gValue = AddComboRow(*graph, GetLangString("GUI", "MAXGSENSOR", "MAXGSENSOR"), ID_GRID_GVALUE);
    m_rpmEdit = AddEditRow(*graph, GetLangString("GUI", "MAXRPM", "MAXRPM"), ID_GRID_RPM, 4, QString());
    m_minValue = AddComboRow(*zoom, GetLangString("GUI", "DISPLAYTIME", "DISPLAYTIME"), ID_GRID_MINVALUE);
    outer->addWidget(graphBox, 0, 0, 1, 3);
    outer->addWidget(zoomBox, 1, 0, 1, 3);
    AddOkCancel(*outer, *this);

    // The G items carry no data, so the position is the value: index 0 is 1 G and index 2 is 3 G.
    for (int g = 1; g <= 3; ++g)
        m_gValue->addItem(QStringLiteral("+-%1G").arg(g));
    // Minutes 1 to 10, each item carrying its number as item data for the value-based selection.
    for (int m = 1; m <= 10; ++m)
        m_minValue->addItem(QStringLiteral("%1 min").arg(m), m);
    const EdrSettings& edr = settings.edr;
    // An index out of the list's range selects nothing, and OK then keeps the stored value.
    m_gValue->setCurrentIndex(edr.gridGValue >= 1 && edr.gridGValue <= 3 ? edr.gridGValue - 1 : -1);
    SelectComboItemByValue(*m_minValue, edr.gridMinValue);
    m_speed.Show(m_speedEdit, edr.gridSpeed, miles ? CSetupNumberEdit::Convert(MilesFromKmh) : nullptr,
                 miles ? CSetupNumberEdit::Convert(KmhFromMilesPlusOne) : nullptr);
    m_rpm.Show(m_rpmEdit, edr.gridRpm);
}

void CDlgSetDisplay::accept()
{
    EdrSettings& edr = m_settings.edr;
    // Index -1 (nothing selected) leaves gridGValue as stored; otherwise index 0..2 maps back to
    // 1..3.
    if (m_gValue->currentIndex() >= 0)
        edr.gridGValue = m_gValue->currentIndex() + 1;
    edr.gridMinValue = ComboValueOr(*m_minValue, edr.gridMinValue);
    // The speed passes back through the conversions given to Show, so in miles it is stored in
    // km/h.
    edr.gridSpeed = m_speed.Value();
    edr.gridRpm = m_rpm.Value();
    m_settings.SaveEDRSettings();
    QDialog::accept();
}
