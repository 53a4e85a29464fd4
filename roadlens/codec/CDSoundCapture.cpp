/*
 * Captures mono 16-bit PCM from an IPcmDevice on a worker thread and passes it on in whole
 * one-second blocks. Start opens the device, sizes the block and starts the worker. Stop sets the
 * stop flag, wakes the device, joins the worker and then closes the device. The worker fills the
 * block across as many reads as it takes.
 */
#include "CDSoundCapture.h"

#include "CAlsaPcmDevice.h"

CDSoundCapture::CDSoundCapture(std::unique_ptr<IPcmDevice> device)
    : m_device(device ? std::move(device) : std::make_unique<CAlsaPcmDevice>(CAlsaPcmDevice::Direction::Capture))
{
}

CDSoundCapture::~CDSoundCapture()
{
    // Joins the worker before m_device is destroyed.
    Stop();
}

bool CDSoundCapture::Start(SoundWriter writer)
{
    if (m_thread.joinable())
        return false;
    // The device opens before any state changes, so a failed open leaves the object as it was.
    if (!m_device->Open(kSampleRate, 1, kStepFrames, kRingSteps))
        return false;
    m_writer = std::move(writer);
    m_block.assign(kStepFrames, 0);
    m_stop = false;
    m_thread = std::thread(&CDSoundCapture::CaptureWorker, this);
    return true;
}

void CDSoundCapture::Stop()
{
    if (!m_thread.joinable())
        return;
    m_stop = true;
    // Wake cuts short a Wait that could otherwise sit out its two-second timeout.
    m_device->Wake();
    m_thread.join();
    m_device->Close();
    m_writer = nullptr;
}

void CDSoundCapture::CaptureWorker()
{
    long filled = 0;
    while (!m_stop) {
        const int ready = m_device->Wait(2000);
        if (m_stop || ready < 0)
            break; // a failed device ends the capture; the recording goes on without sound
        if (ready == 0)
            continue;
        // Move out every whole second that has arrived; the rest waits for the next wake.
        for (;;) {
            // Reads only what the block still lacks: with 6000 frames filled, at most 2000 are
            // asked for.
            const long got = m_device->Read(m_block.data() + filled, kStepFrames - filled);
            // A failed read or a stop ends the worker; a part-filled block is dropped.
            if (got < 0 || m_stop)
                return;
            if (got == 0)
                break;
            filled += got;
            if (filled == kStepFrames) {
                if (m_writer)
                    m_writer(reinterpret_cast<const std::uint8_t*>(m_block.data()),
                             static_cast<int>(m_block.size() * sizeof(std::int16_t)));
                filled = 0;
            }
        }
    }
}
