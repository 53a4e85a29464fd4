/*
 * Loads a listed recording into a frame index and puts its cursors on a time, or on a picture
 * found earlier. Both loaders load again only when asked to, or when the index is empty or holds
 * another path. They then seek through SeekAndClear, which clears pane 0 when channel 0 has no
 * picture at that point. The picture loader falls back to the time loader whenever the place does
 * not match.
 */
#include "RecordingLookup.h"

#include "CInfoFrameIdx.h"
#include "IFrameIndexHost.h"
#include "IRecordingLists.h"
#include "PicturePlace.h"
#include "common/core/PathUtils.h"
#include "common/core/TimeBase.h"

namespace {

bool Covers(const CInfoFrameIdx& index, qint64 time)
{
    // The check works in whole seconds: 10999 ms falls within a recording that ends at 10000 ms.
    return index.StartTime() / 1000 <= time / 1000 && time / 1000 <= index.EndTime() / 1000;
}

int SeekAndClear(CInfoFrameIdx& index, qint64 time, SYSTEMTIME& when)
{
    index.SeekToTime(time, when);
    if (index.VideoCursor(0) == -1)
        if (IFrameIndexHost* host = index.Host())
            host->ClearPanePicture(0);
    return 1;
}

} // namespace

int LoadListRecordingAtTime(CInfoFrameIdx& index, SYSTEMTIME& when, const QString& path, int reload,
                            const FrameIndexOptions& options)
{
    // A time that does not convert counts as 0, which later opens the recording at its first
    // second.
    qint64 time = SystemTimeToMs(when).value_or(0);
    // Another recording in the index is never searched for this one's time.
    const bool loaded = time > 0 && !reload && index.Count() > 0 && index.GetFilePath() == path;
    if (loaded && Covers(index, time))
        return SeekAndClear(index, time, when);
    // A time the loaded recording does not hold is judged on it as it stands: loading it again
    // would only move its cursors off the picture that is shown.
    if (!loaded) {
        index.Reset();
        if (!index.LoadIndex(path, 1, 0, options))
            return 0;
    }
    const qint64 start = index.StartTime();
    if (time < 1)
        time = start / 1000 * 1000;
    if (time <= start) {
        // With a start of 5250 ms, a time of 3000 becomes 5999, and `when` is moved to that time.
        time = start / 1000 * 1000 + 999; // the last millisecond of the first second
        when = MsToSystemTime(time);
    }
    if (!Covers(index, time))
        return 0;
    return SeekAndClear(index, time, when);
}

int LoadListRecordingAtPicture(CInfoFrameIdx& index, SYSTEMTIME& when, const QString& path, int reload,
                               const FrameIndexOptions& options, const PicturePlace& place)
{
    if (!place.IsSet() || place.path != path)
        return LoadListRecordingAtTime(index, when, path, reload, options);
    if (reload || index.Count() == 0 || index.GetFilePath() != path) {
        index.Reset();
        if (!index.LoadIndex(path, 1, 0, options))
            return 0;
    }
    const int picture = index.FindPicture(place);
    if (picture < 0)
        return LoadListRecordingAtTime(index, when, path, 0, options);
    index.SeekToPicture(index.PictureSecondBefore(picture), when);
    return 1;
}

QStringList FindFollowingRecordingFiles(const IRecordingLists* lists, const QString& path)
{
    if (!lists || lists->SourceMode() != 2)
        return {};
    const QStringList list = lists->List(lists->ShownList());
    const qsizetype i = list.indexOf(path);
    // For the last entry in the list, mid(i + 1) is empty.
    return i >= 0 ? list.mid(i + 1) : QStringList();
}

QString GetRecordingStartText(const QString& path)
{
    // Takes a 15-character slice starting at index 11 of the title; mid returns fewer characters,
    // or none, when the title is shorter.
    return FindLastFileTitle(path).mid(11, 15);
}
