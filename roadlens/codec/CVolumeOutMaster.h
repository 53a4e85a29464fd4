#pragma once
// The master volume and mute switch of the default sound output. Changes made elsewhere
// (the desktop's volume control) reach the callbacks on the thread that created the object,
// which must run a Qt event loop. The device may be opened beforehand on any thread
// (`OpenDevice`): opening loads the sound server's plugin, which waits while another thread
// loads a library.

#include "IMixerDevice.h"
#include "IVolume.h"

#include <memory>
#include <vector>

class QSocketNotifier;

class CVolumeOutMaster final : public IVolume {
public:
    // Without a device the ALSA mixer of the "default" card is used. When no master line with
    // a mute switch is found, every operation gives its "none" answer and no notice arrives.
    explicit CVolumeOutMaster(std::unique_ptr<IMixerDevice> device = nullptr);

    // A device opened (or found missing) ahead of the object.
    struct OpenedDevice {
        std::unique_ptr<IMixerDevice> device;
        bool open = false;
    };
    static OpenedDevice OpenDevice(std::unique_ptr<IMixerDevice> device = nullptr);
    explicit CVolumeOutMaster(OpenedDevice opened);
    ~CVolumeOutMaster() override;
    CVolumeOutMaster(const CVolumeOutMaster&) = delete;
    CVolumeOutMaster& operator=(const CVolumeOutMaster&) = delete;

    int GetVolumePercent() override;
    void SetVolumePercent(int percent) override;
    bool IsAvailable() const override { return m_volumeAvailable; }
    void EnableLine() override;
    void DisableLine() override;
    long GetVolumeSteps() const override;
    long GetMinimum() const override { return m_minimum; }
    long GetMaximum() const override { return m_maximum; }
    long GetVolume() override;
    void SetVolume(long raw) override;
    void SetVolumeCallback(VolumeCallback callback, void* user) override;
    void SetMuteCallback(MuteCallback callback, void* user) override;
    bool GetMute(bool& muted) override;
    bool SetMute(bool muted) override;

    // True once the master line and its mute switch were found.
    bool IsReady() const { return m_ready; }

private:
    int Percent(long raw) const;
    void OnNotice();
    void StopNotices();

    std::unique_ptr<IMixerDevice> m_device;
    bool m_ready = false;
    bool m_volumeAvailable = false;
    long m_minimum = -1;
    long m_maximum = -1;
    // What the callbacks last heard of, so that each change is reported once.
    long m_lastVolume = -1;
    bool m_lastOn = false;
    bool m_haveLastVolume = false;
    bool m_haveLastOn = false;

    VolumeCallback m_volumeCallback = nullptr;
    void* m_volumeUser = nullptr;
    MuteCallback m_muteCallback = nullptr;
    void* m_muteUser = nullptr;

    std::vector<std::unique_ptr<QSocketNotifier>> m_notifiers;
};
