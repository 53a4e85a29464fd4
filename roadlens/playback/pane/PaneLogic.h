#pragma once
// Output names of the pane panel's stills and screen recordings.

#include <QDateTime>
#include <QString>

// "<folder>/<yyyyMMdd_hhmmss><suffix><ext>", made unique with " (2)", " (3)" ... before the
// extension when the name is taken.
QString UniqueOutputPath(const QString& folder, const QDateTime& when, const QString& suffix, const QString& ext);
