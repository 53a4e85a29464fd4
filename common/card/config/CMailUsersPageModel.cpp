/*
 * Keeps five receivers behind one set of controls. Boxes pairs each check box with its field in a
 * DmaUserInfo, so ShowUser and StoreUser copy the same 31 boxes in the same order. A selection
 * change stores the current receiver before showing the chosen one, and the focus-loss checks
 * empty a failing field.
 */
#include "CMailUsersPageModel.h"

#include "ServicePageChecks.h"
#include "common/core/Language.h"

CMailUsersPageModel::CMailUsersPageModel()
{
    const QString word = GetLangString(LangKey{"GUI", "DMAUSER"});
    // Label n carries data n - 1, so "…1" selects receiver 0.
    for (int n = 1; n <= kUsers; ++n)
        user.Add(word + QString::number(n), n - 1);
}

std::array<std::pair<ConfigCheck*, int32_t*>, CMailUsersPageModel::kBoxes> CMailUsersPageModel::Boxes(DmaUserInfo& u)
{
    std::array<std::pair<ConfigCheck*, int32_t*>, kBoxes> boxes = {{
        {&notifyGSensor, &u.notifyGSensor},
        {&notifyManualRec, &u.notifyManualRec},
        {&dailyReport, &u.dailyReport},
        {&mailAlert[IgnitionOn], &u.mailIgnitionOn},
        {&mailAlert[SpeedOver], &u.mailSpeedOver},
        {&mailAlert[SdError], &u.mailSdError},
        {&mailAlert[SdFull], &u.mailSdFull},
        {&mailManualRec, &u.mailManualRec},
        {&requests[0], &u.requestPreview},
        {&requests[1], &u.requestOriginal},
        {&requests[2], &u.requestConfig},
        {&smsAlert[IgnitionOn], &u.smsIgnitionOn},
        {&smsAlert[SpeedOver], &u.smsSpeedOver},
        {&smsAlert[SdError], &u.smsSdError},
        {&smsAlert[SdFull], &u.smsSdFull},
        {&smsManualRec, &u.smsManualRec},
    }};
    // The five alarm rows fill positions 16–20, 21–25 and 26–30 after the 16 fixed pairs, which
    // ends exactly at kBoxes - 1 = 30.
    for (int i = 0; i < kAlarmRows; ++i) {
        boxes[16 + i] = {&notifyAlarm[i], &u.notifyAlarm[i]};
        boxes[21 + i] = {&mailAlarm[i], &u.mailAlarm[i]};
        boxes[26 + i] = {&smsAlarm[i], &u.smsAlarm[i]};
    }
    return boxes;
}

void CMailUsersPageModel::ShowUser(int index)
{
    if (index < 0 || index >= kUsers)
        return;
    DmaUserInfo& u = m_users[index];
    email.text = u.email;
    sms.text = u.sms;
    password.text = u.password;
    for (auto& [box, value] : Boxes(u))
        box->checked = *value != 0;
    m_current = index;
}

void CMailUsersPageModel::StoreUser(int index)
{
    if (index < 0 || index >= kUsers)
        return;
    DmaUserInfo& u = m_users[index];
    u.email = email.text;
    u.sms = sms.text;
    u.password = password.text;
    for (auto& [box, value] : Boxes(u))
        *value = box->checked ? 1 : 0;
}

void CMailUsersPageModel::OnUserSelChange(int listIndex)
{
    user.selected = listIndex;
    // A negative data value means there is no usable selection: nothing is stored or shown, and
    // the current receiver stays.
    const int n = user.Data();
    if (n < 0)
        return;
    // The controls are saved into the old receiver before ShowUser overwrites them; reversing the
    // order would lose the edits.
    StoreUser(m_current);
    ShowUser(n);
}

QString CMailUsersPageModel::OnPasswordKillFocus(bool closing)
{
    // The current receiver's stored password is passed to the check as well, so a receiver's
    // password is judged against its stored one.
    if (closing || IsReceiverPassword(password.text, m_users[m_current].password))
        return {};
    password.text.clear();
    return GetLangString(LangKey{"Message", "DMAUSERINVALIDPASSWORD"});
}

QString CMailUsersPageModel::OnEmailKillFocus(bool closing)
{
    if (closing || IsAlertEmail(email.text))
        return {};
    email.text.clear();
    return GetLangString(LangKey{"Message", "DMAINVALIDEMAIL"});
}
