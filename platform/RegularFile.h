#pragma once
// Opening files the program reads from a card or a folder only when they are regular files.
// A named pipe, device or socket under a recording's name would block an ordinary open (or a
// read) for ever; here the open never blocks and anything but a regular file is refused with
// the file named.
//
// Every file either program reads on a user's or a card's behalf goes through here. Which call:
//   recordings, indexes, hour tables, the skin package  OpenRegularFile (QFile form); every size
//       and offset read from the file is bounded by the file's length;
//   small files read whole (backup memos, identity files, version files, driving logs,
//       judgement files)  OpenRegularFile, then one read of at most the bound of that kind
//       (a memo 64 KB, an identity line a few hundred bytes); never readAll();
//   INI files (settings, card configuration, masks, language files)  the profile engine
//       (PrivateProfile.h), which opens the same way and reads a file above 1 MB as missing;
//   the source of a copy (a backup set's export)  OpenRegularFile, then copy to end of file;
//   listings  IsRegularFile to pass over links to pipes and devices before an entry is shown;
//       the open that follows checks again, since the name may change in between.
// A file that is not a regular file is skipped in a listing, and otherwise refused with the
// error text these calls give, which names it.

#include <QFile>
#include <QString>
#include <optional>

namespace platform {

// Opens `path` read-only with O_NONBLOCK, checks with fstat that it is a regular file, then
// makes the descriptor blocking again. The descriptor (close-on-exec), or -1 with `error` (may
// be null) naming the file and the reason, and errno the system's error (0 for a file that is
// not a regular file), so that a caller tells "not there" from "could not be opened". `size`
// (may be null) receives the length fstat gave.
int OpenRegularFile(const QString& path, QString* error, qint64* size = nullptr);

// Reads exactly `size` bytes at `offset` of an open descriptor (pread, retried on EINTR), for
// readers that go by the descriptor alone: no seek, no buffer of its own. False when the bytes
// could not all be read; errno then says why, 0 when the file ended first (ReadFailureText).
bool ReadFully(int fd, qint64 offset, void* out, qint64 size);
// The reason of a failed ReadFully, from the errno it left.
QString ReadFailureText(int savedErrno);

// Reads from the descriptor's position until `into` is full, the file ends or a read fails
// (retried on EINTR); the bytes read, and in `error` the errno of a read that failed (0 when the
// file ended or `into` is full).
qsizetype ReadUntilFull(int fd, QByteArray& into, int* error);

// The same, handed to `file` (which then owns and closes the descriptor) opened with `mode`
// (read-only modes; Unbuffered allowed). False with `error` set otherwise. The QFile opened
// on a descriptor keeps no file name: callers keep `path` themselves.
bool OpenRegularFile(QFile& file, const QString& path, QString* error,
                     QIODevice::OpenMode mode = QIODevice::ReadOnly);

// The whole content of the regular file `path` when it holds at most `maxBytes`; nothing, with
// `error` (may be null) naming the file and the reason, when it cannot be opened, is not a
// regular file, is larger or cannot be read to its end. For small files read whole (the
// configuration tool's companions, setting.ini before a rewrite, a picture to copy).
std::optional<QByteArray> ReadRegularFile(const QString& path, qint64 maxBytes, QString* error = nullptr);

// True when `path` names a regular file (symbolic links followed).
bool IsRegularFile(const QString& path);

} // namespace platform
