#pragma once
// The recorder's cards among the mounted file systems (FindRecorderCards: each card's label, its
// master mark and its free space) read on a worker thread of its own, so that a slow, failing or
// hung card never holds the chooser. Ended() comes from the worker when it is done. The
// destructor joins it: a read blocked in a card ends on its own first.

#include "RecorderCards.h"

#include <QObject>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

class CCardListRead : public QObject {
    Q_OBJECT
public:
    struct Result {
        std::vector<RecorderCard> cards;
        std::vector<UnidentifiedVolume> unidentified;
    };

    // `volumes` must outlive the worker. `before` (may be empty) is called on the worker first
    // (a test holds the reading there).
    explicit CCardListRead(const platform::IVolumeInfo& volumes, std::function<void()> before = {});
    ~CCardListRead() override;
    CCardListRead(const CCardListRead&) = delete;
    CCardListRead& operator=(const CCardListRead&) = delete;

    // Any thread.
    bool Finished() const { return m_finished.load(); }
    // What was read; only once Finished.
    const Result& Outcome() const { return m_result; }

signals:
    // On the worker thread, once Finished.
    void Ended();

private:
    std::atomic<bool> m_finished{false};
    Result m_result;
    std::thread m_worker; // last: it starts once the rest is made
};
