#include "CWndInfo.h"

#include "LiveViewSupport.h"
#include "common/Language.h"
#include "roadlens/app/CInfoSetting.h"

#include <QCheckBox>
#include <QPainter>

namespace {

const QColor kBackground(100, 100, 110);
const QColor kOuterFrame(70, 70, 80);
const QColor kValueFrame(186, 186, 196);
const QColor kLight(150, 150, 160);
const QColor kDark(70, 70, 80);

// Box positions in box order: event rows 0..11, then X, Y, Z, GPS, pulse, RPM.
constexpr QPoint kBoxPos[kSensorBoxCount] = {
    {528, 67}, {606, 67}, {684, 67}, {762, 67},  // signals 1..4
    {528, 25}, {606, 25}, {684, 25}, {762, 25},  // event kinds 1..4
    {8, 67},   {78, 67},  {148, 67}, {218, 67},  // alarm inputs 1..4
    {8, 25},   {100, 25}, {192, 25}, {299, 25}, {403, 25}, {299, 67}};

// Value boxes in text order X, Y, Z, GPS, pulse, RPM: frame, text point, box that shows it.
struct ValueBox {
    QRect frame;
    QPoint text;
    int box;
};
const ValueBox kValueBoxes[6] = {
    {QRect(QPoint(30, 24), QPoint(77, 39)), {70, 26}, kEventBoxCount + kTraceX},
    {QRect(QPoint(122, 24), QPoint(169, 39)), {162, 26}, kEventBoxCount + kTraceY},
    {QRect(QPoint(214, 24), QPoint(261, 39)), {254, 26}, kEventBoxCount + kTraceZ},
    {QRect(QPoint(336, 24), QPoint(383, 39)), {374, 26}, kEventBoxCount + kTraceGps},
    {QRect(QPoint(444, 24), QPoint(491, 39)), {482, 26}, kEventBoxCount + kTracePulse},
    {QRect(QPoint(336, 66), QPoint(383, 81)), {374, 68}, kEventBoxCount + kTraceRpm}};
const QPoint kTimePoint(162, 10);

QString BoxLabel(const CInfoSetting& s, int box)
{
    if (box < 4)
        return s.signalTitles[box];
    if (box < 8)
        return s.signalTitles[5 + box - 4];
    if (box < 12)
        return s.alarmInTitles[box - 8];
    switch (box - kEventBoxCount) {
    case kTraceX: return QStringLiteral("X");
    case kTraceY: return QStringLiteral("Y");
    case kTraceZ: return QStringLiteral("Z");
    case kTraceGps: return QStringLiteral("GPS");
    case kTracePulse: return GetLangString("GUI", "PULSE", "PULSE");
    default: return QStringLiteral("RPM");
    }
}

void TextAt(QPainter& p, QPoint at, const QString& text, bool right = false)
{
    const QFontMetrics fm = p.fontMetrics();
    const int x = right ? at.x() - fm.horizontalAdvance(text) : at.x();
    p.drawText(QPoint(x, at.y() + fm.ascent()), text);
}

} // namespace

CWndInfo::CWndInfo(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int i = 0; i < kSensorBoxCount; ++i) {
        auto* box = new QCheckBox(this);
        box->setGeometry(QRect(kBoxPos[i], QSize(13, 13)));
        box->setFocusPolicy(Qt::TabFocus);
        box->setStyleSheet(QStringLiteral("QCheckBox::indicator { width: 11px; height: 11px; }"));
        connect(box, &QCheckBox::toggled, this, qOverload<>(&QWidget::update));
        m_boxes[i] = box;
    }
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
    m_pending = {v.x, v.y, v.z, v.gpsSpeed, v.pulseSpeed, v.rpm, time};
}

void CWndInfo::DrawValues()
{
    const SensorBoxes boxes = Boxes();
    for (int i = 0; i < 6; ++i)
        m_shown[i] = boxes[kValueBoxes[i].box] ? m_pending[i] : QString();
    m_shown[6] = m_pending[6];
    m_pending = {};
    update();
}

void CWndInfo::paintEvent(QPaintEvent*)
{
    const CInfoSetting& settings = LiveViewSettings();
    QImage image(size(), QImage::Format_RGB32);
    image.fill(kBackground);
    QPainter p(&image);
    const int w = width(), h = height();
    p.setPen(kOuterFrame);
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

    p.setFont(LiveViewFont(14, false));
    p.setPen(QColor(105, 210, 255));
    TextAt(p, {8, 3}, GetLangString("GUI", "GSENSOR", "GSENSOR"));
    TextAt(p, {299, 3}, GetLangString("GUI", "SPEED", "SPEED"));
    TextAt(p, {527, 3}, GetLangString("GUI", "EVENT", "EVENT"));
    TextAt(p, {8, 47}, GetLangString("GUI", "ALARM", "ALARM"));
    TextAt(p, {527, 47}, GetLangString("GUI", "SIGNAL", "SIGNAL"));
    TextAt(p, {299, 47}, QStringLiteral("RPM"));

    p.setFont(LiveViewFont(12, false));
    p.setPen(Qt::white);
    for (int i = 0; i < kSensorBoxCount; ++i)
        TextAt(p, kBoxPos[i] + QPoint(15, 0), BoxLabel(settings, i));
    TextAt(p, {495, 25}, settings.useMile ? GetLangString("GUI", "MPH", "MPH") : GetLangString("GUI", "KMPH", "KMPH"));
    for (int i = 0; i < 6; ++i) {
        p.setPen(kValueFrame);
        p.setBrush(Qt::NoBrush);
        p.drawRect(kValueBoxes[i].frame);
        p.setPen(Qt::white);
        TextAt(p, kValueBoxes[i].text, m_shown[i], true);
    }
    TextAt(p, kTimePoint, m_shown[6], true);
    p.end();
    QPainter(this).drawImage(0, 0, image);
}
