#pragma once
// What a mounted card holds that tells it from another with the same identity (a block copy)
// or none (two cards without one in the same reader): its configuration files, each by size,
// modification time and SHA-256 (or that it is missing), and whether recordings are on it.
// Taken when the preparation's dialog opens and again at Start: a card that differs is another
// card, or this one changed since; which of the two cannot be told.

#include "platform/FileContents.h"

#include <QString>
#include <vector>

namespace sdcard {

class CCardFingerprint {
public:
    // Of nothing: equal only to another of nothing.
    CCardFingerprint() = default;
    // The card mounted at `cardRoot` as it is now.
    static CCardFingerprint Take(const QString& cardRoot);

    bool operator==(const CCardFingerprint& other) const = default;

private:
    std::vector<platform::FileContent> m_files;
    bool m_recordings = false;
};

} // namespace sdcard
