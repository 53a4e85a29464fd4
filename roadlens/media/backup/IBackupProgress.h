#pragma once
// What the backup writer tells its window while it works. Every call comes on the writer's
// thread; a window forwards them to its own thread (queued), the writer never waits for them.

#include <QString>

class IBackupProgress {
public:
    virtual ~IBackupProgress() = default;

    // The category folder did not exist and was created.
    virtual void CategoryCreated(const QString& category) = 0;
    // Copying began (true) or ended (false): the window locks or frees its settings.
    virtual void CopyingChanged(bool copying) = 0;
    // Progress in seconds of the range: 0..maximum.
    virtual void SetProgressRange(int maximum) = 0;
    virtual void SetProgressPos(int position) = 0;
};
