/*
 * Turns a page number of the configuration core into that page's window, built on the core's model
 * for the page, and refreshes such a window on request.
 */
#include "SettingsPages.h"

#include "CDlgSetHWDev.h"
#include "CDlgSetHWDma.h"
#include "CDlgSetHWDms4.h"
#include "CDlgSetHWEvt2.h"
#include "CDlgSetHWKur.h"
#include "CDlgSetHWNet.h"
#include "CDlgSetHWRec.h"
#include "CDlgSetHWSys.h"
#include "CDlgSetHWUsr.h"
#include "common/card/config/CConfiguratorCore.h"

QWidget* CreateSettingsPage(int page, CConfiguratorCore& core, QWidget* parent, IPageHost* host)
{
    switch (page) {
    case CConfiguratorCore::Device: return new CDlgSetHWDev(core.device, host, parent);
    // The vendor is read from the device model once, when the record page is made.
    case CConfiguratorCore::Record: return new CDlgSetHWRec(core.record, core.device.Vendor(), parent);
    case CConfiguratorCore::Event: return new CDlgSetHWEvt2(core.event, parent);
    case CConfiguratorCore::Connectivity: return new CDlgSetHWNet(core.connectivity, host, parent);
    case CConfiguratorCore::Dms4: return new CDlgSetHWDms4(core.dms4, parent);
    case CConfiguratorCore::System: return new CDlgSetHWSys(core.system, parent);
    case CConfiguratorCore::NetworkService: return new CDlgSetHWKur(core.netService, host, parent);
    case CConfiguratorCore::MailAccount: return new CDlgSetHWDma(core.mailAccount, host, parent);
    case CConfiguratorCore::MailUsers: return new CDlgSetHWUsr(core.mailUsers, host, parent);
    // Any number without a case here gets no window.
    default: return nullptr;
    }
}

void RefreshSettingsPage(QWidget* page)
{
    // qobject_cast yields null for a null page or for any widget not derived from CSettingsPage,
    // so those are left untouched.
    if (auto* settings = qobject_cast<CSettingsPage*>(page))
        settings->Refresh();
}
