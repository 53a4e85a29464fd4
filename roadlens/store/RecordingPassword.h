#pragma once
// The recording password the user accepted last. One value for the whole process, guarded by
// a mutex: loads on worker threads read and set it too. A recording whose password equals it
// opens without asking again.

class IFrameIndexHost;

int LastAcceptedRecordingPassword();
void SetLastAcceptedRecordingPassword(int password);

// Whether a recording with this decoded password (0 = none) may be shown: no password, the
// remembered one, or the number the user typed at the host's prompt, which is then
// remembered. Without a host a protected recording is refused. The prompt is asked with no
// lock held, so a prompt answered by the interface thread never waits on a worker.
bool CheckRecordingPassword(int password, IFrameIndexHost* host);
