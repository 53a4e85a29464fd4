#pragma once
// What a card's configuration was when it was read: each file a save writes or drops in its
// config folder (setting.ini, its companions and the master marker) by its size, modification
// time and a hash of its bytes, or that it was missing. A save back compares the folder with
// it to tell whether the recorder, another program or another copy of this one changed the
// configuration since. A file that could not be read is no difference: the save asks
// UnreadLines first. Nothing is read through a symbolic link.

#include "platform/FileContents.h"

#include <QString>
#include <QStringList>
#include <vector>

class CConfigSnapshot {
public:
    // Of nothing: equal only to another of nothing.
    CConfigSnapshot() = default;
    // The config folder of `settingPath` as it is now.
    static CConfigSnapshot Take(const QString& settingPath);

    // The files of this take whose look or read failed, a line each ("<path>: Input/output
    // error"), the paths in the folder of `settingPath`.
    QStringList UnreadLines(const QString& settingPath) const;

    bool operator==(const CConfigSnapshot& other) const = default;

private:
    std::vector<platform::FileContent> m_files;
};
