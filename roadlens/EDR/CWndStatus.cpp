/*
 * Paints the analysis window's status strip straight from the analysis data at every paint; apart
 * from the data pointer it keeps no state. The strip has up to three texts: the load state at x
 * 20, the cursor time at x 200, and the names of left-out logs after the time. WM_USER_INFO_UPDATE
 * only schedules a repaint, so what shows is the data as it stands when painted.
 */
#include "CWndStatus.h"

#include "CEDAData.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CFontTable.h"

#include <QFileInfo>
#include <QPainter>

CWndStatus::CWndStatus(const CEDAData* data, QWidget* parent) : QWidget(parent), CMessageWindow(this), m_data(data)
{
    setObjectName(QStringLiteral("WndStatus"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFont(CFontTable().Get(FontFace::Dotum, 12, false));
}

// Message handling is detached first, so no message reaches a strip that is being torn down.
CWndStatus::~CWndStatus() { DetachMessages(); }

platform::LRESULT CWndStatus::OnMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM)
{
    if (msg == platform::WM_USER_INFO_UPDATE)
        update();
    return 0;
}

QString CWndStatus::LeftText() const
{
    // The four cases: loaded with logs left out gives DATAPARTLOADED, loaded with none gives
    // DATALOADED, not loaded with logs left out gives DATANOTREAD, and anything else gives NODATA,
    // null data included.
    const bool leftOut = m_data && !m_data->LeftOut().isEmpty();
    if (m_data && m_data->IsLoaded())
        return leftOut ? GetLangString("GUI", "DATAPARTLOADED", "DATAPARTLOADED")
                       : GetLangString("GUI", "DATALOADED", "DATALOADED");
    return leftOut ? GetLangString("GUI", "DATANOTREAD", "DATANOTREAD") : GetLangString("GUI", "NODATA", "NODATA");
}

QString CWndStatus::LeftOutText() const
{
    if (!m_data || m_data->LeftOut().isEmpty())
        return {};
    QStringList names;
    // Only file names are listed; for example, a left-out path dir/x.log shows as x.log.
    for (const QString& path : m_data->LeftOut())
        names << QFileInfo(path).fileName();
    return GetLangString("GUI", "DRVLEFTOUT", "DRVLEFTOUT").arg(names.join(QStringLiteral(", ")));
}

QString CWndStatus::TimeText() const
{
    if (!m_data || !m_data->IsLoaded())
        return {};
    const SYSTEMTIME& t = m_data->CursorTime();
    return QStringLiteral("%1 : %2 ")
        .arg(GetLangString("GUI", "SELECTEDTIME", "SELECTEDTIME"),
             QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
                               t.wSecond));
}

void CWndStatus::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(5, 18, 35));
    p.setPen(QColor(105, 210, 255));
    const int h = height();
    p.drawText(QRect(20, 3, 180, h - 3), Qt::AlignLeft | Qt::AlignTop, LeftText());
    const QString time = TimeText();
    if (!time.isEmpty())
        p.drawText(QRect(200, 3, std::max(0, width() - 200), h - 3), Qt::AlignLeft | Qt::AlignTop, time);
    const QString leftOut = LeftOutText();
    if (!leftOut.isEmpty()) {
        // With a time, the list starts 24 pixels past the time's drawn width, so a 150-pixel time
        // puts it at x 374. Without a time it takes the time's place at x 200.
        const int x = time.isEmpty() ? 200 : 200 + p.fontMetrics().horizontalAdvance(time) + 24;
        // Keeps an 8-pixel right margin and clamps at zero, so a narrow window elides the list to
        // nothing instead of getting a negative rectangle.
        const int room = std::max(0, width() - x - 8);
        p.drawText(QRect(x, 3, room, h - 3), Qt::AlignLeft | Qt::AlignTop,
                   p.fontMetrics().elidedText(leftOut, Qt::ElideRight, room));
    }
}
