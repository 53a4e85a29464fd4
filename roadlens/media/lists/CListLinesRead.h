#pragma once
// The lines of the recording lists read again (the time shown changed) on a worker thread of
// its own, so that a slow or failing card never holds the window. Ended() comes from the worker
// when it is done; Cancel asks it to stop before its next line and returns at once: a worker
// still blocked in a read of the card finishes that read on its own, and what it read is not
// used. The destructor asks it to stop and joins it.

#include "RecordingListText.h"

#include <QObject>
#include <atomic>
#include <thread>
#include <vector>

class CListLinesRead : public QObject {
    Q_OBJECT
public:
    struct List {
        int list = 0;      // the list's selector
        QStringList paths; // its array as the reading began
        RecordingListEntries lines;
    };
    struct Result {
        std::vector<List> lists;
        // A list's recordings were no longer there after the reading (the card went away):
        // what was read is not to be used.
        bool gone = false;
        bool cancelled = false;
    };

    // Reads the lines of each list's paths under `options`. `beforeEach` (may be empty) is
    // called on the worker before each line is read, with the lines read so far.
    CListLinesRead(std::vector<List> lists, const ListTextOptions& options,
                   std::function<void(int read)> beforeEach = {});
    ~CListLinesRead() override;
    CListLinesRead(const CListLinesRead&) = delete;
    CListLinesRead& operator=(const CListLinesRead&) = delete;

    // Any thread.
    void Cancel() { m_cancel = true; }
    bool Finished() const { return m_finished.load(); }
    int Read() const { return m_read.load(); }
    int Total() const { return m_total; }
    // What was read; only once Finished.
    const Result& Outcome() const { return m_result; }

signals:
    // On the worker thread, once Finished.
    void Ended();

private:
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_read{0};
    int m_total = 0;
    Result m_result;
    std::thread m_worker; // last: it starts once the rest is made
};
