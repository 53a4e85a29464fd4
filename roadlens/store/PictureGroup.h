#pragma once
// Picture groups of one channel: the pictures from an I-frame to the next I-frame, to the next
// change of the event-phase word between 0 and non-0, or to the next change of picture size.
// A P-frame decodes only after the earlier pictures of its group, so backward play and seeks
// decode whole groups from their first picture.

#include "QV_FrameIdx.h"

#include <vector>

struct PictureGroup {
    std::vector<int> entries; // indexes into the entries, in index order
    bool decodable = false;   // starts with an I-frame
};

// True for a picture record (I or P) of the channel.
bool IsPictureOf(const QV_FrameHeader& header, int channel);
// True when the picture `b` starts a new group after the picture `a` of the same channel.
bool StartsGroup(const QV_FrameHeader& a, const QV_FrameHeader& b);
// The group that holds the picture at `index`, whole; empty when `index` is no entry.
PictureGroup PictureGroupOf(const std::vector<QV_FrameIdx>& entries, int index);
