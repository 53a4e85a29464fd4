#pragma once
// Generated recording runs for the export tests: a run of normal recordings split at each
// minute, the local time of their pictures, and the recordings the list shows after one.

#include "tools/cardgen/CCardGenerator.h"
#include "support/TestEnv.h"

#include <QStringList>
#include <functional>
#include <memory>

struct ExportRun {
    testenv::ScratchDir dir;
    QString error;
    cardgen::Scenario scenario;
    cardgen::CardManifest manifest;
    QStringList recordings; // normal recordings' data files, in order

    // Local second (the recorder's clock) of the first and last picture of recording i.
    qint64 FirstSecond(int i) const;
    qint64 LastSecond(int i) const;
    // The recordings after `path` in the list, as the lists hold them.
    QStringList Following(const QString& path) const;
};

// Made once per key and process. `adjust` changes the small default scenario: 352x240, ten
// pictures a second with an I-frame each second, plain pictures, sound, 150 seconds from
// 08:57:30 in recordings of a minute.
const ExportRun& GeneratedExportRun(const std::string& key,
                                    const std::function<void(cardgen::Scenario&)>& adjust = {});
