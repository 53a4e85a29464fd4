#pragma once
// How a failure box of either program says what went wrong below its message: the file or
// folder concerned and the system's words for why ("/media/card/x.mp4: Read-only file system").
// The message says what became of the user's files; the lines below it say why.

#include <QString>

// The system's words for an errno value, in the system's language.
QString SystemWords(int error);

// "<path>: <words>" with the path as the user's system writes it; the path alone without words,
// the words alone without a path.
QString FailureLine(const QString& path, const QString& words);

// The message with `detail` on the line below it; the message alone without detail.
QString WithDetail(const QString& message, const QString& detail);
