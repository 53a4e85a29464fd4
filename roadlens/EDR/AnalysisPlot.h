#pragma once
// Which of the analysis graphs' four plots a graph window and its grid show: the day graph's
// whole hours or the zoom graph's minutes around the cursor, each with speed and RPM or with the
// G-sensor axes.

struct AnalysisPlot {
    enum Span : unsigned char { Day, Zoom };
    enum Values : unsigned char { Speed, GSensor };
    Span span;
    Values values;
    const char* name; // the window's object name; its grid's adds "Grid"
};

inline constexpr AnalysisPlot kDaySpeedPlot{AnalysisPlot::Day, AnalysisPlot::Speed, "WndGraphSpeed"};
inline constexpr AnalysisPlot kDayGSensorPlot{AnalysisPlot::Day, AnalysisPlot::GSensor, "WndGraphGSensor"};
inline constexpr AnalysisPlot kZoomSpeedPlot{AnalysisPlot::Zoom, AnalysisPlot::Speed, "WndZoomGraphSpeed"};
inline constexpr AnalysisPlot kZoomGSensorPlot{AnalysisPlot::Zoom, AnalysisPlot::GSensor, "WndZoomGraphGSensor"};
