#pragma once
// The recording lists without a window: the normal, event and file lists, the list shown,
// the selected item, the queue of files to open and the continuous-play toggle. Opening the
// queued files makes them the file list, shows it and opens the first; continuous play moves
// to the adjacent item of the list shown. The recording list window replaces it later behind
// the same interface.
//
// The lists may be read from worker threads (the exporters follow a recording into the next
// one) while the interface thread changes them; every member is guarded.

#include "IRecordingLists.h"

#include <mutex>

class IRecordingOpener;

class CRecordingLists : public IRecordingLists {
public:
    explicit CRecordingLists(IRecordingOpener* opener);

    // IRecordingLists
    int SourceMode() const override;
    int ShownList() const override;
    QStringList List(int selector) const override;
    void SetFileArray(const QStringList& paths) override;
    QStringList FileArray() const override;
    void ResetLists() override;
    int PlayAdjacentFile(int direction) override;

    void SetSourceMode(int mode);
    // A card's recordings.
    void SetCardLists(const QStringList& normal, const QStringList& event);
    // Shows another list; nothing is selected in it. False for an unknown selector.
    bool ShowList(int selector);
    // Selects row `row` of the list shown and opens it; false when there is no such row or
    // it could not be opened.
    bool Select(int row);
    // The selected row of the list shown, -1 none.
    int Selected() const;

    // WM_USER_OPEN_FILES: the first `count` queued paths become the file list, which is shown,
    // and the first of them is selected and opened; the recordings are now opened from the
    // lists. Returns the number of paths taken.
    int OpenQueuedFiles(int count);

    void SetContinuousPlay(bool on);
    bool ContinuousPlay() const;

private:
    QStringList* ListFor(int selector);
    const QStringList* ListFor(int selector) const;

    IRecordingOpener* m_opener;
    mutable std::mutex m_mutex;
    QStringList m_normal, m_event, m_files, m_queue;
    int m_shown = LIST_NORMAL;
    int m_selected = -1;
    int m_sourceMode = 0;
    bool m_continuousPlay = false;
};
