#pragma once
// The driving logs of a recording root (ListDriveLogs) listed on a thread of its own, so that a
// slow or failing card never holds the analysis window. The card is known by the mount that
// holds the root and its file system's identity, read on that thread before the listing and
// again after it: a card taken out meanwhile (unmounted, or its device gone under a mount left
// behind) leaves a result that is `gone`, whatever the listing found of it. `ended` is called on
// the thread once Finished() holds. Cancel asks it to stop before its next look at the card and
// returns at once; a thread still blocked in a read ends that read on its own. The destructor
// cancels and joins it.

#include "DriveLogList.h"
#include "platform/VolumeIdentity.h"

#include <atomic>
#include <functional>
#include <optional>
#include <thread>

class CDrvLogListRead {
public:
    struct Result {
        std::vector<DriveLogRow> rows;
        QStringList unread; // as ListDriveLogs gives them
        bool cancelled = false;
        // The card is no longer the one listed: its rows are not the card's.
        bool gone = false;
        // The file system that held the root when the listing began; nothing when no mount held
        // it, or none was asked.
        std::optional<platform::VolumeIdentity> card;
    };

    // `volumes`: where the card is told by its mount; null: not asked (never gone). It must
    // outlive this object. `before`, when given, is called on the thread before each look at the
    // card with the logs found so far (a test holds the listing there).
    CDrvLogListRead(const QString& root, const platform::IVolumeInfo* volumes, std::function<void(int found)> before,
                    std::function<void()> ended);
    ~CDrvLogListRead();
    CDrvLogListRead(const CDrvLogListRead&) = delete;
    CDrvLogListRead& operator=(const CDrvLogListRead&) = delete;

    // Any thread.
    void Cancel() { m_cancel = true; }
    bool Finished() const { return m_finished.load(); }
    int Found() const { return m_found.load(); }
    // Only once Finished.
    const Result& Outcome() const { return m_result; }

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_found{0};
    Result m_result;
    std::thread m_worker; // last: it starts once the rest is made
};
