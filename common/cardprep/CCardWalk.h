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
    // What runs: the walk for a fingerprint, or a job of the preparation on the card. A reading
    // job may be cancelled as a walk is; a writing one (the steps after a format) runs to its end,
    // and the host shows that it does, without a Cancel.
    enum class Kind { Walk, Reading, Writing };
    // A job: given the entries-so-far report and stop question (false: stop at the next step).
    using Job = std::function<void(const std::function<bool(qint64 entries)>& going)>;

    // Starts the walk of the card mounted at `cardRoot`. `first`, when given, runs first on the
    // walk's thread, and must touch nothing of the caller's, as it may outlive the caller: a
    // read of the card the window thread makes next, done here so that it finds it cached.
    // `hold`, for tests, is called on the walk's thread before each read of the walk with the
    // entries walked so far (0 before the first): a test holds the walk there as a slow card
    // would.
    explicit CCardWalk(const QString& cardRoot, std::function<void()> first = {}, std::function<void(qint64 entries)> hold = {});
    // Runs `job` instead of the walk. A reading job may outlive this object as a walk does, so
    // it touches only what it owns; a writing one is waited for (Wait) before this object goes.
    CCardWalk(Kind kind, Job job, std::function<void(qint64 entries)> hold = {});
    // Joins a walk that has ended; leaves one still running to end on its own.
    ~CCardWalk();
    CCardWalk(const CCardWalk&) = delete;
    CCardWalk& operator=(const CCardWalk&) = delete;

    Kind GetKind() const { return m_kind; }
    bool CanCancel() const { return m_kind != Kind::Writing; }
    bool Done() const;
    // `ended` is called once the walk has ended, on the walk's thread (at once on this one when
    // it has ended already): how its end reaches a window, by a posted call, without waiting
    // for a look. It must not call back into this object. Replaced by the next call; an empty
    // one, or this object's end, takes it back: it is not called after that.
    void WhenDone(std::function<void()> ended);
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
    void Start(std::function<void(State&)> work, std::function<void(qint64 entries)> hold);

    Kind m_kind = Kind::Walk;
    std::shared_ptr<State> m_state;
    std::thread m_thread;
};

} // namespace sdcard
