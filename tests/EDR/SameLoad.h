#pragma once
// Two loads of the same logs compared on what they leave for the windows.
#include "roadlens/EDR/CEDAData.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace edakit {

// The state a load leaves for the windows: records, summary, slots and times. Expects
// `a` and `b` equal, naming the first record that differs.
inline void ExpectSameLoad(const CEDAData& a, const CEDAData& b)
{
    ASSERT_EQ(a.Records().size(), b.Records().size());
    const auto differs = std::mismatch(a.Records().begin(), a.Records().end(), b.Records().begin());
    if (differs.first != a.Records().end()) {
        const size_t i = size_t(differs.first - a.Records().begin());
        ADD_FAILURE() << "record " << i << ": AccelX " << differs.first->AccelX << " / " << differs.second->AccelX
                      << ", DeviceAccelX " << differs.first->DeviceAccelX << " / " << differs.second->DeviceAccelX;
    }
    EXPECT_TRUE(a.Summary() == b.Summary());
    EXPECT_EQ(a.Summary().Distance, b.Summary().Distance);
    EXPECT_EQ(a.Summary().TotalPoints, b.Summary().TotalPoints);
    EXPECT_EQ(a.Slots(), b.Slots());
    EXPECT_EQ(a.SlotIndex(), b.SlotIndex());
    EXPECT_EQ(a.HoursShown(), b.HoursShown());
    EXPECT_EQ(a.IsLoaded(), b.IsLoaded());
}

} // namespace edakit
