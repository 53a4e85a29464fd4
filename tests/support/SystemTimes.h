/*
 * Builds a SYSTEMTIME by field name from plain ints, so test tables need not follow the struct's
 * brace order; each value is cut to 16 bits.
 */
#pragma once
// Short construction of calendar times in test tables.
#include "common/core/WinTypes.h"

#include <cstdint>

inline SYSTEMTIME St(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int ms = 0, int wd = 0)
{
    SYSTEMTIME st{};
    st.wYear = uint16_t(y);
    st.wMonth = uint16_t(mo);
    st.wDay = uint16_t(d);
    st.wHour = uint16_t(h);
    st.wMinute = uint16_t(mi);
    st.wSecond = uint16_t(s);
    st.wMilliseconds = uint16_t(ms);
    st.wDayOfWeek = uint16_t(wd);
    return st;
}
