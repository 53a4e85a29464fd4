/*
 * Keeps the process-wide current lists in an atomic pointer; Current returns null until SetCurrent
 * stores one.
 */
#include "IRecordingLists.h"

#include <atomic>

namespace {
std::atomic<IRecordingLists*> g_current{nullptr};
}

IRecordingLists* IRecordingLists::Current()
{
    return g_current.load();
}

void IRecordingLists::SetCurrent(IRecordingLists* lists)
{
    g_current.store(lists);
}
