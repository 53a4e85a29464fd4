/*
 * Records what a grabber function returns as JPEG video frames in AVI files. Start opens the first
 * file, starts sound capture and launches a worker thread. Each pass, the worker grabs a picture
 * when a new frame slot is due, writes it into the slot of that moment, and skips the slots that
 * passed empty. Without a microphone it pads the sound track with silence to match elapsed time.
 * At the split size it continues in a numbered file, and when stopped it closes the file and
 * reports any failure through the sink on its own thread.
 */
#include "CScreenRecorder.h"

#include "roadlens/codec/IPcmDevice.h"
#include "common/core/UniqueOutputPath.h"
#include "common/core/UniqueOutputPath.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <chrono>
#include <vector>

QString SplitRecordingName(const QString& first, int part)
{
    // Cuts the extension only when the last dot lies after the last slash. "/r/a_rec.avi" with
    // part 2 gives "/r/a_rec-2.avi", while "/r.d/a" gives "/r.d/a-2.avi".
    const int dot = first.lastIndexOf(QLatin1Char('.'));
    const QString head = dot > first.lastIndexOf(QLatin1Char('/')) ? first.left(dot) : first;
    return head + QStringLiteral("-%1.avi").arg(part);
}

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kSoundBytesPerSecond = CDSoundCapture::kSampleRate * 2;
// Silence goes out in steps of a tenth of a second.
constexpr std::int64_t kSilenceStep = kSoundBytesPerSecond / 10;

// The continuation file's name; an existing file of that name is left alone.
QString FreeSplitName(const QString& first, int part)
{
    QString name = SplitRecordingName(first, part);
    // The stem drops ".avi". If "x-2.avi" exists, the name tries "x-2 (2).avi", then "x-2
    // (3).avi", and so on.
    const QString stem = name.left(name.size() - 4);
    for (int n = 2; QFileInfo::exists(name); ++n)
        name = QStringLiteral("%1 (%2).avi").arg(stem).arg(n);
    return name;
}

} // namespace

CScreenRecorder::CScreenRecorder() = default;

CScreenRecorder::~CScreenRecorder()
{
    Stop();
}

bool CScreenRecorder::Start(const QString& folder, QSize size, Grabber grab, FailureSink failed, QString* error)
{
    auto fail = [&](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    if (IsRecording())
        return fail(QStringLiteral("A screen recording is already running."));
    // This call also leaves m_stop set; the flag is cleared just before the new thread starts.
    Stop(); // joins a thread that ended on its own
    if (size.isEmpty() || !grab)
        return fail(QStringLiteral("There is nothing to record."));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("The folder %1 cannot be created.").arg(folder));

    const QString name = UniqueOutputPath(folder, QDateTime::currentDateTime(), QStringLiteral("_rec"), QStringLiteral(".avi"));
    {
        // Resets the file list, part number and silence count under the same lock the sound
        // callback takes.
        std::lock_guard lock(m_fileLock);
        m_files.clear();
        m_part = 0;
        m_silenceBytes = 0;
        if (!m_avi.Open(name, 1, size.width(), size.height(), float(kFramesPerSecond)))
            return fail(QStringLiteral("The recording could not be written to %1.").arg(name));
        m_files << name;
    }
    m_size = size;
    m_grab = std::move(grab);
    m_failed = std::move(failed);

    m_capture = std::make_unique<CDSoundCapture>(m_microphone ? m_microphone() : nullptr);
    // The sound callback writes under m_fileLock, so it never writes into a file that NextFile is
    // closing or opening. When capture does not start, Run writes silence instead.
    m_withMicrophone = m_capture->Start([this](const std::uint8_t* data, int bytes) {
        std::lock_guard lock(m_fileLock);
        if (m_avi.IsOpened() && m_avi.IsWritingEnabled())
            m_avi.WriteSound(data, bytes);
    });

    m_stop = false;
    m_finished = false;
    m_thread = std::thread([this] { Run(); });
    return true;
}

void CScreenRecorder::Stop()
{
    {
        // Setting m_stop under m_wakeLock keeps the worker's wait predicate from missing it
        // between its check and its sleep. With no thread running, this only sets the flag.
        std::lock_guard lock(m_wakeLock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

QStringList CScreenRecorder::Files() const
{
    std::lock_guard lock(m_fileLock);
    return m_files;
}

void CScreenRecorder::Fail(const QString& why)
{
    if (m_failed)
        m_failed(why);
}

bool CScreenRecorder::WriteSilenceUpTo(std::int64_t elapsedMs)
{
    if (m_withMicrophone)
        return true;
    // The bytes owed for the elapsed time, rounded down to whole two-byte samples; for example, a
    // raw 19745 becomes 19744. Nothing is written until at least a tenth of a second is owed.
    const std::int64_t due = elapsedMs * kSoundBytesPerSecond / 1000 / 2 * 2;
    if (due - m_silenceBytes < kSilenceStep)
        return true;
    static const std::vector<std::uint8_t> zeros(size_t(kSoundBytesPerSecond), 0);
    // Writes chunks of at most one second of zeros until the count catches up. m_silenceBytes
    // spans every file of the recording, since only Start resets it.
    while (due > m_silenceBytes) {
        const int n = int(std::min<std::int64_t>(due - m_silenceBytes, std::int64_t(zeros.size())));
        if (!m_avi.WriteSound(zeros.data(), n))
            return false;
        m_silenceBytes += n;
    }
    return true;
}

bool CScreenRecorder::NextFile(QString* error)
{
    std::lock_guard lock(m_fileLock);
    const bool closed = m_avi.Close() != 0;
    // The part number counts from 1 on the first file's name, giving "a_rec-1.avi", then
    // "a_rec-2.avi". It advances even when the close fails.
    const QString name = FreeSplitName(m_files.front(), ++m_part);
    if (!closed) {
        *error = QStringLiteral("The recording %1 could not be completed.").arg(m_files.back());
        return false;
    }
    if (!m_avi.Open(name, 1, m_size.width(), m_size.height(), float(kFramesPerSecond))) {
        *error = QStringLiteral("The recording could not be continued in %1.").arg(name);
        return false;
    }
    m_files << name;
    return true;
}

void CScreenRecorder::Run()
{
    const auto start = Clock::now();
    // Uses m_clock when it is set; otherwise, steady time since the thread began.
    auto elapsedMs = [&] {
        if (m_clock)
            return m_clock();
        return std::int64_t(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    };
    // Counts the frame slots whose time has begun; slot k starts at k*1000/kFramesPerSecond ms.
    auto dueSlots = [&] { return elapsedMs() * kFramesPerSecond / 1000; };
    std::int64_t next = 0; // the first slot not yet written or skipped, over all files
    QByteArray jpeg;
    QString failure;

    for (;;) {
        {
            std::unique_lock lock(m_wakeLock);
            // Sleeps one pass or until Stop. A stop ends the loop before any further grab.
            if (m_wake.wait_for(lock, std::chrono::milliseconds(kPassMs), [this] { return m_stop; }))
                break;
        }
        if (dueSlots() > next) {
            const QImage picture = m_grab();
            int length = 0;
            if (picture.size() == m_size && m_jpeg.EncodeToMemory(length, picture, jpeg) && length <= kMaxPictureBytes) {
                // The picture belongs to the slot of the moment it was taken; the slots passed
                // before it stay empty.
                const std::int64_t slot = std::max(next, dueSlots() - 1);
                if (slot > next)
                    m_avi.SkipVideoFrames(int(slot - next));
                if (!m_avi.WriteVideoFrame(jpeg.constData(), length)) {
                    failure = QStringLiteral("The recording %1 could not be written.").arg(m_avi.FileName());
                    break;
                }
                next = slot + 1;
            }
        }
        if (!WriteSilenceUpTo(elapsedMs())) {
            failure = QStringLiteral("The recording %1 could not be written.").arg(m_avi.FileName());
            break;
        }
        // Checked after every pass. A failed switch leaves its reason in failure and ends the
        // loop.
        if (m_avi.ByteCount() >= m_splitBytes && !NextFile(&failure))
            break;
    }

    // Capture stops before the file closes, so no sound callback arrives afterwards. The final
    // silence pad is written only when no failure ended the loop.
    m_capture->Stop();
    bool closed = true;
    {
        std::lock_guard lock(m_fileLock);
        if (m_avi.IsOpened()) {
            if (failure.isEmpty())
                WriteSilenceUpTo(elapsedMs());
            closed = m_avi.Close() != 0;
        }
    }
    if (failure.isEmpty() && !closed)
        failure = QStringLiteral("The recording %1 could not be completed.").arg(m_files.back());
    // The failure reaches the sink on this thread, after m_finished is set.
    m_finished = true;
    if (!failure.isEmpty())
        Fail(failure);
}
