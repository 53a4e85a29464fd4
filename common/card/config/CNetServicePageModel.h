#pragma once
// The network-service page's model: server address, notice timing, reporting interval, the
// timed still images around an event with their count, time-outs, retries, maximum size and
// health-check intervals, with the range checks of the port, interval and health retry
// interval fields. Nothing loads it and nothing of it reaches a file. The window binds its
// controls to the members. Qt Core only; everything runs on the user-interface thread.

#include "PageControls.h"
#include "ServicePageChecks.h"

#include <array>

class CNetServicePageModel {
public:
    static constexpr int kImagePositions = 20; // -9 to 0, then +1 to +10
    static constexpr NetServiceRange kPortRange{0, 65535};
    static constexpr NetServiceRange kIntervalRange{1, 60};
    static constexpr NetServiceRange kHealthRetryRange{100, 1200};

    CNetServicePageModel();

    // A box of the image timing was clicked: the count label shows how many are checked.
    void OnImageBoxClicked();
    int ImageCount() const;
    // The text-change and focus-loss checks of a ranged field (port, interval, health retry
    // interval): on failure the field is emptied and the message to show is returned (empty
    // when the text passes). The focus-loss check does nothing while `closing`.
    static QString OnRangedFieldChanged(ConfigField& field, NetServiceRange range);
    static QString OnRangedFieldKillFocus(ConfigField& field, NetServiceRange range, bool closing);

    ConfigCheck enable; // never placed
    ConfigField url, port, interval, transferSize, timeout, maxSize, healthRetry;
    std::array<ConfigCheck, 4> notice; // interval, event, record button, engine off
    ConfigList spareList; // never placed
    ConfigList retryCount, driveInterval, healthInterval;
    std::array<ConfigCheck, kImagePositions> imageBoxes;
    ConfigField imageCount; // the count label
};
