#pragma once
// Finding recordings through the recording lists: loading the listed recording that holds a
// time, the recordings after a given one in the list shown, and a recording's start text.

#include "common/core/WinTypes.h"

#include <QString>
#include <QStringList>

class CInfoFrameIdx;
struct FrameIndexOptions;
class IRecordingLists;
struct PicturePlace;

// Makes `index` hold the recording at `path` with its cursors at the time `when` (local):
// a time within the loaded recording (whole seconds) only seeks, unless `reload` is set or the
// index holds another recording; otherwise the recording is loaded for playback. An all-zero
// time, or one before the first picture, opens the recording at its first second. `when`
// receives the time of the picture chosen; a channel without one has its pane cleared through
// the index's host. `options` go to the load. 1 when the recording covers the time, else 0
// (the index's Error() is set when the load itself failed). A time after the loaded recording
// (without `reload`) gives 0 and leaves the index and its cursors as they were.
int LoadListRecordingAtTime(CInfoFrameIdx& index, SYSTEMTIME& when, const QString& path, int reload,
                            const FrameIndexOptions& options);

// LoadListRecordingAtTime for a picture found before (an event search's hit): when the
// recording at `path` holds the picture `place`, the cursors go onto the picture a jump to it
// shows first (CInfoFrameIdx::PictureSecondBefore), counted in the recording's order, whatever
// other picture bears the same time; `when` receives its time. Otherwise as
// LoadListRecordingAtTime at `when`.
int LoadListRecordingAtPicture(CInfoFrameIdx& index, SYSTEMTIME& when, const QString& path, int reload,
                               const FrameIndexOptions& options, const PicturePlace& place);

// Every recording after `path` in the list shown, in its order, while recordings are opened
// from the lists (source mode 2); empty when the path is the last of that list, is not in it,
// or no lists are in use. The first entry equal to the path (whole text) counts.
QStringList FindFollowingRecordingFiles(const IRecordingLists* lists, const QString& path);

// "YYYYMMDD_HHMMSS": characters 11 to 25 of the title of the file the path names; empty when
// there is no such file.
QString GetRecordingStartText(const QString& path);
