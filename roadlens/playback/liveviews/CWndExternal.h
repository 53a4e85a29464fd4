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

    // The face of the lines: the program's 16-pixel bold font.
    static QFont LineFont();
    // The lines at their places for a face of `metrics`: each at its row of the layout or, where
    // the face is taller than the layout's 15-pixel steps, just below the line before it.
    static QList<TachoLine> PlaceLines(QList<TachoLine> lines, const QFontMetrics& metrics);
    // The height that shows the longer layout (record A) whole.
    static int LinesHeight();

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
