#pragma once
// A sound output line's volume and mute switch, as the volume bar and the sound check box
// of the search panel use them.

class IVolume {
public:
    // Volume change: the new percentage 0..100. Mute change: 1 when sound passes, 0 when muted.
    using VolumeCallback = void (*)(int percent, void* user);
    using MuteCallback = void (*)(int notMuted, void* user);

    virtual ~IVolume() = default;

    // trunc((raw - minimum) / (maximum - minimum) x 100); 0 without a volume control.
    virtual int GetVolumePercent() = 0;
    // Sets raw = minimum + trunc((maximum - minimum) x 0.01 x percent).
    virtual void SetVolumePercent(int percent) = 0;
    // True when the line and its volume and mute controls were found.
    virtual bool IsAvailable() const = 0;
    // Switches the line on (sound passes) or off (muted).
    virtual void EnableLine() = 0;
    virtual void DisableLine() = 0;
    // Raw figures of the volume control; -1 without one.
    virtual long GetVolumeSteps() const = 0;
    virtual long GetMinimum() const = 0;
    virtual long GetMaximum() const = 0;
    // Raw volume of the first channel; -1 on failure or without a volume control.
    virtual long GetVolume() = 0;
    // Sets every channel to `raw`; ignored outside minimum..maximum.
    virtual void SetVolume(long raw) = 0;
    // Called on the interface thread when the volume or the mute switch changed, also when
    // the change was made by another program.
    virtual void SetVolumeCallback(VolumeCallback callback, void* user) = 0;
    virtual void SetMuteCallback(MuteCallback callback, void* user) = 0;
    // False on failure or without a line; otherwise `muted` holds the state.
    virtual bool GetMute(bool& muted) = 0;
    virtual bool SetMute(bool muted) = 0;
};
