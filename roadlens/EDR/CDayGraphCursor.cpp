/*
 * Moves the day graph cursor by pixel or by second. Each move writes the cursor offset and time
 * into the shared CEDAData, then HandOff finds the record at that time and shows it in the zoom
 * graph, when it is shown, and in the map sink. Offsets are counted in seconds from the start of
 * the first record's hour.
 */
#include "CDayGraphCursor.h"

#include "CEDAData.h"
#include "DayGraphAxis.h"
#include "IGraphCursorSink.h"
#include "common/core/TimeBase.h"

#include <algorithm>

qint64 CDayGraphCursor::SpanStart() const { return HourStartSeconds(m_data->Summary().FirstTime); }

bool CDayGraphCursor::Place(int pixel, int gridWidth)
{
    if (!m_data->IsLoaded())
        return false;
    // A pixel that maps to no offset, such as on a grid of no width, leaves the cursor as it was.
    const std::optional<qint32> offset = CursorOffsetForPixel(m_data->HoursShown(), pixel, gridWidth);
    if (!offset)
        return false;
    m_pixel = pixel;
    m_data->SetCursorOffset(*offset);
    m_data->SetCursorTime(MsToSystemTime((SpanStart() + *offset) * 1000));
    HandOff();
    // The second is read back from the time just set, so second steps continue from it; a time
    // that cannot be converted gives 0.
    m_time = SystemTimeToTime(m_data->CursorTime()).value_or(0);
    return true;
}

bool CDayGraphCursor::NextSecond()
{
    // The bound is tested before the step, so the cursor stops on the last record's second.
    return m_time < SystemTimeToTime(m_data->Summary().LastTime).value_or(0) && StepSecond(false);
}

bool CDayGraphCursor::PrevSecond()
{
    return m_time > SystemTimeToTime(m_data->Summary().FirstTime).value_or(0) && StepSecond(true);
}

bool CDayGraphCursor::StepSecond(bool backwards)
{
    if (!m_data->IsLoaded())
        return false;
    const int step = backwards ? -1 : 1;
    m_data->SetCursorOffset(m_data->CursorOffset() + step);
    m_time += step;
    m_data->SetCursorTime(MsToSystemTime(m_time * 1000));
    HandOff();
    return true;
}

bool CDayGraphCursor::NextPixel(int gridWidth)
{
    // The pixel may reach gridWidth itself, the right edge.
    if (m_pixel >= gridWidth)
        return false;
    ++m_pixel;
    return Place(m_pixel, gridWidth);
}

bool CDayGraphCursor::PrevPixel(int gridWidth)
{
    if (m_pixel <= 0)
        return false;
    --m_pixel;
    return Place(m_pixel, gridWidth);
}

void CDayGraphCursor::Reset(int gridWidth)
{
    m_pixel = 0;
    if (m_data->IsEmpty()) {
        m_time = 0;
        return;
    }
    const qint64 start = SpanStart();
    m_time = SystemTimeToTime(m_data->Summary().FirstTime).value_or(start);
    const qint64 offset = m_time - start;
    // At least one hour, so the division below never divides by zero. Example: first record at
    // 10:15:00 gives an offset of 900 from 10:00; with 2 hours shown the span is 7200, and on
    // grids 720 wide the pixel is 900*720/7200 = 90.
    const qint64 span = qint64(std::max(m_data->HoursShown(), 1)) * 3600;
    if (gridWidth > 0)
        m_pixel = qint32(std::clamp<qint64>(offset * gridWidth / span, 0, gridWidth));
    m_data->SetCursorOffset(offset);
    m_data->SetCursorTime(MsToSystemTime(m_time * 1000));
    HandOff();
}

void CDayGraphCursor::HandOff()
{
    // A cursor time that cannot be converted is looked up as -1.
    const DB_DRV_FrameInfo* record = m_data->FindFrameByTime(SystemTimeToTime(m_data->CursorTime()).value_or(-1));
    if (m_zoom && m_zoom->IsShown())
        m_zoom->ShowCursorRecord(record);
    if (m_map)
        m_map->ShowCursorRecord(record);
}
