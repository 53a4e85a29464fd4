#pragma once
// Frame indexes rebuilt from data files live in the program's private temporary folder, one
// per data file, named by a hash of the data file's full path so that recordings of the same
// title in different folders never share one, and of the data file's identity, so that a data
// file replaced or written to since is never read through the index of what it held before.

#include "platform/FileIdentity.h"

#include <QString>
#include <optional>

// "rlidx-" + the SHA-1 of the data file's absolute path and of its identity now (of the file
// of that name with ".mdt" or ".mdd" when it does not exist as named) in hex + ".mdx".
QString TempIndexFileName(const QString& dataPath);

// The identity of a recording's data file now: of the file at `dataPath`, else of the file of
// that name with ".mdt" or ".mdd" in any case (FindDataFile); none when there is neither.
std::optional<platform::FileIdentity> DataFileIdentity(const QString& dataPath);

// True for a name of TempIndexFileName's form.
bool IsTempIndexFileName(const QString& name);

// Deletes the rebuilt indexes in `folder`: only files named as TempIndexFileName names them,
// never folders or other files. Stops at the first one that cannot be deleted (result 0);
// result 1 otherwise, also when there was nothing to delete.
int DeleteTempIndexFiles(const QString& folder);
