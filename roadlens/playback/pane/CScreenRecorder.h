#pragma once
// Records what the pane panel shows into AVI files: 20 pictures a second of real time (slots
// whose time passed without a picture, as after a stall, stay empty) and the microphone's sound,
// or silence when there is no microphone. Pictures come from a grab function called on the
// recording thread. A file that reaches the split size is closed and the recording goes on in
// the next one, named after the first with "-1", "-2" before ".avi"; the microphone keeps
// running across the change, so no sound is lost there.

#include "roadlens/codec/CAviFile.h"
#include "roadlens/codec/CDSoundCapture.h"
#include "roadlens/codec/CJpegEncoder.h"

#include <QImage>
#include <QSize>
#include <QString>
#include <QStringList>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class IPcmDevice;

// The file of split `part` of a screen recording: "x_rec.avi" -> "x_rec-1.avi".
QString SplitRecordingName(const QString& first, int part);

class CScreenRecorder {
public:
    using Grabber = std::function<QImage()>;
    // Told on the recording thread why the recording ended early.
    using FailureSink = std::function<void(const QString&)>;
    using MicrophoneFactory = std::function<std::unique_ptr<IPcmDevice>()>;

    static constexpr int kFramesPerSecond = 20;
    static constexpr std::int64_t kSplitBytes = 1'800'000'000;
    static constexpr int kMaxPictureBytes = 500'000;
    static constexpr int kPassMs = 40;

    CScreenRecorder();
    ~CScreenRecorder();
    CScreenRecorder(const CScreenRecorder&) = delete;
    CScreenRecorder& operator=(const CScreenRecorder&) = delete;

    void SetSplitBytes(std::int64_t bytes) { m_splitBytes = bytes; }
    // Where the sound comes from; without one, the default capture device.
    void SetMicrophone(MicrophoneFactory factory) { m_microphone = std::move(factory); }
    // Test hook: milliseconds since the start, called on the recording thread, instead of the
    // steady clock.
    void SetClock(std::function<std::int64_t()> elapsedMs) { m_clock = std::move(elapsedMs); }

    // Opens the first file, named after the time now, in `folder` (created when missing), and
    // starts the recording thread. Pictures of another size than `size` are not written.
    // False, with the reason, when already recording or the file cannot be made.
    bool Start(const QString& folder, QSize size, Grabber grab, FailureSink failed, QString* error = nullptr);
    // Ends the recording thread (within one pass) and closes the file. Harmless when idle.
    void Stop();
    bool IsRecording() const { return m_thread.joinable() && !m_finished; }

    // The files of the current or last recording, first to last.
    QStringList Files() const;
    // Sound blocks in the file being written; whether the microphone (not silence) feeds it.
    int SoundBlocksInFile() const { return m_avi.SoundPosition(); }
    bool HasMicrophone() const { return m_withMicrophone; }

private:
    void Run();
    bool WriteSilenceUpTo(std::int64_t elapsedMs);
    bool NextFile(QString* error);
    void Fail(const QString& why);

    std::int64_t m_splitBytes = kSplitBytes;
    MicrophoneFactory m_microphone;
    std::function<std::int64_t()> m_clock;
    Grabber m_grab;
    FailureSink m_failed;
    QSize m_size;

    CJpegEncoder m_jpeg;        // recording thread only
    mutable std::mutex m_fileLock; // the file changes while the capture thread writes sound
    CAviFile m_avi;
    std::unique_ptr<CDSoundCapture> m_capture;
    bool m_withMicrophone = false;
    std::int64_t m_silenceBytes = 0;
    QStringList m_files;
    int m_part = 0;

    std::mutex m_wakeLock;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::atomic<bool> m_finished{true};
    std::thread m_thread;
};
