/*
 * Owns the day graph's three parts and the context they all read: data, fonts, settings, the look
 * counter and this window's handle for the grids' messages. Settings come either through
 * SetSettings or from a source that ReadSettings reads as a watched part is about to paint. Every
 * change of settings or fonts bumps the look counter. Cursor moves arrive as messages or step
 * calls and go through CDayGraphCursor; on success the plots repaint and cursorMoved is emitted.
 */
#include "CWndGraph.h"

#include "platform/UserMessages.h"
#include "roadlens/app/CFontTable.h"

CWndGraph::CWndGraph(CEDAData* data, QWidget* parent)
    : QWidget(parent),
      CMessageWindow(this),
      m_context{data, {}, {}, {}, 0},
      m_cursor(data),
      m_info(m_context, this),
      m_speed(m_context, this),
      m_gsensor(m_context, this)
{
    setObjectName(QStringLiteral("WndGraph"));
    // Set after the members are built; the grids send WM_USER_GRAPH_CURSOR to this handle.
    m_context.graph = Handle();
    SetFonts(CFontTable());
}

CWndGraph::~CWndGraph() { DetachMessages(); }

void CWndGraph::SetSettings(const DayGraphSettings& settings)
{
    m_context.settings = settings;
    // Bumping look changes the grids' picture keys, so their kept pictures are made anew.
    ++m_context.look;
    Redraw();
}

void CWndGraph::SetSettingsSource(DayGraphSettingsSource source)
{
    m_source = std::move(source);
    // Every part paints on its own too (a grid under the mouse): each reads the settings first.
    for (QWidget* w : std::initializer_list<QWidget*>{&m_info, &m_speed, &m_gsensor, &m_speed.Grid(), &m_gsensor.Grid()})
        w->installEventFilter(this);
    Redraw();
}

void CWndGraph::Redraw()
{
    update();
    for (QWidget* w : std::initializer_list<QWidget*>{&m_info, &m_speed, &m_gsensor, &m_speed.Grid(), &m_gsensor.Grid()})
        w->update();
}

void CWndGraph::ReadSettings()
{
    if (!m_source)
        return;
    DayGraphSettings settings = m_source();
    // Without this check, each paint would call Redraw, which schedules another paint of every
    // part, and the graph would repaint without end.
    if (settings == m_context.settings)
        return;
    // A part that paints now shows the change; the others follow, the kept pictures made anew.
    SetSettings(settings);
}

bool CWndGraph::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Paint)
        ReadSettings();
    return QWidget::eventFilter(watched, event);
}

void CWndGraph::SetFonts(const CFontTable& fonts)
{
    m_context.small = fonts.Get(FontFace::ShellDlg, 13, false);
    m_context.title = fonts.Get(FontFace::ShellDlg, 18, true);
    ++m_context.look;
}

void CWndGraph::SetCursorSinks(IGraphCursorSink* zoom, IGraphCursorSink* map) { m_cursor.SetSinks(zoom, map); }

platform::LRESULT CWndGraph::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM)
{
    if (msg == platform::WM_USER_GRAPH_CURSOR)
        return OnGraphCursor(int(qint32(wParam)));
    return 0;
}

platform::LRESULT CWndGraph::OnGraphCursor(int pixel)
{
    if (m_context.data && m_cursor.Place(pixel, m_speed.Grid().width()))
        CursorMoved();
    return 0;
}

void CWndGraph::NextSecond()
{
    if (m_context.data && m_cursor.NextSecond())
        CursorMoved();
}

void CWndGraph::PrevSecond()
{
    if (m_context.data && m_cursor.PrevSecond())
        CursorMoved();
}

void CWndGraph::StepSecond(bool backwards)
{
    if (m_context.data && m_cursor.StepSecond(backwards))
        CursorMoved();
}

void CWndGraph::NextPixel()
{
    if (m_context.data && m_cursor.NextPixel(m_gsensor.Grid().width()))
        CursorMoved();
}

void CWndGraph::PrevPixel()
{
    if (m_context.data && m_cursor.PrevPixel(m_gsensor.Grid().width()))
        CursorMoved();
}

void CWndGraph::ResetCursor()
{
    if (m_context.data)
        m_cursor.Reset(m_speed.Grid().width());
    m_gsensor.ResetGraph();
    m_speed.ResetGraph();
    m_info.update();
}

void CWndGraph::CursorMoved()
{
    m_speed.update();
    m_gsensor.update();
    m_speed.Grid().update();
    m_gsensor.Grid().update();
    emit cursorMoved();
}

void CWndGraph::resizeEvent(QResizeEvent*)
{
    const int w = width(), h = height();
    // E.g. a height of 501 gives the speed graph 200 rows and the G-sensor graph 201, under the
    // 100-row summary.
    const int speedHeight = (h - 100) / 2;
    m_info.setGeometry(0, 0, w, 100);
    m_speed.setGeometry(0, 100, w, speedHeight);
    m_gsensor.setGeometry(0, 100 + speedHeight, w, h - 100 - speedHeight);
}
