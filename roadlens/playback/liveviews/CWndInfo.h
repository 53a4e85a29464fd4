#pragma once
// The G-sensor window's 86-pixel top strip: the legend and switchboard of the graph. Its 18
// check boxes choose the traces and event rows; its value boxes show the current sample's
// numbers once DrawValues is called, which also empties them.

#include "LiveViewLayout.h"
#include "roadlens/map/LiveViewTexts.h"
#include "SensorGraph.h"

#include <QWidget>
#include <array>

class CInfoSetting;
class QCheckBox;

class CWndInfo : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHeight = SensorStripLayout::kHeight;

    explicit CWndInfo(QWidget* parent = nullptr);

    // What the strip writes with these settings: box labels, titles, unit, longest time.
    static SensorStripLabels Labels(const CInfoSetting& settings);
    // Lays the strip out again for its texts as they stand now (the boxes follow) and repaints.
    void Relayout();

    SensorBoxes Boxes() const;
    // Ticks every box that `boxes` holds; never unticks.
    void TickBoxes(const SensorBoxes& boxes);
    QCheckBox* Box(int index) const { return m_boxes[index]; }

    // The numbers for the next DrawValues; `time` shows always.
    void SetValueTexts(const SensorValueTexts& values, const QString& time);
    // Shows the texts set since the last call in the boxes that are ticked, blanks the rest
    // and empties the texts.
    void DrawValues();
    // What the value boxes show now: X, Y, Z, GPS, pulse, RPM, time.
    std::array<QString, 7> ShownValues() const { return m_shown; }

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;

private:
    SensorStripLayout Layout() const;

    std::array<QCheckBox*, kSensorBoxCount> m_boxes{};
    std::array<QString, 7> m_pending;
    std::array<QString, 7> m_shown;
};
