#pragma once
// The route map's 20-pixel strip: GPS state, speed, metre value and position of the driving-log
// second under the day graph's cursor. The day graph hands it each cursor record (interface
// thread); it centres the map view there when the view is ready and the position is known.

#include "DB_DRV_FrameInfo.h"
#include "IGraphCursorSink.h"

#include <QWidget>

class IMapView;
class QPainter;

class CWndEDRMapInfo : public QWidget, public IGraphCursorSink {
    Q_OBJECT
public:
    explicit CWndEDRMapInfo(QWidget* parent = nullptr);

    // The map view to centre; null for none. Not owned.
    void SetMapView(IMapView* view) { m_map = view; }

    // With a record: the strip shows it. Without: the last record stays, shown as "GPS Off".
    void SetFrame(const DB_DRV_FrameInfo* record);
    const DB_DRV_FrameInfo& Record() const { return m_record; }

    void DrawInfo(QPainter& painter);

    // IGraphCursorSink.
    bool IsShown() const override { return isVisible(); }
    void ShowCursorRecord(const DB_DRV_FrameInfo* record) override { SetFrame(record); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    DB_DRV_FrameInfo m_record;
    IMapView* m_map = nullptr;
};
