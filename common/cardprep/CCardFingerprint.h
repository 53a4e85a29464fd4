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

// A file or folder of the card that could not be read by one of two fingerprints: its path on
// the card, the error, and whether it was the earlier fingerprint (the one taken first) that
// could not read it.
struct CardReadError {
    QString path;
    int error = 0;
    bool earlier = false;
};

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

    // What one of the two could read and the other not, or each with another error: the card
    // read differently, not shown to hold other files. An entry that failed the same way both
    // times is part of what the card holds. Empty when both read the same entries.
    static std::vector<CardReadError> ReadErrorsBetween(const CCardFingerprint& earlier, const CCardFingerprint& later);

private:
    struct Unread {
        QByteArray path; // on the card; empty: its root
        int error = 0;
        bool operator==(const Unread& other) const = default;
    };
    std::vector<platform::FileContent> m_files;
    QByteArray m_tree;      // SHA-256 of every entry in a fixed order, errors included
    qint64 m_entries = 0;
    qint64 m_unreadable = 0;
    std::vector<Unread> m_unread; // the first of them, in walk order (a bounded number)
};

} // namespace sdcard
