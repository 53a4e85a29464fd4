#pragma once
// The day graph's cursor: its pixel on the grids and the second under it, kept in step with the
// analysis data's cursor offset and cursor time. A click or a pixel step places it by pixel; the
// one-second steps move offset and time together within the loaded records and leave the pixel.
//
// Runs on the user-interface thread. The methods that move the cursor return true when they
// did; the window then repaints the graphs and the status strip.

#include "common/core/WinTypes.h"

#include <QtGlobal>

class CEDAData;
class IGraphCursorSink;

class CDayGraphCursor {
public:
    // `data` outlives the cursor; the sinks may be null and are not owned.
    explicit CDayGraphCursor(CEDAData* data) : m_data(data) {}
    void SetSinks(IGraphCursorSink* zoom, IGraphCursorSink* map) { m_zoom = zoom, m_map = map; }

    int Pixel() const { return m_pixel; }
    void SetPixel(int pixel) { m_pixel = pixel; }
    qint64 Time() const { return m_time; }

    // Places the cursor at a pixel of grids `gridWidth` wide. Nothing happens before a load or
    // on a grid of no width.
    bool Place(int pixel, int gridWidth);
    // One second on or back, within the first and last record's seconds.
    bool NextSecond();
    bool PrevSecond();
    bool StepSecond(bool backwards);
    // One pixel on (while the pixel is left of `gridWidth`) or back (while above 0), then placed.
    bool NextPixel(int gridWidth);
    bool PrevPixel(int gridWidth);
    // After a load: the cursor on the first record, so the status strip, the zoom graph and the
    // map strip show that moment rather than time zero; the pixel is the first record's column
    // on grids `gridWidth` wide (0 without a width). With no records: pixel 0, time 0.
    void Reset(int gridWidth);

private:
    qint64 SpanStart() const;
    void HandOff();

    CEDAData* m_data;
    IGraphCursorSink* m_zoom = nullptr;
    IGraphCursorSink* m_map = nullptr;
    qint32 m_pixel = 0;
    qint64 m_time = 0; // seconds since 1970, the program's time base
};
