#pragma once
// What a mounted card holds that tells it from another with the same identity (a block copy)
// or none (two cards without one in the same reader): its configuration files, each by size,
// modification time and SHA-256 (or that it is missing), and every file on it, recordings
// included, by its path on the card, size and modification time. A folder that cannot be read
// (a damaged file system, no permission) counts with its error, as part of what the card
// holds: the same damaged card read twice gives the same fingerprint.
// Taken when the preparation's dialog opens and again at Start: a card that differs is another
// card, or this one changed since; which of the two cannot be told.

#include "platform/FileContents.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

namespace sdcard {

class CCardFingerprint {
public:
    // Of nothing: equal only to another of nothing.
    CCardFingerprint() = default;
    // The card mounted at `cardRoot` as it is now. Walks the whole card without following
    // symbolic links or crossing into other file systems mounted inside it; memory stays within
    // the largest folder's names. `going`, when given, is asked before each read with the
    // entries walked so far; false stops the walk, whose fingerprint is then of part of the
    // card only.
    static CCardFingerprint Take(const QString& cardRoot, const std::function<bool(qint64 entries)>& going = {});

    bool operator==(const CCardFingerprint& other) const = default;

    // For traces: the entries walked, and the folders or entries that could not be read.
    qint64 Entries() const { return m_entries; }
    qint64 Unreadable() const { return m_unreadable; }

private:
    std::vector<platform::FileContent> m_files;
    QByteArray m_tree;      // SHA-256 of every entry in a fixed order, errors included
    qint64 m_entries = 0;
    qint64 m_unreadable = 0;
};

} // namespace sdcard
