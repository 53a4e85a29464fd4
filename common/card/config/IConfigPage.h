#pragma once
// What the configuration core asks of every page model: read its sections of a setting.ini
// into its controls, and write them back. The core calls the readers in the order Device,
// Record, Event, Connectivity, DMS4, System and the writers in the order Device, Record, Event,
// System, Connectivity, DMS4; the pushes between pages rely on the reader order. Both run on
// the thread that owns the models (the user-interface thread).

#include <QString>

class IConfigPage {
public:
    virtual ~IConfigPage() = default;

    // A missing file, section or key gives the page's defaults; nothing is reported.
    virtual void LoadConfig(const QString& settingPath) = 0;

    // Writes the page's keys in one batch (nested in the caller's batch when one is open on the
    // same file), and companion files beside `settingPath`. False when a write did not go
    // through; the file then keeps its old content unless an outer batch commits it.
    virtual bool SaveConfig(const QString& settingPath) = 0;
};
