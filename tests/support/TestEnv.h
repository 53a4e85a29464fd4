#pragma once
#include <QString>
#include <QTemporaryDir>

#include "QtPrinters.h"

namespace testenv {

// Points HOME and the XDG folders at a fresh private folder, so a test never reads or
// writes the user's own settings. Call before any QCoreApplication exists.
void IsolateHome();

// Folder where tests keep screenshots and other artefacts for a person to look at.
QString ArtifactsFolder();

// A scratch folder removed at the end of the test.
class ScratchDir {
public:
    ScratchDir();
    QString Path() const { return m_dir.path(); }
    QString File(const QString& name) const { return m_dir.filePath(name); }
private:
    QTemporaryDir m_dir;
};

// Whole file as bytes; an empty array when it cannot be read.
QByteArray ReadAll(const QString& path);
bool WriteAll(const QString& path, const QByteArray& bytes);

// The trace lines the process writes while it lives (through the trace's copy to standard
// error, which it turns on for that time). One at a time.
class TraceCapture {
public:
    TraceCapture();
    ~TraceCapture();
    TraceCapture(const TraceCapture&) = delete;
    TraceCapture& operator=(const TraceCapture&) = delete;
    // What was traced so far; ends the capture.
    QString Text();

private:
    QByteArray m_old;
    bool m_had = false;
    bool m_capturing = true;
    QString m_text;
};

} // namespace testenv
