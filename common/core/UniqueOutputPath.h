#pragma once
// One naming rule for every file the program writes for the user (stills, screen recordings,
// backups, exports): named by the time, never over an existing file.

#include <QDateTime>
#include <QString>

// "<folder>/<yyyyMMdd_hhmmss><suffix><ext>", made unique with " (2)", " (3)" ... before the
// extension when the name is taken.
QString UniqueOutputPath(const QString& folder, const QDateTime& when, const QString& suffix, const QString& ext);

// "<folder>/<stem><ext>" by the same rule.
QString UniqueOutputPath(const QString& folder, const QString& stem, const QString& ext);
