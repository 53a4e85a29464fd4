/*
 * Finds the picture group around an entry. The walk back stops before the first same-channel
 * picture that StartsGroup separates, and the walk forward from that first picture collects
 * pictures up to the next break. Records of other channels or types in between are skipped.
 */
#include "PictureGroup.h"

#include "RecordingLayout.h"

bool IsPictureOf(const QV_FrameHeader& h, int channel)
{
    return h.type == FRAME_VIDEO && h.channel == channel
        && (h.pictureKind == FRAME_KIND_P || h.pictureKind == FRAME_KIND_I);
}

bool StartsGroup(const QV_FrameHeader& a, const QV_FrameHeader& b)
{
    // A phase change from 1 to 2 does not break a group: only a switch between normal and
    // non-normal does.
    return b.pictureKind == FRAME_KIND_I || (a.eventPhase != EVENT_PHASE_NORMAL) != (b.eventPhase != EVENT_PHASE_NORMAL)
        || a.width != b.width || a.height != b.height;
}

PictureGroup PictureGroupOf(const std::vector<QV_FrameIdx>& entries, int index)
{
    PictureGroup g;
    if (index < 0 || index >= int(entries.size()))
        return g;
    const int channel = entries[size_t(index)].header.channel;
    auto isPicture = [&](int i) { return IsPictureOf(entries[size_t(i)].header, channel); };
    // Walk back to the group's first picture.
    int first = index;
    for (int i = index - 1; i >= 0; --i) {
        if (!isPicture(i))
            continue;
        if (StartsGroup(entries[size_t(i)].header, entries[size_t(first)].header))
            break;
        first = i;
    }
    g.entries.push_back(first);
    int last = first;
    for (int i = first + 1; i < int(entries.size()); ++i) {
        if (!isPicture(i))
            continue;
        if (StartsGroup(entries[size_t(last)].header, entries[size_t(i)].header))
            break;
        g.entries.push_back(i);
        last = i;
    }
    // A group that starts on a P-frame, as one cut by a size or phase change does, is not
    // decodable.
    g.decodable = entries[size_t(first)].header.pictureKind == FRAME_KIND_I;
    return g;
}
