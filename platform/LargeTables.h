#pragma once
// Memory for the large tables a load fills at once (a frame index of hundreds of thousands of
// entries, a rebuilt index). The first touch of each 4 KB page is a page fault of its own, and
// on a virtual machine one costs tens of microseconds: an index of 500,000 entries takes some
// 18,000 of them. Whole 2 MB blocks advised for huge pages take one fault each.

#include <cstddef>

namespace platform {

// Asks the kernel to back the whole 2 MB blocks inside [data, data + bytes) with huge pages.
// Only a hint, given for tables of several megabytes and before they are first written; a
// kernel that declines (or huge pages switched off) changes nothing.
void AdviseLargeTable(void* data, std::size_t bytes);

} // namespace platform
