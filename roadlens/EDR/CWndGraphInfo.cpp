/*
 * Paints the drive summary panel. Each paint hands the picture cache a key made of the data's
 * revision, the look and the widget size, together with a builder that lays out the panel from the
 * summary, the settings and the font measures. A WM_USER_INFO_UPDATE message only schedules a
 * repaint, while RedrawNow repaints at once.
 */
#include "CWndGraphInfo.h"

#include "CEDAData.h"
#include "DayGraphContext.h"
#include "DayGraphSummary.h"
#include "platform/UserMessages.h"

#include <QPainter>

CWndGraphInfo::CWndGraphInfo(const DayGraphContext& context, QWidget* parent)
    : QWidget(parent), CMessageWindow(this), m_context(context)
{
    setObjectName(QStringLiteral("WndGraphInfo"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

CWndGraphInfo::~CWndGraphInfo() { DetachMessages(); }

platform::LRESULT CWndGraphInfo::OnMessage(platform::UINT msg, platform::WPARAM, platform::LPARAM)
{
    if (msg == platform::WM_USER_INFO_UPDATE)
        update();
    return 0;
}

void CWndGraphInfo::RedrawNow() { repaint(); }

void CWndGraphInfo::paintEvent(QPaintEvent*)
{
    const CEDAData* data = m_context.data;
    // With no data, or data without records, the summary is null and the builder lays out the
    // panel without figures.
    const DB_DRV_Summary* summary = data && !data->IsEmpty() ? &data->Summary() : nullptr;
    QPainter painter(this);
    const QFontMetrics text(m_context.small), title(m_context.title);
    // The measuring lambdas capture the two font metrics by reference, so they serve only within
    // this paint.
    const SummaryMeasure measure{[&text](const QString& t) { return text.horizontalAdvance(t); },
                                 [&title](const QString& t) { return title.horizontalAdvance(t); }, title.height()};
    // Without data the revision part of the key is 0.
    m_picture.Paint(painter, {data ? data->Revision() : 0, m_context.look, size()},
                    [&] { return BuildSummaryPanel(width(), height(), summary, m_context.settings, &measure); },
                    std::nullopt, m_context.small, m_context.title);
}
