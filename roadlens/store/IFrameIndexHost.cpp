/*
 * Keeps the one process-wide current host in an atomic pointer; Current returns null until
 * SetCurrent stores one.
 */
#include "IFrameIndexHost.h"

#include <atomic>

namespace {
std::atomic<IFrameIndexHost*> g_current{nullptr};
}

IFrameIndexHost* IFrameIndexHost::Current()
{
    return g_current.load();
}

void IFrameIndexHost::SetCurrent(IFrameIndexHost* host)
{
    g_current.store(host);
}
