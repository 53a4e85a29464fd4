#pragma once
// The map window's 20-pixel GPS strip: fix state, speed, heading, altitude, time and position
// of the current record.

#include "roadlens/store/QV_FrameIdx.h"

#include <QWidget>

class CWndMapInfo : public QWidget {
    Q_OBJECT
public:
    explicit CWndMapInfo(QWidget* parent = nullptr);

    void SetRecord(const QV_FrameIdx& record) { m_record = record; }
    const QV_FrameIdx& Record() const { return m_record; }
    void ClearRecord() { m_record = {}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QV_FrameIdx m_record;
};
