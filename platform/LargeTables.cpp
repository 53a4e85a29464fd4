#include "LargeTables.h"

#include <cstdint>
#include <sys/mman.h>

namespace platform {

void AdviseLargeTable(void* data, std::size_t bytes)
{
    constexpr std::uintptr_t kHuge = std::uintptr_t(2) << 20;
    // Below this a table's faults are few; the edges that stay in small pages matter more.
    constexpr std::size_t kWorthIt = std::size_t(8) << 20;
    if (!data || bytes < kWorthIt)
        return;
    const auto begin = reinterpret_cast<std::uintptr_t>(data);
    const std::uintptr_t first = (begin + kHuge - 1) & ~(kHuge - 1);
    const std::uintptr_t last = (begin + bytes) & ~(kHuge - 1);
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
}

} // namespace platform
