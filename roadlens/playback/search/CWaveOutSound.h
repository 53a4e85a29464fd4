#pragma once
// The playback clock's sound: the recorder's G.711 sound through CAudioWaveOut.
#include "IPlaybackSound.h"
#include "roadlens/codec/CAudioWaveOut.h"

class CWaveOutSound : public IPlaybackSound {
public:
    // Expands through `codec` (the main frame's, whose gain follows the settings).
    explicit CWaveOutSound(const CG711Codec& codec, std::unique_ptr<IPcmDevice> device = nullptr);
    bool Start(IAudioFrameSource* source, int channel) override;
    void Restart() override { m_out.Restart(); }
    void Pause() override { m_out.Pause(); }
    void Stop() override { m_out.Stop(); }
    bool IsPlaying() const override { return m_out.IsPlaying(); }
    bool IsStopped() const override { return m_out.IsStopped(); }
    bool HeardTime(std::int64_t& ms) const override;

private:
    CAudioWaveOut m_out;
};
