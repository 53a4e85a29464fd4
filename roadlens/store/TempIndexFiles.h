#pragma once
// Frame indexes rebuilt from data files live in the program's private temporary folder, one
// per data file, named by a hash of the data file's full path so that recordings of the same
// title in different folders never share one.

#include <QString>

// "rlidx-" + the SHA-1 of the data file's absolute path in hex + ".mdx".
QString TempIndexFileName(const QString& dataPath);

// True for a name of TempIndexFileName's form.
bool IsTempIndexFileName(const QString& name);

// Deletes the rebuilt indexes in `folder`: only files named as TempIndexFileName names them,
// never folders or other files. Stops at the first one that cannot be deleted (result 0);
// result 1 otherwise, also when there was nothing to delete.
int DeleteTempIndexFiles(const QString& folder);
