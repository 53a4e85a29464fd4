#pragma once
// A private PulseAudio daemon with one null sink, for the tests and benches that need a real
// sound device. ALSA's "default" device reaches it through the pulse plugin; its monitor is the
// default source, so what is played can be captured again.

#include <QProcess>
#include <QString>

class PulseServer {
public:
    // The null sink every client of this process plays into.
    static constexpr const char* kSinkName = "rl_null";

    ~PulseServer() { Stop(); }

    // Starts the daemon, its socket, log and client configuration in `folder` (empty: a folder
    // of its own in the runtime folder), and points this process's clients at it alone. False,
    // with the reason, when it cannot run here.
    bool Start(QString& why, const QString& folder = {});
    // Ends the daemon by its process id.
    void Stop();
    QString Address() const { return m_address; }

private:
    QProcess m_process;
    QString m_address;
    QString m_log;
};
