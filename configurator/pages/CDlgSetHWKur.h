#pragma once
// The network-service page: server address, notice timing, interval, timed images around an
// event with their count, time-out, retries, maximum size and health checks, with the range
// checks of three fields. Shown only for a service the Connectivity page's list does not offer.

#include "CSettingsPage.h"

class CNetServicePageModel;

class CDlgSetHWKur : public CSettingsPage {
    Q_OBJECT
public:
    // `host` (may be null) gives the closing flag and shows the checks' messages.
    CDlgSetHWKur(CNetServicePageModel& model, IPageHost* host, QWidget* parent = nullptr);
};
