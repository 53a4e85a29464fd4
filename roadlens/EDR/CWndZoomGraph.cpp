/*
 * Hosts the speed and G-sensor zoom graphs, the read-out strip and the PRINT button, and holds the
 * DayGraphContext that the parts read by reference. Settings come in through SetSettings, or from
 * a source read before any paint of this window or its four watched parts. The read-out record
 * comes from SetRecord or from a grid's WM_USER_ZOOM_READOUT. OnPrint grabs what is shown into the
 * preview dialog's page, and resizeEvent splits the area above the 50-pixel bottom band between
 * the two graphs.
 */
#include "CWndZoomGraph.h"

#include "CDlgPrintZoom.h"
#include "CEDAData.h"
#include "GraphPainter.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CFontTable.h"

#include <QEvent>
#include <QPainter>

// m_context is declared before the parts, so it is built before they take their reference to it.
CWndZoomGraph::CWndZoomGraph(CEDAData* data, QWidget* parent)
    : QWidget(parent),
      CMessageWindow(this),
      m_context{data, {}, {}, {}, 0},
      m_speed(m_context, this),
      m_gsensor(m_context, this),
      m_print(GetLangString("GUI", "PRINT", "PRINT"), this)
{
    setObjectName(QStringLiteral("WndZoomGraph"));
    // The graph handle is filled in once the message base exists; the grids send their read-outs
    // to it.
    m_context.graph = Handle();
    const CFontTable fonts;
    SetFonts(fonts.Get(FontFace::ShellDlg, 13, false), fonts.Get(FontFace::ShellDlg, 18, true));
    m_print.setObjectName(QStringLiteral("print"));
    // The button carries command id 2079.
    m_print.setProperty("controlId", kPrintId);
    m_print.setFocusPolicy(Qt::TabFocus);
    connect(&m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
    // The parts paint on their own too (a grid under the mouse): each reads the settings first.
    for (QWidget* part : std::initializer_list<QWidget*>{&m_speed, &m_gsensor, &m_speed.Grid(), &m_gsensor.Grid()})
        part->installEventFilter(this);
}

CWndZoomGraph::~CWndZoomGraph() { DetachMessages(); }

// Only the two graph widgets are asked to repaint here.
void CWndZoomGraph::SetSettings(const DayGraphSettings& settings)
{
    m_context.settings = settings;
    m_gsensor.update();
    m_speed.update();
}

void CWndZoomGraph::SetSettingsSource(DayGraphSettingsSource source)
{
    m_source = std::move(source);
    update();
}

void CWndZoomGraph::ReadSettings()
{
    // An empty source leaves the settings set last in place.
    if (m_source)
        m_context.settings = m_source();
}

bool CWndZoomGraph::eventFilter(QObject* watched, QEvent* event)
{
    // A paint of any watched part refreshes the shared settings first; the event itself still goes
    // on to the part.
    if (event->type() == QEvent::Paint)
        ReadSettings();
    return QWidget::eventFilter(watched, event);
}

void CWndZoomGraph::SetFonts(const QFont& small, const QFont& title)
{
    m_context.small = small;
    m_context.title = title;
    m_print.setFont(small);
}

void CWndZoomGraph::SetPreview(CDlgPrintZoom* preview, const RECT& monitor)
{
    // A fixed monitor becomes a function that always returns the same rectangle.
    SetPreview(preview, [monitor] { return monitor; });
}

void CWndZoomGraph::SetPreview(CDlgPrintZoom* preview, std::function<RECT()> monitor)
{
    m_preview = preview;
    m_monitor = std::move(monitor);
}

void CWndZoomGraph::SetRecord(const DB_DRV_FrameInfo* record)
{
    // Null resets the record to zeros. The read-out follows this record until a grid sends
    // another.
    m_current = record ? *record : DB_DRV_FrameInfo{};
    m_readout = m_current;
}

void CWndZoomGraph::Redraw()
{
    update();
    for (QWidget* part : std::initializer_list<QWidget*>{&m_speed, &m_gsensor, &m_speed.Grid(), &m_gsensor.Grid()})
        part->update();
}

platform::LRESULT CWndZoomGraph::OnZoomReadout(const DB_DRV_FrameInfo& record)
{
    m_readout = record;
    // Only the bottom 50-pixel band, where the read-out lies, is repainted.
    update(0, height() - 50, width(), 50);
    return 0;
}

platform::LRESULT CWndZoomGraph::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM)
{
    // A zero wParam is ignored; otherwise the record it points to is copied by OnZoomReadout.
    if (msg == platform::WM_USER_ZOOM_READOUT && wParam != 0)
        return OnZoomReadout(*reinterpret_cast<const DB_DRV_FrameInfo*>(wParam));
    return 0;
}

void CWndZoomGraph::OnPrint()
{
    // Without a preview dialog, PRINT does nothing.
    if (!m_preview)
        return;
    // The graphs and the read-out as shown now, without the button row.
    const QImage capture = grab(QRect(0, 0, width(), std::max(height() - 30, 0))).toImage();
    // Without data, the capture goes with a zeroed summary.
    m_preview->Page().SetCapture(capture, m_context.data ? m_context.data->Summary() : DB_DRV_Summary{});
    // Without a monitor function, the preview is placed with an empty RECT.
    m_preview->Place(m_monitor ? m_monitor() : RECT{});
    m_preview->show();
}

QImage CWndZoomGraph::DrawReadout() const
{
    // At least one pixel wide, so a zero-width window still yields a usable image.
    QImage strip(std::max(width(), 1), 50, QImage::Format_RGB32);
    strip.fill(QColor(5, 18, 35));
    QPainter painter(&strip);
    PaintGraphPicture(painter, BuildZoomReadout(m_readout, m_context.settings), m_context.small, m_context.title);
    return strip;
}

void CWndZoomGraph::paintEvent(QPaintEvent*)
{
    ReadSettings();
    QPainter painter(this);
    painter.fillRect(rect(), palette().window());
    // Only the strip's top 20 rows are copied, drawn at the top of the 50-pixel band.
    painter.drawImage(QPoint(0, height() - 50), DrawReadout(), QRect(0, 0, width(), 20));
}

void CWndZoomGraph::resizeEvent(QResizeEvent*)
{
    const int R = width(), B = height();
    // The button sits 2 pixels in from the right and 2 from the bottom; in a 600 x 400 window it
    // lands at (518, 373), 80 x 25.
    m_print.setGeometry(R - 82, B - 27, 80, 25);
    // An odd remainder goes to the G-sensor graph: with B 401, the area is 351 high, split 175 and
    // 176.
    const int h = (B - 50) / 2;
    m_speed.setGeometry(0, 0, R, h);
    m_gsensor.setGeometry(0, h, R, B - 50 - h);
}
