#pragma once
// The dark information strip of the search panel: the recording's vehicle and driver
// identification, the engine speed, the vehicle speed with its unit, four signal lamps and
// four labelled alarm-input boxes, all for the frame being played.
//
// The owner writes the members below directly. The local search manager copies each new frame
// record into `frame` and then sends WM_USER_INFO_UPDATE, which repaints the bar; the search
// panel zeroes `frame` when the recording source changes. Units, speed source and the input
// titles come from the settings object (CInfoSetting::Current()).

#include "InfobarValues.h"
#include "platform/MessageWindow.h"

#include <QFont>
#include <QImage>
#include <QWidget>
#include <array>

class CQVInfobar : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    explicit CQVInfobar(QWidget* parent = nullptr);
    ~CQVInfobar() override;

    // The shared fonts: identification ("HCR Dotum" 16 px), values (the status face, 16 px),
    // input titles ("HCR Dotum" 13 px bold).
    void SetFonts(const QFont& id, const QFont& values, const QFont& titles);

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    QString vehicleText;
    QString driverText;
    FrameRecordBytes frame{};  // all zero: no frame
    QString notice;            // a line about the recording after the values; empty: none

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::array<QImage, 4> m_lamps;  // signal inputs 1..4; frame 0 off, frame 1 lit
    QImage m_inputBox;              // frame 0 off, frame 1 lit
    QFont m_idFont;
    QFont m_valueFont;
    QFont m_titleFont;
};
