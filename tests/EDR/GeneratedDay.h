#pragma once
// A card of one day of driving logs from the card generator, made once for a test class.
#include "tools/cardgen/CCardGenerator.h"
#include "support/TestEnv.h"

namespace edakit {

struct GeneratedDay {
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;

    // False, with the reason, when the generator fails.
    bool Make(QString& error)
    {
        cardgen::Scenario s;
        s.logsOnly = s.driveLogs = true;
        return cardgen::GenerateCard(s, dir.Path(), &error, &manifest);
    }
    QString Root() const { return dir.Path(); }
};

} // namespace edakit
