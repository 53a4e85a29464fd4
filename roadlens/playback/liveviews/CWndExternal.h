#pragma once
// Paints the external device's (tachograph's) record of the current second, one labelled
// value per line, in the layout its device type names: 3 record A, 4 record B, else nothing.

#include "roadlens/map/LiveViewTexts.h"
#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"

#include <QFont>
#include <QWidget>

class QFontMetrics;

class CWndExternal : public QWidget {
    Q_OBJECT
public:
    explicit CWndExternal(QWidget* parent = nullptr);

    // The record of the current second: its device type and payload (32 bytes, or 40 for type
    // 4; shorter payloads leave the rest zero). Returns false for a payload that does not fit.
    bool SetRecord(int deviceType, QByteArrayView payload);
    // No external record: nothing but the background.
    void ClearRecord();

    // The face of the lines: the program's bold font, 16 pixels high unless given.
    static QFont LineFont(int pixelHeight = kLinePixels);
    // The lines at their places for a face of `metrics`: each at its row of the layout (scaled to
    // a smaller face) or, where the face is taller than the rows' steps, just below the line before.
    static QList<TachoLine> PlaceLines(QList<TachoLine> lines, const QFontMetrics& metrics,
                                       int pixelHeight = kLinePixels);
    // The lines as drawn into a painter of `client` size: in the 16-pixel face where they fit, else
    // in the largest smaller face, down to 10 pixels, that holds them whole. A window left small
    // beside the main window stays readable instead of cutting its lines.
    struct FittedLines {
        QFont font;
        QList<TachoLine> lines;
    };
    static FittedLines FitLines(const QList<TachoLine>& lines, const QSize& client);
    // The room the lines take at their places in a face of `metrics`, margins included.
    static QSize LinesExtent(const QList<TachoLine>& placed, const QFontMetrics& metrics);
    // The height that shows the longer layout (record A) whole in the 16-pixel face.
    static int LinesHeight();
    // The smallest client that shows the longer layout with its widest values whole.
    static QSize LeastSize();

    static constexpr int kLinePixels = 16;
    static constexpr int kLeastLinePixels = 10;

    int DeviceType() const { return m_deviceType; }
    const QV_TachoRecordA& RecordA() const { return m_recordA; }
    const QV_TachoRecordB& RecordB() const { return m_recordB; }

protected:
    void paintEvent(QPaintEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    int m_deviceType = 0;
    QV_TachoRecordA m_recordA;
    QV_TachoRecordB m_recordB;
};
