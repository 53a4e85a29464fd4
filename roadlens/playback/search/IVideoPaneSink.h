#pragma once
// What the local search manager needs of one channel's video pane. The real pane decodes and
// draws; tests plug in fakes. Everything is called on the interface thread.
#include "IPlaybackState.h"
#include "roadlens/store/QV_FrameIdx.h"
#include <QByteArrayView>

class IVideoPaneSink {
public:
    virtual ~IVideoPaneSink() = default;
    // One stored picture record and its payload (empty when the payload could not be read;
    // the pane then has the record without a picture). `channelVideoTotal` is the number of
    // picture records of the record's channel in the loaded recording.
    virtual void ShowFrame(const QV_FrameIdx& entry, QByteArrayView payload, int channelVideoTotal) = 0;
    // As ShowFrame, for the picture a seek landed on: the pane shows its true picture whatever
    // it showed before (a P-frame is decoded from its group's key picture).
    virtual void SeekFrame(const QV_FrameIdx& entry, QByteArrayView payload, int channelVideoTotal) = 0;
    // Forgets everything about the current recording and shows no picture.
    virtual void Reset() = 0;
    // A seek found no picture for this channel: the pane clears itself (kind 0 of the
    // decoded-picture notification).
    virtual void ShowNoPicture() = 0;
    // The index is about to be reset or loaded again: the pane stops and joins everything that
    // reads it and keeps nothing of it until the next picture of the loaded recording.
    virtual void DetachIndex() = 0;
    // True while the picture of the record handed last is not on the screen yet: still being
    // decoded (a seek or a backward step into a picture group that takes long), drawn or painted.
    virtual bool PicturePending() const { return false; }
};
