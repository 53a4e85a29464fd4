/*
 * Paints the G-sensor strip. Its check boxes are placed by LayOutSensorStrip from labels built
 * from the current settings, and every layout is worked out again from those settings. The event
 * boxes come first and the trace boxes follow from kEventBoxCount on. SetValueTexts only stages
 * texts in m_pending. DrawValues moves them into m_shown, blanking traces whose box is unticked,
 * and paintEvent draws m_shown.
 */
#include "CWndInfo.h"

#include "roadlens/map/LiveViewSupport.h"
#include "common/core/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCheckBox>
#include <QPainter>

namespace {

const QColor kBackground(100, 100, 110);
const QColor kOuterFrame(70, 70, 80);
const QColor kValueFrame(186, 186, 196);
const QColor kLight(150, 150, 160);
const QColor kDark(70, 70, 80);

// The value boxes' texts in trace order X, Y, Z, GPS, pulse, RPM, right-aligned this far
// inside their frames.
constexpr int kValueInset = 8;

// Boxes 0 to 3 use signal titles 0 to 3, boxes 4 to 7 use signal titles 5 to 8 (title 4 is
// skipped), and boxes 8 to 11 use alarm inputs 0 to 3. Example: box 6 gives signalTitles[7].
QString BoxLabel(const CInfoSetting& s, int box)
{
    if (box < 4)
        return s.signalTitles[box];
    if (box < 8)
        return s.signalTitles[5 + box - 4];
    if (box < 12)
        return s.alarmInTitles[box - 8];
    // Boxes from kEventBoxCount on name the traces in trace order.
    switch (box - kEventBoxCount) {
    case kTraceX: return QStringLiteral("X");
    case kTraceY: return QStringLiteral("Y");
    case kTraceZ: return QStringLiteral("Z");
    case kTraceGps: return QStringLiteral("GPS");
    case kTracePulse: return GetLangString("GUI", "PULSE", "PULSE");
    default: return QStringLiteral("RPM");
    }
}

// `at` is the top-left of the text, or its top-right when `right` is set; the ascent moves it from
// the baseline to the top.
void TextAt(QPainter& p, QPoint at, const QString& text, bool right = false)
{
    const QFontMetrics fm = p.fontMetrics();
    const int x = right ? at.x() - fm.horizontalAdvance(text) : at.x();
    p.drawText(QPoint(x, at.y() + fm.ascent()), text);
}

QFont TitleFont() { return LiveViewFont(14, false); }
QFont LabelFont() { return LiveViewFont(12, false); }

} // namespace

CWndInfo::CWndInfo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < kSensorBoxCount; ++i) {
        auto* box = new QCheckBox(this);
        box->resize(SensorStripLayout::kBoxSize, SensorStripLayout::kBoxSize);
        box->setFocusPolicy(Qt::TabFocus);
        box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 11px; height: 11px; }"));
        // qOverload picks update() without arguments; a toggle only repaints and does not change
        // the shown texts.
        connect(box, &QCheckBox::toggled, this, qOverload<>(&QWidget::update));
        m_boxes[i] = box;
    }
}

SensorStripLabels CWndInfo::Labels(const CInfoSetting& settings)
{
    SensorStripLabels l;
    for (int i = 0; i < kSensorBoxCount; ++i)
        l.boxes[size_t(i)] = BoxLabel(settings, i);
    l.gsensor = GetLangString("GUI", "GSENSOR", "GSENSOR");
    l.speed = GetLangString("GUI", "SPEED", "SPEED");
    l.event = GetLangString("GUI", "EVENT", "EVENT");
    l.alarm = GetLangString("GUI", "ALARM", "ALARM");
    l.signal = GetLangString("GUI", "SIGNAL", "SIGNAL");
    l.rpm = QStringLiteral("RPM");
    l.unit = settings.useMile ? GetLangString("GUI", "MPH", "MPH") : GetLangString("GUI", "KMPH", "KMPH");
    // The longest time text, used for measuring its width.
    l.time = QStringLiteral("00:00:00.00");
    return l;
}

SensorStripLayout CWndInfo::Layout() const
{
    // Labels are read from the current settings each time, so a change of language or unit shows
    // at the next layout or paint.
    return LayOutSensorStrip(width(), Labels(LiveViewSettings()), TitleFont(), LabelFont());
}

void CWndInfo::Relayout()
{
    const SensorStripLayout layout = Layout();
    for (int i = 0; i < kSensorBoxCount; ++i) {
        QWidget* box = m_boxes[size_t(i)];
        box->move(layout.boxes[size_t(i)]);
        // A box the window is too narrow for goes with its label, not cut at the edge.
        box->setVisible(layout.boxes[size_t(i)].x() + box->width() <= width());
    }
    update();
}

void CWndInfo::resizeEvent(QResizeEvent*)
{
    Relayout();
}

SensorBoxes CWndInfo::Boxes() const
{
    SensorBoxes boxes{};
    for (int i = 0; i < kSensorBoxCount; ++i)
        boxes[i] = m_boxes[i]->isChecked();
    return boxes;
}

void CWndInfo::TickBoxes(const SensorBoxes& boxes)
{
    for (int i = 0; i < kSensorBoxCount; ++i)
        if (boxes[i])
            m_boxes[i]->setChecked(true);
}

void CWndInfo::SetValueTexts(const SensorValueTexts& v, const QString& time)
{
    // Kept in the order X, Y, Z, GPS, pulse, RPM, time, which is the order DrawValues and the
    // value frames use.
    m_pending = {v.x, v.y, v.z, v.gpsSpeed, v.pulseSpeed, v.rpm, time};
}

void CWndInfo::DrawValues()
{
    const SensorBoxes boxes = Boxes();
    for (int i = 0; i < kTraceCount; ++i)
        m_shown[i] = boxes[kEventBoxCount + i] ? m_pending[i] : QString();
    m_shown[6] = m_pending[6];
    // Empties the staged texts, so a second call with no new texts blanks every box, time
    // included.
    m_pending = {};
    update();
}

void CWndInfo::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    const int w = width(), h = height();
    p.setPen(kOuterFrame);
    // The bevel lines and the column dividers at x 1, 289/290 and 519/520 are fixed and do not
    // follow the width.
    p.drawRect(0, 0, w - 1, h - 1);
    p.setPen(kLight);
    p.drawLine(0, 1, w, 1);
    p.drawLine(0, h / 2, w, h / 2);
    for (int x : {1, 290, 520})
        p.drawLine(x, 0, x, h);
    p.setPen(kDark);
    p.drawLine(0, h / 2 + 1, w, h / 2 + 1);
    for (int x : {289, 519})
        p.drawLine(x, 0, x, h);

    const SensorStripLayout layout = Layout();
    const QFont labelFont = LabelFont();
    p.setPen(QColor(105, 210, 255));
    DrawPlacedTexts(p, layout.titles, TitleFont(), TitleFont());
    p.setPen(Qt::white);
    DrawPlacedTexts(p, layout.labels, labelFont, NarrowFont(labelFont));
    p.setFont(labelFont);
    for (int i = 0; i < kTraceCount; ++i) {
        const QRect& frame = layout.valueFrames[size_t(i)];
        p.setPen(kValueFrame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(frame);
        p.setPen(Qt::white);
        // Each value ends 8 pixels inside its frame's right edge and starts 2 pixels below its
        // top.
        TextAt(p, QPoint(frame.right() - kValueInset, frame.top() + 2), m_shown[i], true);
    }
    // The time is drawn only when the layout gave it a place, right-aligned at timeRight.
    if (!layout.time.isEmpty())
        TextAt(p, QPoint(layout.timeRight, layout.time.first().box.top()), m_shown[6], true);
    p.end();
    QPainter(this).drawImage(0, 0, image);
}
