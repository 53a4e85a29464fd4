#pragma once
// A picture of a recording known by its place: the recording's path, where the picture's payload
// lies in the data file, and the time it bears. A recorder whose clock steps back gives a time
// twice; a place in the file is one picture only.

#include "QV_FrameHeader.h"
#include "RecordingLayout.h"

#include <QString>

struct PicturePlace {
    QString path;               // the recording (as the index that gave it names it)
    quint32 payloadOffset = 0;  // 0: no picture
    qint64 ms = 0;              // its time as that index gives it (local after a playback load)

    bool IsSet() const { return payloadOffset != 0; }
    // The record `h` of the recording at `path`, when it is a picture of channel 0.
    static PicturePlace Of(const QString& path, const QV_FrameHeader& h)
    {
        if (!h.IsPicture() || h.channel != 0 || h.payloadOffset == 0)
            return {};
        return {path, h.payloadOffset, h.UtcMs()};
    }
    // Whether `h` is this picture: channel 0, the same place in the file and the same time.
    bool Is(const QV_FrameHeader& h) const
    {
        return IsSet() && h.payloadOffset == payloadOffset && h.IsPicture() && h.channel == 0 && h.UtcMs() == ms;
    }
};
