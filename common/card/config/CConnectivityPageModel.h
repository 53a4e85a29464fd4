#pragma once
// The Connectivity page's model: section 3G/LTE of setting.ini (the modem and its dial data)
// and the service choice, stored as NET_ENABLE of section DMS4. The service decides the main
// dialog's service tabs and whether the System page shows its spare rows. The window binds its
// controls to the members, calls a handler after the user changed a control and shows the
// members again. Qt Core only; everything runs on the user-interface thread.

#include "IConfigPage.h"
#include "PageControls.h"

class IServiceFieldsSink;
class IServiceTabsSink;

class CConnectivityPageModel : public IConfigPage {
public:
    // Service values the tabs are chosen by; the list offers only None and DMS4.
    enum Service { None = 0, NetworkService = 1, MailAlert = 2, Dms4 = 3 };
    static constexpr int kDialLimit = 20; // characters the user can type
    static constexpr int kApnLimit = 64;
    static constexpr int kUserLimit = 20;
    static constexpr int kPasswordLimit = 20;
    static constexpr int kSmscLimit = 20;

    // `vendor` (0, 11 or 22): only 11 writes NET_3G_ATWS46. The sinks are not owned and outlive
    // the model.
    CConnectivityPageModel(int vendor, IServiceTabsSink& tabs, IServiceFieldsSink& serviceFields);

    void LoadConfig(const QString& settingPath) override;
    bool SaveConfig(const QString& settingPath) override;

    void EnableModemFields(bool enable);
    void ShowSystemServiceFields(bool show);
    // Handlers: the control's new state is the argument.
    void OnModemEnable(bool checked);
    void OnServiceTypeChanged(int index);

    // The item data of the chosen service; -1 while none is chosen.
    int ServiceValue() const { return serviceType.Data(); }
    const QString& Atws46() const { return m_atws46; }

    ConfigCheck modem;
    ConfigList serviceType; // with its label
    ConfigField dial, apn, user, password; // the password shows in plain text
    ConfigList auth;
    ConfigField smsc;

private:
    void ApplyService();

    int m_vendor;
    IServiceTabsSink& m_tabs;
    IServiceFieldsSink& m_serviceFields;
    QString m_atws46 = QStringLiteral("0");
};
