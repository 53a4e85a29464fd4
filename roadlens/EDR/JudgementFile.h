#pragma once
// The judgement file: a complete scoring set (thresholds, weights, points and overall grades)
// in section [GUI] of an INI file of the user's choice, carried from one installation to
// another. The speed margins are written plus 1000, as the settings file keeps them.
//
// Writing replaces only these 152 keys; other sections and keys of an existing file stay. An
// import reads into a copy, and the copy is taken only when it passes the dialogs' checks.

#include "roadlens/app/EdrSettings.h"

#include <QString>

// The two halves as the judgement and point dialogs write them; inside a platform::CProfileBatch
// on `path` they become one rewrite. False when a write failed.
bool ExportJudgement(const QString& path, const EdrSettings& e);
bool ExportPoints(const QString& path, const EdrSettings& e);
// Both halves in one atomic rewrite of the file; false when it could not be written (the old
// file then stays as it was).
bool ExportJudgementFile(const QString& path, const EdrSettings& e);

// Read the halves into `e`: a missing key gives its default, a text without a number 0.
void ImportJudgement(const QString& path, EdrSettings& e);
void ImportPoints(const QString& path, EdrSettings& e);

// True when the file is a regular file, opens for reading and holds POINTWEIGHT_SACCEL in [GUI] with a value
// other than 9999.
bool IsJudgementFile(const QString& path);

// The whole import: the file must be a judgement file and its values must pass every check of
// the judgement and point dialogs; then its scoring set replaces the one in `e` and the result
// is true. Otherwise `e` is left as it was.
bool ImportJudgementFile(const QString& path, EdrSettings& e);
