/*
 * Forwards progress calls to one installed display under a mutex, so a call never overlaps a
 * change of display; with none installed the calls return at once.
 */
#include "ShowProgress.h"

#include "common/core/Language.h"

#include <mutex>

namespace {

std::mutex g_mutex;
IProgressDisplay* g_display = nullptr;  // guarded by g_mutex

} // namespace

void ShowProgress(int show, const QString& text)
{
    // The fallback text is fetched before locking, so the language lookup never runs under the
    // mutex.
    const QString shown = show && text.isEmpty() ? GetLangString("GUI", "LOADING", "LOADING") : text;
    std::lock_guard lock(g_mutex);
    if (!g_display)
        return;
    if (show)
        g_display->QueueShow(shown);
    else
        g_display->QueueHide();
}

void SetProgressPos(int percent)
{
    std::lock_guard lock(g_mutex);
    if (g_display)
        g_display->QueuePos(percent);
}

void SetProgressDisplay(IProgressDisplay* display)
{
    std::lock_guard lock(g_mutex);
    g_display = display;
}
