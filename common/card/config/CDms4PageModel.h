#pragma once
// The DMS4 page's model: section DMS4 of setting.ini except NET_ENABLE, which the Connectivity
// page owns (the server address and access key, what the recorder uploads, what an event upload
// carries and which event sources trigger one). The Device page tells it the power type, which
// decides the alarm and signal boxes shown. The window binds its controls to the members, calls
// a handler after the user changed a control and shows the members again. Qt Core only;
// everything runs on the user-interface thread.

#include "IConfigPage.h"
#include "IPowerTypeSink.h"
#include "ISecondCameraSink.h"
#include "PageControls.h"

#include <array>

class CDms4PageModel : public IConfigPage, public IPowerTypeSink, public ISecondCameraSink {
public:
    static constexpr int kUrlLimit = 64; // characters the user can type; a stored text stays whole
    static constexpr int kKeyLimit = 32;

    CDms4PageModel();

    void LoadConfig(const QString& settingPath) override;
    bool SaveConfig(const QString& settingPath) override;

    // 0 hides every alarm and signal box, 1 shows ALARM1, 3 ALARM1 and ALARM2, any other value
    // all of them; check states stay.
    void ApplyPowerType(int powerType) override;
    // The second camera's box enables "EXTERNAL", which stays hidden.
    void EnableSecondCamera(bool enable) override;

    int NetworkTimeout() const { return m_networkTimeout; }

    ConfigCheck enable; // never placed, read or written
    ConfigField url, dasKey;
    ConfigCheck uploadDrv;
    ConfigList gSensorRate;
    ConfigCheck uploadLiveTrack, uploadEvent, includeGValue, uploadECall;
    ConfigList liveTrackType;
    ConfigCheck internal, external;
    ConfigList preTime, postTime, quality;
    std::array<ConfigCheck, 4> alarm, signal;
    ConfigCheck panic, gSensor;
    std::array<ConfigCheck, 2> speedOver;

private:
    int m_networkTimeout = 0; // NET_NETWORK_TIMEOUT_MDT, carried
};
