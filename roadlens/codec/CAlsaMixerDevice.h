/*
 * Declares the ALSA mixer as a non-copyable owner of one mixer handle, with an element pointer
 * that is valid only while that handle is open.
 */
#pragma once
// IMixerDevice on the ALSA simple mixer of the "default" card: the "Master" element,
// falling back to "PCM".

#include "IMixerDevice.h"

#include <string>

// Forward declarations of the library's handle types keep the ALSA headers out of every file that
// includes this one.
struct _snd_mixer;
struct _snd_mixer_elem;

class CAlsaMixerDevice final : public IMixerDevice {
public:
    explicit CAlsaMixerDevice(std::string card = "default");
    ~CAlsaMixerDevice() override;
    CAlsaMixerDevice(const CAlsaMixerDevice&) = delete;
    CAlsaMixerDevice& operator=(const CAlsaMixerDevice&) = delete;

    bool Open() override;
    void Close() override;
    bool HasVolume() const override;
    bool HasSwitch() const override;
    bool GetVolumeRange(long& minimum, long& maximum) const override;
    bool GetVolume(long& raw) const override;
    bool SetVolume(long raw) override;
    bool GetSwitch(bool& on) const override;
    bool SetSwitch(bool on) override;
    std::vector<pollfd> NoticeDescriptors() const override;
    bool TakeNotices() override;

private:
    const std::string m_card;
    _snd_mixer* m_mixer = nullptr;
    // Borrowed from m_mixer: null whenever the mixer is, and cleared before it is closed.
    _snd_mixer_elem* m_element = nullptr;
};
