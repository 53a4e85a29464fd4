/*
 * Builds the Connectivity page. Its controls are tied to the connectivity model, and the modem box
 * and the service list call model handlers when changed. ChooseServiceForTest adds a service value
 * the list lacks and then selects it through the combo box.
 */
#include "CDlgSetHWNet.h"

#include "CQVEdit.h"
#include "common/card/config/CConnectivityPageModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>

CDlgSetHWNet::CDlgSetHWNet(CConnectivityPageModel& model, IPageHost* host, QWidget* parent)
    : CSettingsPage(&model, parent), m_model(model)
{
    SetHost(host);
    using M = CConnectivityPageModel;
    M& m = model;
    Group(Caption("CONNECTIVITYTYPE"), {15, 15, 590, 345});
    Check(Caption("ENABLE"), {30, 41, 180, 21}, &m.modem, [&m] { m.OnModemEnable(m.modem.checked); });
    Group(Caption("SERVICE"), {30, 70, 560, 60});
    Label(Caption("TYPE"), {45, 95, 165, 21}, &m.serviceType);
    Combo({215, 91, 250, 21}, &m.serviceType, [&m] { m.OnServiceTypeChanged(m.serviceType.selected); });
    Group(Caption("3GLTE"), {30, 135, 560, 210});
    const char* labels[6] = {"DIAL", "APN", "USER", "3GPASSWORD", "AUTH", "SMSCENTERNUM"};
    const ConfigControl* states[6] = {&m.dial, &m.apn, &m.user, &m.password, &m.auth, &m.smsc};
    for (int i = 0; i < 6; ++i)
        Label(Caption(labels[i]), {45, 160 + 30 * i, 165, 21}, states[i]);
    Edit({215, 158, 250, 21}, &m.dial, 1, M::kDialLimit);
    Edit({215, 188, 250, 21}, &m.apn, 2, M::kApnLimit);
    Edit({215, 218, 250, 21}, &m.user, 0, M::kUserLimit);
    Edit({215, 248, 250, 21}, &m.password, 0, M::kPasswordLimit); // plain text: the recorder's file holds it so
    Combo({215, 276, 250, 21}, &m.auth);
    Edit({215, 308, 250, 21}, &m.smsc, 4, M::kSmscLimit);

    Refresh();
}

void CDlgSetHWNet::ChooseServiceForTest(int value)
{
    ConfigList& list = m_model.serviceType;
    int index = -1;
    // If several items carry the same value, the last match wins.
    for (int i = 0; i < list.items.size(); ++i)
        if (list.items[i].data == value)
            index = i;
    if (index < 0) {
        // A missing value is appended, with its number as its text. Refresh then rebuilds the
        // combo box so that the new index exists before it is selected.
        list.Add(QString::number(value), value);
        index = list.items.size() - 1;
        Refresh();
    }
    // The combo box is changed, not the list's selection, so the choice reaches the model the way
    // a user's would. If the control is not a QComboBox, the cast yields null and nothing is
    // selected.
    if (auto* combo = qobject_cast<QComboBox*>(ControlOf(&list)))
        combo->setCurrentIndex(index);
}
