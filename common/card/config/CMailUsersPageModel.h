#pragma once
// The e-mail alert receivers page's model: five receivers kept in the page, one shown at a
// time in one set of controls, and the checks of a receiver's address and password. Nothing
// loads the receivers and nothing of them reaches a file. Qt Core only; everything runs on the
// user-interface thread.

#include "PageControls.h"

#include <array>
#include <cstdint>
#include <utility>

// One receiver: its texts, and the check state (0 or 1) of each of its boxes.
struct DmaUserInfo {
    QString email;
    QString sms;
    QString password;
    int32_t notifyGSensor = 0;
    int32_t notifyManualRec = 0;
    std::array<int32_t, 5> notifyAlarm{};
    int32_t dailyReport = 0;
    int32_t mailIgnitionOn = 0;
    int32_t mailSpeedOver = 0;
    int32_t mailSdError = 0;
    int32_t mailSdFull = 0;
    int32_t mailManualRec = 0;
    std::array<int32_t, 5> mailAlarm{};
    int32_t requestPreview = 0;
    int32_t requestOriginal = 0;
    int32_t requestConfig = 0;
    int32_t smsIgnitionOn = 0;
    int32_t smsSpeedOver = 0;
    int32_t smsSdError = 0;
    int32_t smsSdFull = 0;
    int32_t smsManualRec = 0;
    std::array<int32_t, 5> smsAlarm{};
};

class CMailUsersPageModel {
public:
    static constexpr int kUsers = 5;
    static constexpr int kAlarmRows = 5;
    static constexpr int kBoxes = 31;
    static constexpr int kTextLimit = 64;
    static constexpr int kPasswordLimit = 4;
    // Event rows of the grid: alerts by e-mail and SMS for ignition on, speed over, SD error
    // and SD full.
    enum AlertRow { IgnitionOn, SpeedOver, SdError, SdFull, AlertRows };

    CMailUsersPageModel();

    // Fills the controls from receiver `index` and makes it the current one.
    void ShowUser(int index);
    // Copies the controls into receiver `index`.
    void StoreUser(int index);
    // The user list's selection changed to `listIndex`: the controls go into the current
    // receiver, then the chosen one is shown.
    void OnUserSelChange(int listIndex);
    int CurrentUser() const { return m_current; }
    const DmaUserInfo& User(int index) const { return m_users[index]; }

    // Focus-loss checks: on failure the field is emptied and the message to show is returned
    // (empty when the text passes); both do nothing while `closing`.
    QString OnPasswordKillFocus(bool closing);
    QString OnEmailKillFocus(bool closing);

    ConfigList user;
    ConfigField email, sms, password;
    ConfigCheck dailyReport;
    std::array<ConfigCheck, 3> requests; // preview, original, configuration
    std::array<ConfigCheck, AlertRows> mailAlert, smsAlert;
    ConfigCheck notifyGSensor;
    ConfigCheck notifyManualRec, mailManualRec, smsManualRec;
    std::array<ConfigCheck, kAlarmRows> notifyAlarm, mailAlarm, smsAlarm;

private:
    // Each box with the record field it holds.
    std::array<std::pair<ConfigCheck*, int32_t*>, kBoxes> Boxes(DmaUserInfo& info);

    std::array<DmaUserInfo, kUsers> m_users;
    int m_current = 0; // the first store fills user 1
};
