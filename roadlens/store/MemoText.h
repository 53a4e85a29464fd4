#pragma once
// The memo stored beside a backed-up recording: a title line and the memo lines under it, in
// a text file written as UTF-16LE with a byte-order mark and CR LF line ends.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct MemoText {
    QString title;
    QStringList lines;  // the memo under the title; a final line end ends the last line

    bool operator==(const MemoText&) const = default;
};

// Reads the file's bytes: the byte-order mark chooses UTF-16LE, UTF-16BE or UTF-8 (none means
// UTF-16LE, as the writer writes); lines end at LF with or without CR before it; the text
// ends at its first NUL. A file under 2 bytes is empty.
MemoText ParseMemoFile(const QByteArray& bytes);

// Far more than a memo box shows; a larger file is read only this far.
constexpr qint64 kMaxMemoBytes = 64 * 1024;

// The memo of a file, read up to kMaxMemoBytes; none when the file cannot be opened.
std::optional<MemoText> ReadMemoFile(const QString& path);

// Rows shown under the title: at most six, each line starting a new row; a line wider than
// `fit` lets through continues on the next rows. `fit` returns the longest leading part of a
// text that fits the row.
QStringList MemoRows(const QStringList& lines, const std::function<QString(const QString&)>& fit);

constexpr int kMemoRows = 6;
constexpr int kMemoRowPitch = 15;
