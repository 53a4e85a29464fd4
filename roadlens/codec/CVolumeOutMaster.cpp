/*
 * Drives one mixer device's master line for the IVolume interface. The constructor opens the
 * device, or takes one already opened, and keeps the line only when it has a mute switch. It reads
 * the volume range once and watches the device's notice descriptors with Qt socket notifiers.
 * Reads and writes go straight to the device, and percentages are mapped onto the stored raw
 * range. OnNotice compares the device's values with the last ones reported and calls a callback
 * only on a change; m_ready gates the switch operations and m_volumeAvailable the volume ones.
 */
#include "CVolumeOutMaster.h"

#include "CAlsaMixerDevice.h"

#include <QSocketNotifier>
#include <cmath>

CVolumeOutMaster::CVolumeOutMaster(std::unique_ptr<IMixerDevice> device) : CVolumeOutMaster(OpenDevice(std::move(device)))
{
}

CVolumeOutMaster::OpenedDevice CVolumeOutMaster::OpenDevice(std::unique_ptr<IMixerDevice> device)
{
    // A null device falls back to the ALSA mixer; a failed Open is carried in `open`, so the
    // constructor leaves the object not ready instead of failing.
    OpenedDevice opened{device ? std::move(device) : std::make_unique<CAlsaMixerDevice>()};
    opened.open = opened.device->Open();
    return opened;
}

// The fallback also covers an OpenedDevice without a device, so m_device is never null for the
// destructor's Close.
CVolumeOutMaster::CVolumeOutMaster(OpenedDevice opened)
    : m_device(opened.device ? std::move(opened.device) : std::make_unique<CAlsaMixerDevice>())
{
    if (!opened.open)
        return;
    // A line that cannot be muted is not used at all: the sound box would have nothing to do.
    if (!m_device->HasSwitch()) {
        m_device->Close();
        return;
    }
    long minimum = 0, maximum = 0;
    if (m_device->HasVolume() && m_device->GetVolumeRange(minimum, maximum)) {
        m_volumeAvailable = true;
        m_minimum = minimum;
        m_maximum = maximum;
    }
    m_ready = true;
    // Seeds the last reported values, so that a notice reports only a real change; a value that
    // could not be read here is reported the first time it is read.
    m_haveLastVolume = m_volumeAvailable && m_device->GetVolume(m_lastVolume);
    m_haveLastOn = m_device->GetSwitch(m_lastOn);

    for (const pollfd& fd : m_device->NoticeDescriptors()) {
        // One notifier per descriptor and per direction it asks for, so a descriptor watching both
        // reads and writes gets two.
        for (const auto type : { QSocketNotifier::Read, QSocketNotifier::Write }) {
            if (!(fd.events & (type == QSocketNotifier::Read ? POLLIN : POLLOUT)))
                continue;
            auto notifier = std::make_unique<QSocketNotifier>(fd.fd, type);
            QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), [this] { OnNotice(); });
            m_notifiers.push_back(std::move(notifier));
        }
    }
}

CVolumeOutMaster::~CVolumeOutMaster()
{
    m_notifiers.clear(); // before the descriptors close
    m_device->Close();
}

int CVolumeOutMaster::Percent(long raw) const
{
    if (m_maximum <= m_minimum)
        return 0;
    // Example: range 0..87 and raw 44 give 44/87 x 100 = 50.57, truncated to 50.
    const double percent = std::trunc(static_cast<double>(raw - m_minimum) / static_cast<double>(m_maximum - m_minimum) * 100.0);
    return percent < 0 ? 0 : percent > 100 ? 100 : static_cast<int>(percent);
}

int CVolumeOutMaster::GetVolumePercent()
{
    long raw = 0;
    if (!m_volumeAvailable || !m_device->GetVolume(raw))
        return 0;
    return Percent(raw);
}

void CVolumeOutMaster::SetVolumePercent(int percent)
{
    if (!m_volumeAvailable || m_maximum <= m_minimum)
        return;
    // Example: range 0..87 and 50 percent give trunc(43.5) = 43, which Percent reads back as 49.
    // SetVolume drops a result outside the range.
    const double step = std::trunc(static_cast<double>(m_maximum - m_minimum) * 0.01 * percent);
    SetVolume(m_minimum + static_cast<long>(step));
}

void CVolumeOutMaster::EnableLine()
{
    if (m_ready)
        m_device->SetSwitch(true);
}

void CVolumeOutMaster::DisableLine()
{
    if (m_ready)
        m_device->SetSwitch(false);
}

long CVolumeOutMaster::GetVolumeSteps() const
{
    // Example: range 0..87 gives 87 steps.
    return m_volumeAvailable ? m_maximum - m_minimum : -1;
}

long CVolumeOutMaster::GetVolume()
{
    long raw = -1;
    if (!m_volumeAvailable || !m_device->GetVolume(raw))
        return -1;
    return raw;
}

void CVolumeOutMaster::SetVolume(long raw)
{
    if (m_volumeAvailable && raw >= m_minimum && raw <= m_maximum)
        m_device->SetVolume(raw);
}

void CVolumeOutMaster::SetVolumeCallback(VolumeCallback callback, void* user)
{
    m_volumeCallback = callback;
    m_volumeUser = user;
}

void CVolumeOutMaster::SetMuteCallback(MuteCallback callback, void* user)
{
    m_muteCallback = callback;
    m_muteUser = user;
}

bool CVolumeOutMaster::GetMute(bool& muted)
{
    bool on = false;
    if (!m_ready || !m_device->GetSwitch(on))
        return false;
    // The device's switch is on when sound passes, so muted is its inverse.
    muted = !on;
    return true;
}

bool CVolumeOutMaster::SetMute(bool muted)
{
    return m_ready && m_device->SetSwitch(!muted);
}

void CVolumeOutMaster::StopNotices()
{
    // The notifiers are disabled but kept, so the destructor still deletes them before Close.
    for (auto& notifier : m_notifiers)
        notifier->setEnabled(false);
}

void CVolumeOutMaster::OnNotice()
{
    if (!m_ready)
        return;
    if (!m_device->TakeNotices()) {
        StopNotices(); // a failed mixer would wake the loop for ever
        return;
    }
    long raw = 0;
    // SetVolume and SetVolumePercent leave m_lastVolume alone, so a change this object made itself
    // is also reported here when its notice arrives.
    if (m_volumeAvailable && m_device->GetVolume(raw) && (!m_haveLastVolume || raw != m_lastVolume)) {
        m_lastVolume = raw;
        m_haveLastVolume = true;
        if (m_volumeCallback)
            m_volumeCallback(Percent(raw), m_volumeUser);
    }
    bool on = false;
    if (m_device->GetSwitch(on) && (!m_haveLastOn || on != m_lastOn)) {
        m_lastOn = on;
        m_haveLastOn = true;
        // The mute callback is given 1 when sound passes.
        if (m_muteCallback)
            m_muteCallback(on ? 1 : 0, m_muteUser);
    }
}
