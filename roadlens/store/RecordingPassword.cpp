#include "RecordingPassword.h"

#include "IFrameIndexHost.h"

#include <mutex>

namespace {
std::mutex g_mutex;
int g_lastAccepted = 0;
} // namespace

int LastAcceptedRecordingPassword()
{
    std::lock_guard lock(g_mutex);
    return g_lastAccepted;
}

void SetLastAcceptedRecordingPassword(int password)
{
    std::lock_guard lock(g_mutex);
    g_lastAccepted = password;
}

bool CheckRecordingPassword(int password, IFrameIndexHost* host)
{
    if (password == 0 || password == LastAcceptedRecordingPassword())
        return true;
    if (!host)
        return false;
    const std::optional<int> typed = host->AskRecordingPassword([password](int n) { return n == password; });
    // The prompt's answer is checked here too: a host that passes a wrong number opens nothing.
    if (!typed || *typed != password)
        return false;
    SetLastAcceptedRecordingPassword(password);
    return true;
}
