#pragma once
// The master element of a sound card's mixer, as CVolumeOutMaster drives it.

#include <poll.h>
#include <vector>

class IMixerDevice {
public:
    virtual ~IMixerDevice() = default;

    // Opens the mixer and finds its master element; false when there is none.
    virtual bool Open() = 0;
    virtual void Close() = 0;

    virtual bool HasVolume() const = 0;
    virtual bool HasSwitch() const = 0;
    virtual bool GetVolumeRange(long& minimum, long& maximum) const = 0;
    // First channel.
    virtual bool GetVolume(long& raw) const = 0;
    // Every channel.
    virtual bool SetVolume(long raw) = 0;
    // `on`: sound passes (not muted).
    virtual bool GetSwitch(bool& on) const = 0;
    virtual bool SetSwitch(bool on) = 0;

    // Descriptors (with the events to watch) that stir when the mixer has notices of changes.
    virtual std::vector<pollfd> NoticeDescriptors() const = 0;
    // Takes the waiting notices, so the values above are current. False when the mixer
    // failed (its descriptors would stir for ever).
    virtual bool TakeNotices() = 0;
};
