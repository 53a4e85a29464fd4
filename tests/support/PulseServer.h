#pragma once
// A private PulseAudio daemon with one null sink, for tests that need a real sound device.
// ALSA's "default" device reaches it through the pulse plugin; its monitor is the default
// source, so what is played can be captured again.

#include <QProcess>
#include <QString>

class PulseServer {
public:
    ~PulseServer() { Stop(); }

    // Starts the daemon and points this process's PULSE_SERVER at it. False, with the reason,
    // when it cannot run here.
    bool Start(QString& why);
    // Ends the daemon by its process id.
    void Stop();
    QString Address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
    QString m_log;
};
