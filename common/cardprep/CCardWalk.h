#pragma once
// The fingerprint of a card (CCardFingerprint) taken on a thread of its own, so that the windows
// go on while a slow or failing card is read: they show the entries walked so far and a Cancel.
// A cancelled walk stops at its next entry; one blocked in a read of the card ends when the read
// does, on its own, and its result is dropped. Nothing it touches belongs to the caller: the
// walk may outlive this object, which then leaves it to end (no thread is killed).
//
// Made, asked and cancelled on one thread (the flow's); the walk's own thread only works.

#include "CCardFingerprint.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

namespace sdcard {

class CCardWalk {
public:
    // Starts the walk of the card mounted at `cardRoot`. `first`, when given, runs first on the
    // walk's thread, and must touch nothing of the caller's, as it may outlive the caller: a
    // read of the card the window thread makes next, done here so that it finds it cached.
    // `hold`, for tests, is called on the walk's thread before each read of the walk with the
    // entries walked so far (0 before the first): a test holds the walk there as a slow card
    // would.
    explicit CCardWalk(const QString& cardRoot, std::function<void()> first = {}, std::function<void(qint64 entries)> hold = {});
    // Joins a walk that has ended; leaves one still running to end on its own.
    ~CCardWalk();
    CCardWalk(const CCardWalk&) = delete;
    CCardWalk& operator=(const CCardWalk&) = delete;

    bool Done() const;
    qint64 Entries() const;
    // The walk stops at its next entry; Result() is nothing from now on.
    void Cancel();
    bool Cancelled() const;
    // Blocks until the walk has ended.
    void Wait();
    // The card's fingerprint once Done(), unless cancelled.
    std::optional<CCardFingerprint> Result() const;

    // Walks still running in this process, cancelled ones among them.
    static int Running();

private:
    struct State;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace sdcard
