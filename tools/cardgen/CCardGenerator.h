#pragma once
// Writes a recording root as the recorder would: recordings in media/, hour tables, the card
// configuration and the firmware text. The same scenario gives the same bytes.

#include "CardManifest.h"
#include "Scenario.h"

#include <QString>

namespace cardgen {

// Generates the card into outFolder (created when missing). A folder that already holds a
// media, config or device_info folder is refused, so nothing is ever overwritten; on failure
// the folders this run created are removed again. `manifest`, when given, receives what was
// written.
bool GenerateCard(const Scenario& scenario, const QString& outFolder, QString* error,
                  CardManifest* manifest = nullptr);

} // namespace cardgen
