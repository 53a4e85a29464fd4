#pragma once
// What the recording store and the players need of the recording lists: the three lists of
// data file paths (normal recordings, event recordings, recordings opened one by one), the
// selector of the list shown, the queue of files to open, and continuous play into the
// adjacent recording. The recording list panel implements it (roadlens/media/lists).

#include <QString>
#include <QStringList>

class IRecordingLists {
public:
    enum Selector { LIST_NORMAL = 1, LIST_EVENT = 2, LIST_FILES = 3 };

    virtual ~IRecordingLists() = default;

    // 2 while recordings are opened from the lists (a card or a file list is loaded), 0 when
    // none is open.
    virtual int SourceMode() const = 0;
    // The list shown: LIST_NORMAL, LIST_EVENT or LIST_FILES; 0 when none is.
    virtual int ShownList() const = 0;
    // A copy of one list; empty for an unknown selector. Safe from any thread.
    virtual QStringList List(int selector) const = 0;

    // The files to open: whoever queues recordings stores their paths here in order, then posts
    // WM_USER_OPEN_FILES with their number to the main frame.
    virtual void SetFileArray(const QStringList& paths) = 0;
    virtual QStringList FileArray() const = 0;

    // Empties the lists and their arrays; no list is shown.
    virtual void ResetLists() = 0;

    // Direction 1 next, 0 previous. With continuous play on and an item after (before) the
    // selected one in the list shown (the first item forward when none is selected): selects
    // and opens it as a pick would (the previous one from its end); 1 when it opened.
    // Otherwise 0.
    virtual int PlayAdjacentFile(int direction) = 0;
};
