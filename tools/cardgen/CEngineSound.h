#pragma once
// The cabin sound a recorder's microphone picks up: engine hum that follows the RPM, road
// noise that grows with speed, and the indicator's tick while a turn signal is on; encoded as
// G.711 mu-law at 8000 samples a second.

#include "CDriveModel.h"
#include "CSeededRandom.h"

#include <QByteArray>

namespace cardgen {

class CEngineSound {
public:
    static constexpr int kRate = 8000;

    explicit CEngineSound(quint64 seed) : m_noise(seed) {}
    // The next `bytes` samples, starting at `runMs` of the drive.
    QByteArray NextBlock(const CDriveModel& drive, qint64 runMs, int bytes);
    // The sync marks' sound: silence but for a 50 ms 1 kHz beep at the start of every second.
    static QByteArray SyncBlock(qint64 runMs, int bytes);

    static quint8 MuLaw(int sample);

private:
    CSeededRandom m_noise;
    double m_phase = 0;
    double m_low = 0;
};

} // namespace cardgen
