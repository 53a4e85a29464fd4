/*
 * Keeps the Connectivity page's state and moves it between the window and setting.ini. LoadConfig
 * fills the modem fields from section 3G/LTE, then picks the service from NET_ENABLE of section
 * DMS4, and SaveConfig writes both back. Between loads, the handlers record the control's new
 * state and then call ApplyService. ApplyService shows the service's tabs through the tabs sink,
 * and the System page's spare rows through the fields sink.
 */
#include "CConnectivityPageModel.h"

#include "CConfigSection.h"
#include "IServiceFieldsSink.h"
#include "IServiceTabsSink.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"

namespace {

const QString kModemSection = QStringLiteral("3G/LTE");
const QString kServiceSection = QStringLiteral("DMS4");

} // namespace

CConnectivityPageModel::CConnectivityPageModel(int vendor, IServiceTabsSink& tabs, IServiceFieldsSink& serviceFields)
    : m_vendor(vendor), m_tabs(tabs), m_serviceFields(serviceFields)
{
    // The item data is the stored NET_3G_AUTH number, which SelectComboItemByData matches on load
    // and Data() writes back on save.
    auth.Add(QStringLiteral("NONE"), 0);
    auth.Add(QStringLiteral("CHAP"), 1);
    auth.Add(QStringLiteral("PAP"), 2);
    // The list holds data 0 and 3 at indexes 0 and 1, which is why LoadConfig and
    // EnableModemFields select by index.
    serviceType.Add(QStringLiteral("NONE"), None);
    serviceType.Add(GetLangString(LangKey{"GUI", "DMS4"}), Dms4);
}

void CConnectivityPageModel::ShowSystemServiceFields(bool show)
{
    m_serviceFields.ShowServiceFields(show);
}

void CConnectivityPageModel::EnableModemFields(bool enable)
{
    // A disabled modem drops the service back to None, so the next save writes NET_ENABLE 0.
    if (!enable)
        serviceType.selected = 0;
    for (ConfigControl* c : std::initializer_list<ConfigControl*>{&dial, &apn, &user, &password, &auth, &smsc, &serviceType})
        c->enabled = enable;
}

void CConnectivityPageModel::OnModemEnable(bool checked)
{
    modem.checked = checked;
    EnableModemFields(checked);
    ApplyService();
}

void CConnectivityPageModel::OnServiceTypeChanged(int index)
{
    serviceType.selected = index;
    ApplyService();
}

void CConnectivityPageModel::ApplyService()
{
    // The spare rows are hidden first, so only the MailAlert branch leaves them shown; a value of
    // -1 (nothing chosen) keeps them hidden.
    ShowSystemServiceFields(false);
    switch (ServiceValue()) {
    case None:
        m_tabs.SetServiceTabs({});
        break;
    case NetworkService:
        m_tabs.SetServiceTabs({LangKey{"GUI", "SERVICE"}});
        break;
    case MailAlert:
        ShowSystemServiceFields(true);
        m_tabs.SetServiceTabs({LangKey{"GUI", "DMAACCOUNT"}, LangKey{"GUI", "DMAUSER"}});
        break;
    case Dms4:
        m_tabs.SetServiceTabs({LangKey{"GUI", "DMS4"}});
        break;
    default:
        break; // nothing chosen: the tabs stay
    }
}

void CConnectivityPageModel::LoadConfig(const QString& settingPath)
{
    const CConfigSection s(settingPath, kModemSection);
    // EnableModemFields(false) also resets the service index here, but the lines below set it
    // again from NET_ENABLE.
    modem.checked = s.Int(QStringLiteral("NET_3G_ENABLE"), 0) != 0;
    EnableModemFields(modem.checked);
    dial.text = s.Text(QStringLiteral("NET_3G_DIAL"), QString());
    apn.text = s.Text(QStringLiteral("NET_3G_APN"), QString());
    user.text = s.Text(QStringLiteral("NET_3G_USER"), QString());
    password.text = s.Text(QStringLiteral("NET_3G_PASS"), QString());
    SelectComboItemByData(auth, s.Int(QStringLiteral("NET_3G_AUTH"), 0));
    smsc.text = s.Text(QStringLiteral("NET_3G_SMSC"), QString());
    // Each load starts from "0": a file without the key never gets another card's value.
    m_atws46 = s.Text(QStringLiteral("NET_3G_ATWS46"), QStringLiteral("0"));

    // Any nonzero value selects DMS4: NET_ENABLE=2 loads as index 1 and is saved back as 1.
    const int service = CConfigSection(settingPath, kServiceSection).Int(QStringLiteral("NET_ENABLE"), 0);
    ShowSystemServiceFields(false);
    // The core removed the service tabs before the readers ran.
    if (service != 0) {
        serviceType.selected = 1;
        m_tabs.SetServiceTabs({LangKey{"GUI", "DMS4"}});
    } else {
        serviceType.selected = 0;
    }
}

bool CConnectivityPageModel::SaveConfig(const QString& settingPath)
{
    // The page's writes run inside this batch; the result is true only when Commit succeeds and
    // both sections report Ok.
    platform::CProfileBatch batch(settingPath);
    CConfigSection s(settingPath, kModemSection);
    s.SetInt(QStringLiteral("NET_3G_ENABLE"), modem.checked);
    s.SetText(QStringLiteral("NET_3G_DIAL"), dial.text);
    s.SetText(QStringLiteral("NET_3G_APN"), apn.text);
    s.SetText(QStringLiteral("NET_3G_USER"), user.text);
    s.SetText(QStringLiteral("NET_3G_PASS"), password.text);
    s.SetInt(QStringLiteral("NET_3G_AUTH"), auth.Data());
    s.SetText(QStringLiteral("NET_3G_SMSC"), smsc.text);
    // Other vendors leave NET_3G_ATWS46 as it is in the file; the value written is the one last
    // loaded, since nothing here edits it.
    if (m_vendor == 11)
        s.SetText(QStringLiteral("NET_3G_ATWS46"), m_atws46);
    CConfigSection dms4(settingPath, kServiceSection);
    // None, or no selection at all, writes 0.
    dms4.SetInt(QStringLiteral("NET_ENABLE"), ServiceValue() == Dms4 ? 1 : 0);
    return batch.Commit() && s.Ok() && dms4.Ok();
}
