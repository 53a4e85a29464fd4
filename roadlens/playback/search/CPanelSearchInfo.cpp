/*
 * Draws the search panel's time strip: SetRange and SetCurrent store the start, end and
 * shown-frame times with their second counts and repaint at once, and FormatSearchStrip turns them
 * into the three texts. Both paintEvent and the text getters format afresh on each call. SetRange
 * should come before SetCurrent, since the frame's offset is measured from the stored start
 * second.
 */
#include "CPanelSearchInfo.h"

#include "SearchTimeline.h"
#include "common/core/TimeBase.h"

#include <QPainter>

namespace {
const QColor kText(103, 210, 254);
} // namespace

CPanelSearchInfo::CPanelSearchInfo(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchTimeLine"));
    // The widget claims to paint every pixel itself, so paintEvent must fill the whole rectangle
    // even when it draws no text.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CPanelSearchInfo::SetRange(qint64 startMs, qint64 endMs)
{
    // If either bound is 0 or below, both years are cleared so Complete() is false. The second
    // counts are still updated.
    if (startMs > 0 && endMs > 0) {
        m_start = MsToSystemTime(startMs);
        m_end = MsToSystemTime(endMs);
    } else {
        m_start.wYear = 0;
        m_end.wYear = 0;
    }
    m_startSeconds = startMs / 1000;
    // Example: 10,000 ms to 70,500 ms gives a start second of 10 and a length of 70 - 10 = 60
    // seconds.
    m_lengthSeconds = endMs / 1000 - m_startSeconds;
    repaint();
}

void CPanelSearchInfo::SetCurrent(qint64 timeMs)
{
    if (timeMs > 0)
        m_current = MsToSystemTime(timeMs);
    else
        m_current.wYear = 0;
    // This uses the start second from the last SetRange. Example: a start second of 10 and 25,400
    // ms gives an offset of 15.
    m_offsetSeconds = timeMs / 1000 - m_startSeconds;
    repaint();
}

void CPanelSearchInfo::Reset()
{
    m_start = m_end = m_current = SYSTEMTIME{};
    // This schedules the paint instead of forcing it as the setters do.
    update();
}

QString CPanelSearchInfo::LeftText() const
{
    return FormatSearchStrip(m_start, m_current, m_end, m_offsetSeconds, m_lengthSeconds).left;
}
QString CPanelSearchInfo::MiddleText() const
{
    return FormatSearchStrip(m_start, m_current, m_end, m_offsetSeconds, m_lengthSeconds).middle;
}
QString CPanelSearchInfo::RightText() const
{
    return FormatSearchStrip(m_start, m_current, m_end, m_offsetSeconds, m_lengthSeconds).right;
}

void CPanelSearchInfo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kSearchPanelBackground);
    if (!Complete())
        return; // erased until the three times are known
    const SearchStripTexts texts = FormatSearchStrip(m_start, m_current, m_end, m_offsetSeconds, m_lengthSeconds);
    p.setFont(m_font);
    p.setPen(kText);
    const int w = width(), h = height();
    p.drawText(QRect(0, 0, w, h), Qt::AlignLeft | Qt::AlignTop, texts.left);
    p.drawText(QRect(0, 0, w, h), Qt::AlignHCenter | Qt::AlignTop, texts.middle);
    p.drawText(QRect(0, 0, w, h), Qt::AlignRight | Qt::AlignTop, texts.right);
}
