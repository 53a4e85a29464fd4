#pragma once
// Which of the analysis graphs' four plots a graph window and its grid show: the day graph's
// whole hours or the zoom graph's minutes around the cursor, each with speed and RPM or with the
// G-sensor axes.

struct GraphPlot {
    enum Span : unsigned char { Day, Zoom };
    enum Values : unsigned char { Speed, GSensor };
    Span span;
    Values values;
    const char* name; // the window's object name; its grid's adds "Grid"
};

inline constexpr GraphPlot kDaySpeedPlot{GraphPlot::Day, GraphPlot::Speed, "WndGraphSpeed"};
inline constexpr GraphPlot kDayGSensorPlot{GraphPlot::Day, GraphPlot::GSensor, "WndGraphGSensor"};
inline constexpr GraphPlot kZoomSpeedPlot{GraphPlot::Zoom, GraphPlot::Speed, "WndZoomGraphSpeed"};
inline constexpr GraphPlot kZoomGSensorPlot{GraphPlot::Zoom, GraphPlot::GSensor, "WndZoomGraphGSensor"};
