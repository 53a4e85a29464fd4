#pragma once
// Diagnostic trace lines for a developer's log viewer. The program keeps no log file: each
// message goes as one datagram to a viewer listening on a Unix-domain datagram socket in the
// private runtime folder (tools/tracereader is one). Without a listener the message goes
// nowhere. With ROADLENS_TRACE_STDERR set (to anything but 0) each message is also written to
// standard error as one line. Callers trace only rare events and errors.
//
// Datagram (little-endian, kTraceRecordSize bytes; texts UTF-16, zero-terminated within
// their field, every byte after a terminator zero):
//   0     4     level (signed 32-bit)
//   4     2048  application name
//   2052  2048  location "<line> line in <file>"
//   4100  4096  message text
//   8196  4096  category (empty when none)

#include "LogLocation.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>

constexpr int kTraceRecordSize = 12292;
constexpr int kTraceMessageMaxChars = 1024;  // a longer message is cut
constexpr int kTraceFileMaxChars = 511;      // of the file name inside the location text
constexpr char kTraceStderrVariable[] = "ROADLENS_TRACE_STDERR";

// Path of the viewer's socket: "tracelog.sock" in the private runtime folder; empty when
// there is no such folder.
QString TraceLogSocketPath();

// One record as a line: "<time> <program> <file>:<line>: <message>", with "(level N)" and
// "[category]" before the message when they are set. Empty for a datagram of the wrong size.
QString TraceRecordLine(const QByteArray& record, const QDateTime& at);

// Formats the message (printf rules, %s takes UTF-8) and hands it to the viewer. Never
// blocks: when the viewer is missing or its queue is full the message is dropped.
// Returns 1 when the viewer took the record, 0 otherwise (standard error does not count).
// Safe from any thread.
int TraceLog(const LogLocation& location, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
