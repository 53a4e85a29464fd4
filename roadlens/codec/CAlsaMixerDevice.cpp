/*
 * Wraps one ALSA simple-mixer handle and the single playback element chosen on it. Open attaches
 * the card, registers and loads the simple elements, then keeps an element; every getter and
 * setter goes through HasVolume or HasSwitch, so each returns false while closed. A caller polls
 * NoticeDescriptors for outside changes and, once they fire, calls TakeNotices so the library
 * refreshes the element's values.
 */
#include "CAlsaMixerDevice.h"

#include "AlsaErrors.h"

#include <alsa/asoundlib.h>

CAlsaMixerDevice::CAlsaMixerDevice(std::string card) : m_card(std::move(card)) {}

CAlsaMixerDevice::~CAlsaMixerDevice()
{
    Close();
}

bool CAlsaMixerDevice::Open()
{
    // Any earlier handle is released first, so Open can be called again after a failure.
    Close();
    SilenceAlsaErrors();
    if (snd_mixer_open(&m_mixer, 0) < 0) {
        m_mixer = nullptr;
        return false;
    }
    if (snd_mixer_attach(m_mixer, m_card.c_str()) < 0 || snd_mixer_selem_register(m_mixer, nullptr, nullptr) < 0
        || snd_mixer_load(m_mixer) < 0) {
        Close();
        return false;
    }
    snd_mixer_selem_id_t* id = nullptr;
    snd_mixer_selem_id_alloca(&id);
    // Master is tried before PCM; an element with neither playback volume nor switch is passed
    // over, and when neither name qualifies the mixer is closed and Open fails.
    for (const char* name : { "Master", "PCM" }) {
        snd_mixer_selem_id_set_name(id, name);
        snd_mixer_selem_id_set_index(id, 0);
        snd_mixer_elem_t* element = snd_mixer_find_selem(m_mixer, id);
        if (element && (snd_mixer_selem_has_playback_volume(element) || snd_mixer_selem_has_playback_switch(element))) {
            m_element = element;
            return true;
        }
    }
    Close();
    return false;
}

void CAlsaMixerDevice::Close()
{
    m_element = nullptr;
    if (m_mixer) {
        snd_mixer_close(m_mixer);
        m_mixer = nullptr;
    }
}

bool CAlsaMixerDevice::HasVolume() const
{
    return m_element && snd_mixer_selem_has_playback_volume(m_element);
}

bool CAlsaMixerDevice::HasSwitch() const
{
    return m_element && snd_mixer_selem_has_playback_switch(m_element);
}

bool CAlsaMixerDevice::GetVolumeRange(long& minimum, long& maximum) const
{
    return HasVolume() && snd_mixer_selem_get_playback_volume_range(m_element, &minimum, &maximum) >= 0;
}

bool CAlsaMixerDevice::GetVolume(long& raw) const
{
    // Only the front-left channel is read, while SetVolume writes every channel alike.
    return HasVolume() && snd_mixer_selem_get_playback_volume(m_element, SND_MIXER_SCHN_FRONT_LEFT, &raw) >= 0;
}

bool CAlsaMixerDevice::SetVolume(long raw)
{
    return HasVolume() && snd_mixer_selem_set_playback_volume_all(m_element, raw) >= 0;
}

bool CAlsaMixerDevice::GetSwitch(bool& on) const
{
    int value = 0;
    if (!HasSwitch() || snd_mixer_selem_get_playback_switch(m_element, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
        return false;
    on = value != 0;
    return true;
}

bool CAlsaMixerDevice::SetSwitch(bool on)
{
    return HasSwitch() && snd_mixer_selem_set_playback_switch_all(m_element, on ? 1 : 0) >= 0;
}

std::vector<pollfd> CAlsaMixerDevice::NoticeDescriptors() const
{
    if (!m_mixer)
        return {};
    const int count = snd_mixer_poll_descriptors_count(m_mixer);
    if (count <= 0)
        return {};
    std::vector<pollfd> fds(static_cast<size_t>(count));
    const int got = snd_mixer_poll_descriptors(m_mixer, fds.data(), static_cast<unsigned>(count));
    // A negative count from the library leaves an empty list, not unfilled entries.
    fds.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return fds;
}

bool CAlsaMixerDevice::TakeNotices()
{
    if (!m_mixer)
        return false;
    std::vector<pollfd> fds = NoticeDescriptors();
    // The zero time-out poll only fills revents, so an error or hang-up on the descriptors ends in
    // false before any events are handled; with no descriptors the events are handled at once.
    if (!fds.empty() && ::poll(fds.data(), fds.size(), 0) >= 0) {
        unsigned short revents = 0;
        if (snd_mixer_poll_descriptors_revents(m_mixer, fds.data(), static_cast<unsigned>(fds.size()), &revents) < 0
            || (revents & (POLLERR | POLLHUP | POLLNVAL)))
            return false;
    }
    return snd_mixer_handle_events(m_mixer) >= 0;
}
