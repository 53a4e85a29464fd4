#include "CWndExternal.h"

#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/map/LiveViewTexts.h"

#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

CWndExternal::CWndExternal(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::ClickFocus);
}

bool CWndExternal::SetRecord(int deviceType, QByteArrayView payload)
{
    const int size = deviceType == 4 ? QV_TachoRecordB::kSize : QV_TachoRecordA::kSize;
    if (payload.size() > size)
        return false;
    QByteArray bytes(size, '\0');
    std::copy(payload.begin(), payload.end(), bytes.begin());
    m_deviceType = deviceType;
    if (deviceType == 4)
        QV_TachoRecordB::Read(bytes, m_recordB);
    else
        QV_TachoRecordA::Read(bytes, m_recordA);
    update();
    return true;
}

void CWndExternal::ClearRecord()
{
    m_deviceType = 0;
    m_recordA = {};
    m_recordB = {};
    update();
}

QFont CWndExternal::LineFont()
{
    return LiveViewFont(16, true);
}

QList<TachoLine> CWndExternal::PlaceLines(QList<TachoLine> lines, const QFontMetrics& metrics)
{
    int below = 0;
    for (TachoLine& line : lines) {
        line.y = std::max(line.y, below);
        below = line.y + metrics.height();
    }
    return lines;
}

int CWndExternal::LinesHeight()
{
    const QFontMetrics metrics(LineFont());
    const QList<TachoLine> lines = PlaceLines(TachoLinesA(QV_TachoRecordA{}), metrics);
    return lines.isEmpty() ? 0 : lines.last().y + metrics.height() + 5;
}

void CWndExternal::paintEvent(QPaintEvent*)
{
    QImage image(size(), QImage::Format_RGB32);
    image.fill(QColor(50, 50, 50));
    QList<TachoLine> lines;
    if (m_deviceType == 4)
        lines = TachoLinesB(m_recordB);
    else if (m_deviceType == 3)
        lines = TachoLinesA(m_recordA);
    if (!lines.isEmpty()) {
        QPainter p(&image);
        p.setPen(QColor(192, 192, 192));
        p.setFont(LineFont());
        const QFontMetrics metrics = p.fontMetrics();
        // Drawn as plain text: a "%" in a translated title is not a format.
        for (const TachoLine& line : PlaceLines(lines, metrics))
            p.drawText(QPoint(5, line.y + metrics.ascent()), line.text);
    }
    QPainter(this).drawImage(0, 0, image);
}

void CWndExternal::keyPressEvent(QKeyEvent* event)
{
    // Escape and Enter would end the window.
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
