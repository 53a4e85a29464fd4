#include "CInfoFrameIdx.h"

#include "CDataFileReader.h"
#include "CIndexFile.h"
#include "CRecordLocalTime.h"
#include "IFrameIndexHost.h"
#include "IRouteSink.h"
#include "ISensorSink.h"
#include "ITimeRangeSink.h"
#include "common/core/PositionText.h"
#include "RecordingLayout.h"
#include "common/card/RecordingNames.h"
#include "RecordingPassword.h"
#include "TempIndexFiles.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"

#include "platform/Folders.h"

#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Local (or UTC, for the raw load) milliseconds of an entry.
qint64 EntryMs(const QV_FrameHeader& h)
{
    return qint64(h.seconds) * 1000 + h.milliseconds;
}

bool IsVideo(const QV_FrameHeader& h) { return h.type == FRAME_VIDEO; }
bool IsKeyPicture(const QV_FrameHeader& h) { return h.type == FRAME_VIDEO && h.pictureKind == FRAME_KIND_I; }

// Entries in time order: (seconds, milliseconds) pairs compared as pairs, equal times keep
// their file order. Most files are in order already, which the check finds in one pass.
bool Earlier(const QV_FrameIdx& a, const QV_FrameIdx& b)
{
    return a.header.seconds != b.header.seconds ? a.header.seconds < b.header.seconds
                                                : a.header.milliseconds < b.header.milliseconds;
}

void SortByTime(std::vector<QV_FrameIdx>& entries)
{
    if (!std::is_sorted(entries.begin(), entries.end(), Earlier))
        std::stable_sort(entries.begin(), entries.end(), Earlier);
}

bool InTimeOrder(const std::vector<QV_FrameIdx>& entries)
{
    return std::is_sorted(entries.begin(), entries.end(), Earlier);
}

void MergeEventWords(std::vector<QV_FrameIdx>& entries)
{
    for (QV_FrameIdx& e : entries)
        e.header.eventFlags |= e.header.eventFlags2;
}

// Shows the progress window for the life of a load and hides it on every way out.
class ProgressWindow {
public:
    explicit ProgressWindow(IFrameIndexHost* host) : m_host(host) {}
    ~ProgressWindow()
    {
        if (m_shown)
            m_host->ShowProgress(false, QString());
    }
    void Show()
    {
        if (m_host && !m_shown) {
            m_host->ShowProgress(true, QString()); // the host's own loading text
            m_shown = true;
        }
    }

private:
    IFrameIndexHost* m_host;
    bool m_shown = false;
};

} // namespace

// ---------------------------------------------------------------------------------------------

CInfoFrameIdx::CInfoFrameIdx(IFrameIndexHost* host, FrameIndexOptionsSource options)
    : m_host(host), m_options(std::move(options))
{
    for (auto& c : m_videoCursor)
        c = -1;
    for (auto& c : m_audioCursor)
        c = -1;
    m_tempFolder = platform::PrivateTempFolder();
    DeleteTempIndexFiles(m_tempFolder);
}

CInfoFrameIdx::~CInfoFrameIdx()
{
    Reset();
    DeleteTempIndexFiles(m_tempFolder);
}

CInfoFrameIdx::CInfoFrameIdx(const CInfoFrameIdx& other) : CInfoFrameIdx(other.m_host, other.m_options)
{
    *this = other;
}

CInfoFrameIdx& CInfoFrameIdx::operator=(const CInfoFrameIdx& o)
{
    if (this == &o)
        return *this;
    m_entries = o.m_entries;
    m_lite = o.m_lite;
    m_compact = o.m_compact;
    m_start = o.m_start;
    m_end = o.m_end;
    m_endCalendar = o.m_endCalendar;
    m_gpsAligned = o.m_gpsAligned;
    m_channelCount = o.m_channelCount;
    m_password = o.m_password;
    m_dataHeader = o.m_dataHeader;
    m_vehicleId = o.m_vehicleId;
    m_userId = o.m_userId;
    for (int c = 0; c < kChannelSlots; ++c) {
        m_videoCursor[size_t(c)] = o.m_videoCursor[size_t(c)].load();
        m_audioCursor[size_t(c)] = o.m_audioCursor[size_t(c)].load();
    }
    m_gpsCursor = o.m_gpsCursor.load();
    m_externalCursor = o.m_externalCursor.load();
    m_videoOrdinal = o.m_videoOrdinal;
    m_path = o.m_path;
    m_tempIndexPath = o.m_tempIndexPath;
    m_sorted = o.m_sorted;
    m_pictureWidth = o.m_pictureWidth;
    m_pictureHeight = o.m_pictureHeight;
    m_frameRate = o.m_frameRate;
    m_hasAudio = o.m_hasAudio;
    return *this;
}

IFrameIndexHost* CInfoFrameIdx::Host() const
{
    return m_host ? m_host : IFrameIndexHost::Current();
}

CInfoFrameIdx::Options CInfoFrameIdx::CurrentOptions() const
{
    return m_options ? m_options() : Options();
}

int CInfoFrameIdx::Fail(const QString& text)
{
    m_entries.clear();
    m_lite.clear();
    m_sorted = false;
    m_start = m_end = 0;
    m_error = text;
    return 0;
}

void CInfoFrameIdx::Reset()
{
    m_path.clear();
    for (auto& c : m_videoCursor)
        c = -1;
    for (auto& c : m_audioCursor)
        c = -1;
    m_gpsCursor = -1;
    m_externalCursor = -1;
    m_videoOrdinal = {};
    m_start = m_end = 0;
    m_endCalendar = {};
    m_gpsAligned = false;
    m_compact = false;
    m_channelCount = 1;
    m_password = 0;
    m_dataHeader = {};
    m_vehicleId.clear();
    m_userId.clear();
    m_entries = {};
    m_lite = {};
    m_tempIndexPath.clear();
    m_rebuilt = QByteArray();
    m_error.clear();
    m_sorted = false;
    m_pictureWidth = m_pictureHeight = 0;
    m_frameRate = 0;
    m_hasAudio = false;
    CloseDataFile();
    // The data file is closed: no read holds a buffer any more.
    for (auto* group : {&m_videoBuffer, &m_audioBuffer})
        for (Buffer& b : *group)
            b = {};
    m_externalBuffer = {};
    m_collect.fill(0);
    m_collected = 0;
}

// ---------------------------------------------------------------------------------------------
// Cursors

int CInfoFrameIdx::VideoCursor(int channel) const
{
    return channel >= 0 && channel < kChannelSlots ? m_videoCursor[size_t(channel)].load() : -1;
}

void CInfoFrameIdx::SetVideoCursor(int channel, int index)
{
    if (channel >= 0 && channel < kChannelSlots)
        m_videoCursor[size_t(channel)] = index;
}

int CInfoFrameIdx::AudioCursor(int channel) const
{
    return channel >= 0 && channel < kChannelSlots ? m_audioCursor[size_t(channel)].load() : -1;
}

void CInfoFrameIdx::SetAudioCursor(int channel, int index)
{
    if (channel >= 0 && channel < kChannelSlots)
        m_audioCursor[size_t(channel)] = index;
}

void CInfoFrameIdx::ResetCursors(int direction)
{
    if (direction != 1 && direction != 2)
        return;
    const int n = int(m_entries.size());
    const bool forward = direction == 1;
    auto find = [&](auto match) {
        if (forward) {
            for (int i = 0; i < n; ++i)
                if (match(m_entries[size_t(i)].header))
                    return i;
        } else {
            for (int i = n - 1; i >= 0; --i)
                if (match(m_entries[size_t(i)].header))
                    return i;
        }
        return -1;
    };
    auto place = [](std::atomic<int>& cursor, int found) {
        if (found >= 0)
            cursor = found;
    };
    for (int c = 0; c < std::min(m_channelCount, kChannelSlots); ++c) {
        place(m_videoCursor[size_t(c)],
              find([c](const QV_FrameHeader& h) { return h.type == FRAME_VIDEO && h.channel == c; }));
        place(m_audioCursor[size_t(c)],
              find([c](const QV_FrameHeader& h) { return h.type == FRAME_AUDIO && h.channel == c; }));
    }
    place(m_gpsCursor, find([](const QV_FrameHeader& h) { return h.type == FRAME_GPS; }));
    place(m_externalCursor, find([](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; }));
}

// ---------------------------------------------------------------------------------------------
// Data file and data header

bool CInfoFrameIdx::IsDataFileOpen() const
{
    std::shared_lock lock(m_lock);
    return m_fd >= 0;
}

bool CInfoFrameIdx::OpenDataFile(const QString& path)
{
    CloseDataFile();
    const QString found = FindDataFile(path);
    if (found.isEmpty())
        return false;
    const int fd = ::open(QFile::encodeName(found).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    std::lock_guard lock(m_lock);
    m_fd = fd;
    m_fileSize = st.st_size;
    return true;
}

void CInfoFrameIdx::CloseDataFile()
{
    std::lock_guard lock(m_lock);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_fileSize = 0;
}

void CInfoFrameIdx::TakeDataHeader(const QV_DataHeader& header)
{
    m_dataHeader = header;
    m_password = header.passwordWord == 0 ? 0 : DecodeViewerPassword(header.passwordWord, CurrentOptions().scramble);
    m_vehicleId = header.VehicleId();
    m_userId = header.UserId();
}

bool CInfoFrameIdx::ReadDataHeader(const QString& path)
{
    m_channelCount = 1;
    CDataFileReader reader;
    if (!reader.Open(path)) {
        m_dataHeader = {};
        m_password = 0;
        m_vehicleId.clear();
        m_userId.clear();
        m_error = reader.Error();
        return false;
    }
    TakeDataHeader(reader.DataHeader());
    return true;
}

bool CInfoFrameIdx::PasswordAccepted()
{
    if (CheckRecordingPassword(m_password, Host()))
        return true;
    Fail(QStringLiteral("The password of %1 was not given").arg(m_path.isEmpty() ? QStringLiteral("the recording") : m_path));
    return false;
}

// ---------------------------------------------------------------------------------------------
// Rebuild

int CInfoFrameIdx::FindTempIndex(const QString& name)
{
    if (m_tempFolder.isEmpty() || name.isEmpty())
        return 0;
    const QFileInfo info(platform::JoinPath(m_tempFolder, name));
    if (!info.exists() || info.isDir())
        return 0;
    m_tempIndexPath = info.filePath();
    return 1;
}

void CInfoFrameIdx::ReportProgress(qint64 done, qint64 total, int& last) const
{
    IFrameIndexHost* host = Host();
    if (!host || total <= 0)
        return;
    const int percent = int(std::clamp<qint64>(done * 100 / total, 0, 100));
    if (percent != last) {
        last = percent;
        host->SetProgress(percent);
    }
}

int CInfoFrameIdx::RebuildTempIndex(const QString& path)
{
    m_rebuilt = QByteArray();
    CDataFileReader reader;
    if (!reader.Open(path)) {
        m_error = reader.Error();
        return 0;
    }
    reader.SetResynchronise(true);
    QByteArray out = reader.FileHeader().MakeIndexHeader().ToBytes();
    // Room for the usual case, a few hundred bytes of payload per header, without regrowing.
    out.reserve(qsizetype(std::min<qint64>(reader.Size() / 64, 36 + MAX_INDEX_RECORDS * qint64(QV_FrameHeader::kSize))));
    int lastPercent = -1;
    ReportProgress(0, reader.Size(), lastPercent);
    qint64 records = 0;
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        // A record whose payload runs past the end of the file is not a whole record.
        if (reader.Truncated())
            break;
        const qsizetype at = out.size();
        out.resize(at + QV_FrameHeader::kSize);
        h.Write(reinterpret_cast<uchar*>(out.data()) + at);
        ++records;
        ReportProgress(reader.RecordOffset(), reader.Size(), lastPercent);
    }
    ReportProgress(reader.Size(), reader.Size(), lastPercent);
    if (records == 0) {
        m_error = QStringLiteral("The data file %1 holds no whole record to index").arg(reader.OpenedPath());
        return 0;
    }
    if (m_tempFolder.isEmpty()) {
        m_error = QStringLiteral("There is no private temporary folder for the index of %1").arg(path);
        return 0;
    }
    // Written under a temporary name and renamed, so a half-written index is never found.
    const QString target = platform::JoinPath(m_tempFolder, TempIndexFileName(path));
    QSaveFile file(target);
    if (!file.open(QIODevice::WriteOnly) || file.write(out) != out.size() || !file.commit()) {
        m_error = QStringLiteral("Cannot write the index %1: %2").arg(target, file.errorString());
        return 0;
    }
    m_tempIndexPath = target;
    m_rebuilt = std::move(out);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Loads

int CInfoFrameIdx::LoadIndex(const QString& path, int playback, int compact)
{
    m_error.clear();
    if (compact)
        return LoadCompact(path);
    if (!playback)
        return LoadRaw(path);
    return LoadPlayback(path);
}

int CInfoFrameIdx::LoadPlayback(const QString& path)
{
    m_start = m_end = 0;
    m_compact = false;
    m_lite.clear();
    IFrameIndexHost* host = Host();
    ProgressWindow progress(host);
    progress.Show();
    const Options options = CurrentOptions();

    // The records are converted piece by piece as the index is read.
    std::vector<QV_FrameIdx> entries;
    CRecordLocalTime clock(options.displayTime);
    const bool calibrate = options.smartCalibration == 1;
    struct Previous {
        bool seen = false;
        qint16 x = 0, y = 0, z = 0;
    } prevGps, prevVideo;
    int lastPercent = -1;
    CIndexFile index;
    auto convert = [&](const uchar* records, qint64 first, qint64 count) {
        const qint64 n = index.RecordCount();
        if (first == 0) {
            entries.clear();
            entries.reserve(size_t(n));
            m_videoOrdinal = {};
            prevGps = prevVideo = {};
            if (host)
                host->SetRecorderType(records[4]);
        }
        ReportProgress(first, n, lastPercent);
        for (qint64 i = 0; i < count; ++i) {
            const uchar* r = records + i * QV_FrameHeader::kSize;
            if (r[36] != 0)
                continue; // this build plays channel 0
            QV_FrameIdx& e = entries.emplace_back();
            QV_FrameHeader& h = e.header;
            QV_FrameHeader::Read(QByteArrayView(r, QV_FrameHeader::kSize), h);
            clock.MakeLocal(h);
            if (h.type == FRAME_VIDEO)
                e.videoOrdinal = ++m_videoOrdinal[0];
            if (calibrate && (h.type == FRAME_GPS || h.type == FRAME_VIDEO)) {
                // Each value becomes its change from the previous record of the same type, Z
                // around 1000 (one g), so the graph shows movement without the sensor's tilt.
                Previous& prev = h.type == FRAME_GPS ? prevGps : prevVideo;
                const Previous raw{true, h.accelX, h.accelY, h.accelZ};
                if (!prev.seen) {
                    h.accelX = 0;
                    h.accelY = 0;
                    h.accelZ = 1000;
                } else {
                    h.accelX = qint16(quint16(h.accelX) - quint16(prev.x));
                    h.accelY = qint16(quint16(h.accelY) - quint16(prev.y));
                    h.accelZ = qint16(quint16(h.accelZ) - quint16(prev.z) + 1000);
                }
                prev = raw;
            }
        }
        if (first + count == n)
            ReportProgress(n, n, lastPercent);
    };

    const QString indexPath = FindRecordingFile(path, QStringLiteral("mdx"));
    CIndexFile::Status status = indexPath.isEmpty() ? CIndexFile::Status::CannotOpen : index.Visit(indexPath, convert);
    if (status == CIndexFile::Status::CannotOpen || status == CIndexFile::Status::Empty) {
        if (FindTempIndex(TempIndexFileName(path)))
            status = index.Visit(m_tempIndexPath, convert);
        else if (RebuildTempIndex(path))
            status = index.VisitBytes(std::exchange(m_rebuilt, QByteArray()), convert, m_tempIndexPath);
        else
            return Fail(m_error);
    }
    if (status != CIndexFile::Status::Ok)
        return Fail(index.Error());
    if (entries.empty())
        return Fail(QStringLiteral("The index of %1 holds no record of channel 0").arg(path));

    MergeEventWords(entries);
    SortByTime(entries);

    qint64 gpsTime = 0;
    m_start = 0;
    m_end = 0;
    for (const QV_FrameIdx& e : entries)
        if (IsKeyPicture(e.header)) {
            m_start = EntryMs(e.header);
            break;
        }
    for (const QV_FrameIdx& e : entries)
        if (e.header.type == FRAME_GPS) {
            gpsTime = EntryMs(e.header);
            break;
        }
    for (auto it = entries.rbegin(); it != entries.rend(); ++it)
        if (IsVideo(it->header)) {
            m_end = EntryMs(it->header);
            break;
        }
    m_gpsAligned = gpsTime != 0 && std::abs(m_start - gpsTime) <= 1500;
    m_endCalendar = MsToSystemTime(m_end);
    m_path = path;

    // The data header holds the password: a recording whose header cannot be read is not
    // shown, and neither is one whose payloads could not be read.
    if (!ReadDataHeader(path))
        return Fail(m_error);
    if (IsDataFileOpen())
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "MDT DATA IS NOT CLOSED");
    if (!OpenDataFile(path))
        return Fail(QStringLiteral("Cannot open the data file of %1").arg(path));
    if (!PasswordAccepted()) {
        CloseDataFile();
        return 0;
    }
    if (host)
        host->SetRecordIDs(m_vehicleId, m_userId);
    if (m_password == 0)
        SetLastAcceptedRecordingPassword(0);

    m_entries = std::move(entries);
    m_sorted = true;
    ResetCursors(1);
    HandOffToViews();
    return 1;
}

int CInfoFrameIdx::LoadCompact(const QString& path)
{
    const QString indexPath = FindRecordingFile(path, QStringLiteral("mdx"));
    if (indexPath.isEmpty())
        return Fail(QStringLiteral("The recording %1 has no index").arg(path));
    std::vector<QV_FrameIdxLite> lite;
    CRecordLocalTime clock(CurrentOptions().displayTime);
    CIndexFile index;
    const CIndexFile::Status status = index.Visit(indexPath, [&](const uchar* records, qint64, qint64 count) {
        QV_FrameHeader h;
        for (qint64 i = 0; i < count; ++i) {
            const uchar* r = records + i * QV_FrameHeader::kSize;
            if (r[8] != FRAME_VIDEO || r[36] != 0)
                continue;
            QV_FrameHeader::Read(QByteArrayView(r, QV_FrameHeader::kSize), h);
            lite.push_back(BuildLiteEntry(h, clock.OffsetMinutes(h)));
        }
    });
    if (status != CIndexFile::Status::Ok)
        return Fail(index.Error());
    if (lite.empty())
        return Fail(QStringLiteral("The index of %1 holds no picture of channel 0").arg(path));
    // The event search reads the seconds unsigned; so does the order.
    auto earlier = [](const QV_FrameIdxLite& a, const QV_FrameIdxLite& b) {
        return quint32(a.localSeconds) != quint32(b.localSeconds) ? quint32(a.localSeconds) < quint32(b.localSeconds)
                                                                  : a.milliseconds < b.milliseconds;
    };
    if (!std::is_sorted(lite.begin(), lite.end(), earlier))
        std::stable_sort(lite.begin(), lite.end(), earlier);

    m_path = path;
    if (!ReadDataHeader(path))
        return Fail(m_error);
    if (!PasswordAccepted())
        return 0;
    m_lite = std::move(lite);
    m_entries.clear();
    m_sorted = false;
    m_compact = true;
    m_start = qint64(quint32(m_lite.front().localSeconds)) * 1000 + m_lite.front().milliseconds;
    m_end = qint64(quint32(m_lite.back().localSeconds)) * 1000 + m_lite.back().milliseconds;
    return 1;
}

int CInfoFrameIdx::LoadRaw(const QString& path)
{
    m_compact = false;
    m_lite.clear();
    std::vector<QV_FrameIdx> entries;
    bool unsorted = false;
    CIndexFile index;
    auto copy = [&](const uchar* records, qint64 first, qint64 count) {
        if (first == 0) {
            entries.assign(size_t(index.RecordCount()), QV_FrameIdx{});
            unsorted = false;
        }
        for (qint64 i = 0; i < count; ++i) {
            QV_FrameHeader& h = entries[size_t(first + i)].header;
            QV_FrameHeader::Read(QByteArrayView(records + i * QV_FrameHeader::kSize, QV_FrameHeader::kSize), h);
            unsorted |= h.eventPhase != 0;
        }
    };
    CIndexFile::Status status = CIndexFile::Status::CannotOpen;
    for (int attempt = 0; attempt < kIndexReadAttempts; ++attempt) {
        const QString indexPath = FindRecordingFile(path, QStringLiteral("mdx"));
        status = indexPath.isEmpty() ? CIndexFile::Status::CannotOpen : index.Visit(indexPath, copy);
        if (status != CIndexFile::Status::ShortRead)
            break;
    }
    switch (status) {
    case CIndexFile::Status::Ok:
        break;
    case CIndexFile::Status::ShortRead:
        return Fail(QStringLiteral("%1 (tried %2 times)").arg(index.Error()).arg(kIndexReadAttempts));
    case CIndexFile::Status::NoRecords:
        return Fail(index.Error());
    case CIndexFile::Status::CannotOpen:
    case CIndexFile::Status::Empty:
    case CIndexFile::Status::WrongMagic:
    case CIndexFile::Status::TooManyRecords:
        return WalkDataFile(path);
    }

    MergeEventWords(entries);
    if (unsorted)
        SortByTime(entries);

    m_path = path;
    if (!ReadDataHeader(path))
        return Fail(m_error);
    if (!PasswordAccepted())
        return 0;
    m_entries = std::move(entries);
    m_sorted = InTimeOrder(m_entries);
    m_start = m_end = 0;
    for (const QV_FrameIdx& e : m_entries)
        if (IsKeyPicture(e.header)) {
            m_start = EntryMs(e.header);
            break;
        }
    for (auto it = m_entries.rbegin(); it != m_entries.rend(); ++it)
        if (IsVideo(it->header)) {
            m_end = EntryMs(it->header);
            break;
        }
    return 1;
}

int CInfoFrameIdx::WalkDataFile(const QString& path)
{
    CDataFileReader reader;
    if (!reader.Open(path))
        return Fail(reader.Error());
    reader.SetResynchronise(true);
    TakeDataHeader(reader.DataHeader());
    m_channelCount = reader.DataHeader().channelCount;

    std::vector<QV_FrameIdx> entries;
    m_videoOrdinal = {};
    bool unsorted = false;
    QV_FrameHeader h;
    while (reader.Next(h) == CDataFileReader::Step::Record) {
        if (reader.Truncated())
            break; // its payload runs past the end of the file
        unsorted |= h.eventPhase != 0;
        if (h.channel > 1)
            continue;
        QV_FrameIdx& e = entries.emplace_back();
        e.header = h;
        if (h.type == FRAME_VIDEO)
            e.videoOrdinal = ++m_videoOrdinal[h.channel];
    }
    reader.Close();
    if (entries.empty())
        return Fail(QStringLiteral("The data file of %1 holds no record of channel 0 or 1").arg(path));
    MergeEventWords(entries);
    if (unsorted)
        SortByTime(entries);

    m_path = path;
    if (!PasswordAccepted())
        return 0;
    m_entries = std::move(entries);
    m_sorted = InTimeOrder(m_entries);
    m_start = EntryMs(m_entries.front().header);
    m_end = EntryMs(m_entries.back().header);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Hand-off of a playback load to the map view, the G-sensor graph and the search panel

void CInfoFrameIdx::HandOffToViews()
{
    IFrameIndexHost* host = Host();
    IRouteSink* route = host ? host->RouteSink() : nullptr;
    ISensorSink* sensor = host ? host->SensorSink() : nullptr;
    ITimeRangeSink* range = host ? host->TimeRangeSink() : nullptr;

    if (route)
        route->ClearRoute();
    if (host)
        host->ClearExternalRecord();
    if (sensor)
        sensor->ClearSamples();

    // A GPS record carries the events of the pictures since the previous GPS record.
    std::array<quint16, 8> channelEvents{};
    for (QV_FrameIdx& e : m_entries) {
        QV_FrameHeader& h = e.header;
        if (h.type == FRAME_VIDEO) {
            if (h.channel < channelEvents.size())
                channelEvents[h.channel] = h.eventFlags;
        } else if (h.type == FRAME_GPS) {
            quint16 all = 0;
            for (quint16 w : channelEvents)
                all |= w;
            h.eventFlags = all;
            channelEvents = {};
        }
    }

    auto hasFix = [](const QV_FrameHeader& h) { return h.gpsState == 1 && h.latitude != 0 && h.longitude != 0; };
    auto addPoint = [&](const QV_FrameHeader& h) {
        if (!route || !hasFix(h))
            return false;
        double lat = h.latitude, lon = h.longitude;
        NmeaToDegrees(lat, lon);
        route->AddPathPoint(MsToSystemTime(EntryMs(h)), lat, lon);
        return true;
    };
    auto addSample = [&](const QV_FrameIdx& e) {
        if (sensor)
            sensor->AddSample(e);
    };

    int routeCounter = 0;
    int lastRoute = 0;
    bool firstPoint = true;
    auto routeRule = [&](int i) {
        ++routeCounter;
        lastRoute = i;
        if ((routeCounter % 100 == 0 || firstPoint) && addPoint(m_entries[size_t(i)].header))
            firstPoint = false;
    };
    const int n = int(m_entries.size());
    if (!m_gpsAligned) {
        // The pictures carry position and sensor values.
        qint16 lx = 0, ly = 0, lz = 0;
        for (int i = 0; i < n; ++i) {
            QV_FrameIdx& e = m_entries[size_t(i)];
            QV_FrameHeader& h = e.header;
            if (h.type != FRAME_VIDEO)
                continue;
            if (h.accelX != lx || h.accelY != ly || h.accelZ != lz) {
                h.eventFlags |= h.eventFlags2;
                addSample(e);
                lx = h.accelX;
                ly = h.accelY;
                lz = h.accelZ;
            }
            routeRule(i);
        }
    } else {
        // The GPS records carry them. Each second's GPS records give the graph five samples,
        // evenly spread over the records of that second, carrying the second's events.
        constexpr size_t kMaxCollected = 20;
        std::vector<int> collected;
        collected.reserve(kMaxCollected);
        quint16 collectedEvents = 0;
        quint32 collectedSecond = 0;
        auto distribute = [&] {
            const size_t count = collected.size();
            for (size_t k = 0; k < 5; ++k) {
                QV_FrameIdx& s = m_entries[size_t(collected[k * count / 5])];
                s.header.eventFlags = collectedEvents;
                addSample(s);
            }
            collected.clear();
            collectedEvents = 0;
        };
        qint16 gx = 0, gy = 0, gz = 0;
        for (int i = 0; i < n; ++i) {
            QV_FrameHeader& h = m_entries[size_t(i)].header;
            if (h.type != FRAME_GPS) {
                h.accelX = gx;
                h.accelY = gy;
                h.accelZ = gz;
                continue;
            }
            gx = h.accelX;
            gy = h.accelY;
            gz = h.accelZ;
            if (!collected.empty() && h.seconds != collectedSecond)
                distribute();
            if (collected.empty())
                collectedSecond = h.seconds;
            if (collected.size() < kMaxCollected) {
                collected.push_back(i);
                collectedEvents |= h.eventFlags | h.eventFlags2;
            }
            routeRule(i);
        }
        if (!collected.empty())
            distribute();
    }
    // The route ends at the last record that carried a position, when it has a fix.
    if (lastRoute > 0)
        addPoint(m_entries[size_t(lastRoute)].header);

    if (sensor)
        sensor->SmoothPulseSpeed();
    if (route)
        route->DrawRoute();
    if (range)
        range->SetTimeRange(m_start, m_end);
}

// ---------------------------------------------------------------------------------------------
// Export load

int CInfoFrameIdx::LoadIndexForExport(const QString& path)
{
    m_start = m_end = 0;
    m_compact = false;
    m_lite.clear();
    m_pictureWidth = m_pictureHeight = 0;
    m_hasAudio = false;
    const Options options = CurrentOptions();
    std::vector<QV_FrameIdx> entries;
    CRecordLocalTime clock(options.displayTime);
    bool haveVideo = false;
    bool haveSize = false;
    CIndexFile index;
    auto convert = [&](const uchar* records, qint64 first, qint64 count) {
        if (first == 0) {
            entries.clear();
            haveVideo = haveSize = false;
            m_hasAudio = false;
        }
        for (qint64 i = 0; i < count; ++i) {
            const uchar* r = records + i * QV_FrameHeader::kSize;
            if (r[8] != FRAME_VIDEO && r[8] != FRAME_AUDIO)
                continue;
            QV_FrameIdx& e = entries.emplace_back();
            QV_FrameHeader& h = e.header;
            QV_FrameHeader::Read(QByteArrayView(r, QV_FrameHeader::kSize), h);
            h.eventFlags |= h.eventFlags2;
            clock.MakeLocal(h);
            if (h.type == FRAME_AUDIO) {
                m_hasAudio = true;
                continue;
            }
            const qint64 t = EntryMs(h);
            if (!haveVideo)
                m_start = t;
            haveVideo = true;
            m_end = t;
            if (!haveSize && h.channel == 0) {
                m_pictureWidth = h.width;
                m_pictureHeight = h.height;
                haveSize = true;
            }
        }
    };
    const QString indexPath = FindRecordingFile(path, QStringLiteral("mdx"));
    CIndexFile::Status status = CIndexFile::Status::CannotOpen;
    if (!indexPath.isEmpty())
        status = index.Visit(indexPath, convert);
    if (status == CIndexFile::Status::CannotOpen) {
        if (!RebuildTempIndex(path))
            return Fail(m_error);
        status = index.VisitBytes(std::exchange(m_rebuilt, QByteArray()), convert, m_tempIndexPath);
    }
    if (status != CIndexFile::Status::Ok)
        return Fail(index.Error());
    if (entries.empty())
        return Fail(QStringLiteral("The index of %1 holds no picture or sound record").arg(path));

    m_path = path;
    if (!ReadDataHeader(path))
        return Fail(m_error);
    m_frameRate = std::max(0, m_dataHeader.ChannelFrameRate(0));
    if (!OpenDataFile(path))
        return Fail(QStringLiteral("Cannot open the data file of %1").arg(path));
    if (!PasswordAccepted()) {
        CloseDataFile();
        return 0;
    }
    m_entries = std::move(entries);
    m_sorted = InTimeOrder(m_entries);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Searches

int CInfoFrameIdx::FindNextOfType(int from, int type, int channel) const
{
    const int n = int(m_entries.size());
    if (from >= n - 1)
        return -1;
    const bool perChannel = type == FRAME_VIDEO || type == FRAME_AUDIO;
    for (int i = std::max(from + 1, 0); i < n; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        if (h.type == type && (!perChannel || h.channel == channel))
            return i;
    }
    return -1;
}

int CInfoFrameIdx::NextPicture(int from, int channel) const
{
    const int n = int(m_entries.size());
    for (int i = std::max(from + 1, 0); i < n; ++i)
        if (IsPicture(i, channel))
            return i;
    return -1;
}

int CInfoFrameIdx::FindNextAudio(int channel, int from) const
{
    const int n = int(m_entries.size());
    if (from >= n - 1)
        return -1;
    if (from < 0)
        return FindNextOfType(from, FRAME_AUDIO, channel);
    const qint64 limit = TimeOf(from) + 1000;
    for (int i = from + 1; i < n; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        if (h.type == FRAME_AUDIO && h.channel == channel)
            return TimeOf(i) <= limit ? i : -1;
        // In time order nothing further on starts within the second.
        if (m_sorted && TimeOf(i) > limit)
            return -1;
    }
    return -1;
}

int CInfoFrameIdx::FindNextKeyFrame(int from, int channel, qint64 time, int any) const
{
    const int n = int(m_entries.size());
    if (from >= n - 1)
        return -1;
    for (int i = std::max(from + 1, 0); i < n; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        const qint64 t = TimeOf(i);
        if (!any && m_sorted && t > time)
            return -1; // past the window: nothing later qualifies
        if (h.type != FRAME_VIDEO || h.channel != channel || h.pictureKind != FRAME_KIND_I)
            continue;
        if (any || (time - t >= 0 && time - t <= 1000))
            return i;
    }
    return -1;
}

int CInfoFrameIdx::FindPrevVideo(int from, int channel) const
{
    if (from <= 0)
        return -1;
    for (int i = std::min(from, int(m_entries.size())) - 1; i >= 0; --i)
        if (IsPicture(i, channel))
            return i;
    return -1;
}

int CInfoFrameIdx::FindPrevVideoNear(int channel, int from, qint64 time) const
{
    if (from <= 0)
        return -1;
    for (int i = std::min(from, int(m_entries.size())) - 1; i >= 0; --i) {
        const qint64 t = TimeOf(i);
        if (m_sorted && t < time)
            return -1; // below the window: nothing earlier qualifies
        if (IsPicture(i, channel) && t - time >= 0 && t - time <= 1000)
            return i;
    }
    return -1;
}

bool CInfoFrameIdx::SeekAudio(int channel, const SYSTEMTIME& when)
{
    if (!ValidChannel(channel))
        return false;
    SetAudioCursor(channel, -1);
    const std::optional<qint64> time = SystemTimeToMs(when);
    if (!time)
        return false;
    const qint64 t = *time;
    // The block i is the one before the first block j that starts within 100 ms after the time.
    int i = -1;
    int j = -1;
    if (m_sorted) {
        // Only blocks starting after the time can be j: begin the walk there.
        auto first = std::upper_bound(m_entries.begin(), m_entries.end(), t,
                                      [](qint64 v, const QV_FrameIdx& e) { return v < EntryMs(e.header); });
        j = FindNextOfType(int(first - m_entries.begin()) - 1, FRAME_AUDIO, channel);
        if (j >= 0) {
            for (int k = j - 1; k >= 0 && i < 0; --k)
                if (m_entries[size_t(k)].header.type == FRAME_AUDIO && m_entries[size_t(k)].header.channel == channel)
                    i = k;
            if (i < 0) { // the first block of all has no block before it
                i = j;
                j = FindNextOfType(j, FRAME_AUDIO, channel);
            }
        }
        if (i >= 0 && j >= 0 && TimeOf(j) - 100 <= t && t < TimeOf(j))
            SetAudioCursor(channel, i);
    } else {
        for (i = FindNextOfType(-1, FRAME_AUDIO, channel); i >= 0; i = j) {
            j = FindNextOfType(i, FRAME_AUDIO, channel);
            if (j < 0)
                break;
            if (TimeOf(j) - 100 <= t && t < TimeOf(j)) {
                SetAudioCursor(channel, i);
                break;
            }
        }
    }
    return AudioCursor(channel) != -1;
}

// The record in force at a time among the entries that `match`: the last one whose second
// has begun, unless the time lies before the next one. Returns -1 when none has begun.
template <typename Match>
int CInfoFrameIdx::WalkInForce(qint64 time, Match match) const
{
    const int n = int(m_entries.size());
    auto next = [&](int from) {
        for (int i = from + 1; i < n; ++i)
            if (match(m_entries[size_t(i)].header))
                return i;
        return -1;
    };
    int cursor = -1;
    for (int j = next(-1); j >= 0;) {
        const int k = next(j);
        if (k < 0 || time / 1000 < TimeOf(j) / 1000)
            break;
        cursor = j;
        if (time < TimeOf(k))
            break;
        j = k;
    }
    return cursor;
}

int CInfoFrameIdx::SeekToTime(qint64 time, SYSTEMTIME& when)
{
    SetVideoCursor(0, -1);
    SetAudioCursor(0, -1);
    m_gpsCursor = -1;
    m_externalCursor = -1;
    const SYSTEMTIME asked = when;
    bool chosen = false;
    qint64 best = std::numeric_limits<qint64>::max();
    const int channels = std::min(m_channelCount, kChannelSlots);
    for (int c = 0; c < channels; ++c) {
        int e = NextPicture(-1, c);
        if (e < 0)
            continue;
        // The first picture that starts less than a second before the time (or at it), else
        // the first after it, else the last.
        for (;;) {
            const qint64 t = TimeOf(e);
            const int after = NextPicture(e, c);
            if (time < t + 1000 || after < 0) {
                SetVideoCursor(c, e);
                best = std::min(best, t);
                chosen = true;
                break;
            }
            e = after;
        }
    }
    if (chosen)
        when = MsToSystemTime(best);
    for (int c = 0; c < channels; ++c) {
        const int a = WalkInForce(time, [c](const QV_FrameHeader& h) { return h.type == FRAME_AUDIO && h.channel == c; });
        if (a >= 0)
            SetAudioCursor(c, a);
    }
    m_gpsCursor = WalkInForce(time, [](const QV_FrameHeader& h) { return h.type == FRAME_GPS; });
    m_externalCursor = WalkInForce(time, [](const QV_FrameHeader& h) { return h.type == FRAME_EXTERNAL; });
    if (when.wYear == 0)
        when = asked;
    return 1;
}

int CInfoFrameIdx::FindExternalAtTime(qint64 seconds)
{
    const int n = int(m_entries.size());
    auto next = [&](int from) {
        for (int i = from + 1; i < n; ++i)
            if (m_entries[size_t(i)].header.type == FRAME_EXTERNAL)
                return i;
        return -1;
    };
    for (int i = next(-1); i >= 0;) {
        const qint64 s = m_entries[size_t(i)].header.seconds;
        const int k = next(i);
        if (seconds < s)
            break;
        // The last record stands for the rest of the recording.
        if (k < 0 || seconds < qint64(m_entries[size_t(k)].header.seconds)) {
            m_externalCursor = i;
            break;
        }
        m_externalCursor = i;
        i = k;
    }
    return m_externalCursor;
}

// ---------------------------------------------------------------------------------------------
// Payloads

QByteArrayView CInfoFrameIdx::ReadInto(Buffer& buffer, int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return {};
    const QV_FrameHeader& h = m_entries[size_t(index)].header;
    const qint64 offset = h.payloadOffset;
    const qint64 size = h.payloadSize;
    std::shared_lock lock(m_lock);
    if (m_fd < 0 || offset > m_fileSize || size > m_fileSize - offset)
        return {};
    // Grown with room to spare and never shrunk, so steady playback does not allocate.
    if (buffer.capacity < size) {
        buffer.data = std::make_unique<quint8[]>(size_t(size + 10000));
        buffer.capacity = size + 10000;
    }
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, buffer.data.get() + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return {};
        done += got;
    }
    return QByteArrayView(buffer.data.get(), size);
}

bool CInfoFrameIdx::ReadPayloadCopy(int index, QByteArray& out) const
{
    out.clear();
    if (index < 0 || index >= int(m_entries.size()))
        return false;
    const QV_FrameHeader& h = m_entries[size_t(index)].header;
    const qint64 offset = h.payloadOffset;
    const qint64 size = h.payloadSize;
    std::shared_lock lock(m_lock);
    if (m_fd < 0 || offset > m_fileSize || size > m_fileSize - offset)
        return false;
    out.resize(size);
    qint64 done = 0;
    while (done < size) {
        const ssize_t got = ::pread(m_fd, out.data() + done, size_t(size - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            out.clear();
            return false;
        }
        done += got;
    }
    return true;
}

QByteArrayView CInfoFrameIdx::ReadVideoFrame(int index, int channel)
{
    if (!ValidChannel(channel))
        return {};
    if (index < 0)
        index = VideoCursor(channel);
    return ReadInto(m_videoBuffer[size_t(channel)], index);
}

QByteArrayView CInfoFrameIdx::ReadAudioPayload(int channel, int index)
{
    if (!ValidChannel(channel))
        return {};
    if (index < 0)
        index = AudioCursor(channel);
    return ReadInto(m_audioBuffer[size_t(channel)], index);
}

QByteArrayView CInfoFrameIdx::ReadExternalRecord(int index)
{
    if (index < 0)
        index = m_externalCursor;
    return ReadInto(m_externalBuffer, index);
}

int CInfoFrameIdx::ReadAudioFrame(std::uint8_t* buffer, int capacity)
{
    if (!buffer || capacity <= 0)
        return 0;
    const int c = CurrentOptions().audioChannel;
    const int from = ValidChannel(c) ? AudioCursor(c) : -1;
    const int n = FindNextAudio(c, from);
    if (n < 0)
        return 0;
    const QByteArrayView payload = ReadAudioPayload(c, n);
    if (ValidChannel(c))
        SetAudioCursor(c, n);
    if (payload.isNull())
        return 0;
    const int copied = int(std::min<qint64>(payload.size(), capacity));
    std::memcpy(buffer, payload.data(), size_t(copied));
    return copied;
}

QByteArrayView CInfoFrameIdx::CollectAudioFrames(int channel, qint64 time)
{
    m_collect.fill(0);
    m_collected = 0;
    if (m_audioSeekFlag.exchange(0) && !SeekAudio(channel, MsToSystemTime(time)))
        return {};
    const int first = FindNextAudio(channel, AudioCursor(channel));
    if (first < 0)
        return {};
    int appended = 0;
    const int n = int(m_entries.size());
    for (int i = first; i < n && appended < 10; ++i) {
        const QV_FrameHeader& h = m_entries[size_t(i)].header;
        if (h.type != FRAME_AUDIO || h.channel != channel)
            continue;
        if (m_collected > kAudioCollectSize - 1)
            break;
        const QByteArrayView payload = ReadAudioPayload(channel, i);
        // A block that cannot be read, or that would not fit whole, ends the gathering.
        if (payload.isNull() || payload.size() > kAudioCollectSize - m_collected)
            break;
        std::memcpy(m_collect.data() + m_collected, payload.data(), size_t(payload.size()));
        m_collected += int(payload.size());
        ++appended;
        SetAudioCursor(channel, i);
    }
    if (appended == 0)
        return {};
    return QByteArrayView(m_collect.data(), kAudioCollectSize);
}
