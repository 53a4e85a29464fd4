#pragma once
// What a card's configuration was when it was read: each file a save writes or drops in its
// config folder (setting.ini, its companions and the master marker) by its size, modification
// time and a hash of its bytes, or that it was missing. A save back compares the folder with
// it to tell whether the recorder, another program or another copy of this one changed the
// configuration since.

#include "platform/FileContents.h"

#include <QString>
#include <vector>

class CConfigSnapshot {
public:
    // Of nothing: equal only to another of nothing.
    CConfigSnapshot() = default;
    // The config folder of `settingPath` as it is now.
    static CConfigSnapshot Take(const QString& settingPath);

    bool operator==(const CConfigSnapshot& other) const = default;

private:
    std::vector<platform::FileContent> m_files;
};
