#pragma once
// Paints the external device's (tachograph's) record of the current second, one labelled
// value per line, in the layout its device type names: 3 record A, 4 record B, else nothing.

#include "roadlens/store/QV_TachoRecordA.h"
#include "roadlens/store/QV_TachoRecordB.h"

#include <QWidget>

class CWndExternal : public QWidget {
    Q_OBJECT
public:
    explicit CWndExternal(QWidget* parent = nullptr);

    // The record of the current second: its device type and payload (32 bytes, or 40 for type
    // 4; shorter payloads leave the rest zero). Returns false for a payload that does not fit.
    bool SetRecord(int deviceType, QByteArrayView payload);
    // No external record: nothing but the background.
    void ClearRecord();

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
