/*
 * Draws the daily report in page coordinates of kPageWidth by kPageHeight, mapped onto either the
 * widget for a preview or the printer page. The summary texts, the dials and, when data is set,
 * the charts are all laid out in those coordinates. Options come from the source callback when it
 * is set, otherwise from Attach. A summary shorter than kDailyMinRecords seconds draws, prints and
 * lays out nothing.
 */
#include "CWndReport.h"

#include "CWndZReport.h"
#include "common/core/Language.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/ReportGrades.h"

#include <QDateTime>
#include <QPainter>
#include <QPolygon>
#include <QShowEvent>

CWndReport::CWndReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WndReport"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CWndReport::Attach(CProgramPrinter* printer, const CSkinImageSource& form, const DailyReportOptions& options)
{
    m_printer = printer;
    m_form = form;
    m_options = options;
    update();
}

void CWndReport::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // OnCreate runs once, on the first show.
    if (m_created)
        return;
    m_created = true;
    CWndZReport::OnCreate(*this, m_printer);
}

DailyReportOptions CWndReport::Options() const
{
    if (!m_source)
        return m_options;
    // The settings, mile flag and speed display come from the source; the other fields keep their
    // defaults.
    const DayGraphSettings s = m_source();
    DailyReportOptions o;
    o.settings = s.edr;
    o.useMile = s.useMile;
    o.speedDisplay = s.speedDisplay;
    return o;
}

void CWndReport::SetReportData(const DB_DRV_Summary& summary)
{
    m_summary = summary;
    m_hasData = 1;
}

namespace {

AreaText DailyArea(const DailyText& t)
{
    // The font table is made on the first call and shared by every later call.
    static const CFontTable fonts;
    AreaText a;
    a.text = t.text;
    a.text.replace(QLatin1Char('\n'), QLatin1Char(' ')); // one line, as every text of the page
    a.at = t.at;
    a.align = t.align == DailyText::Right ? Qt::AlignRight : t.align == DailyText::Centre ? Qt::AlignHCenter : Qt::AlignLeft;
    a.font = fonts.Get(FontFace::ShellDlg, t.size, t.bold);
    a.areaLeft = t.areaLeft;
    a.areaRight = t.areaRight;
    a.areaBottom = t.areaBottom;
    return a;
}

} // namespace

QList<FittedText> CWndReport::SummaryTexts(const QDateTime& now) const
{
    QList<AreaText> texts;
    for (const DailyText& t : DailyReportTexts(m_summary, Options()))
        texts.append(DailyArea(t));
    // The print time up to the page's right margin.
    DailyText printed{{650, 1232},
                      QString::asprintf("%d.%02d.%02d %02d:%02d:%02d", now.date().year(), now.date().month(),
                                        now.date().day(), now.time().hour(), now.time().minute(), now.time().second())};
    printed.areaLeft = 650;
    // Its area runs from x 650 to 20 px short of the page's right edge.
    printed.areaRight = kPageWidth - 20;
    texts.append(DailyArea(printed));
    return LayOutAreaTexts(texts);
}

QList<FittedText> CWndReport::ChartTexts(const DailyCharts& c)
{
    QList<AreaText> texts;
    for (const DailyText& t : c.texts)
        texts.append(DailyArea(t));
    for (const DailyBand& b : c.bands)
        texts.append(DailyArea(b.label));
    return LayOutAreaTexts(texts);
}

QList<FittedText> CWndReport::PageTexts(const QDateTime& now) const
{
    if (m_summary.Seconds < kDailyMinRecords)
        return {};
    QList<FittedText> all = SummaryTexts(now);
    // Chart texts follow the summary texts in the same order that DrawCharts uses.
    if (m_hasData && m_data)
        all.append(ChartTexts(DailyReportCharts(*m_data, Options())));
    return all;
}

void CWndReport::DrawReport(QPainter& painter, const QRect& target, bool preview) const
{
    if (m_summary.Seconds < kDailyMinRecords)
        return;
    painter.save();
    // The viewport and window scale page coordinates onto the target: a target half the page's
    // size halves every length.
    painter.setViewport(target);
    painter.setWindow(0, 0, kPageWidth, kPageHeight);
    if (preview)
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRect page(0, 0, kPageWidth, kPageHeight);
    // Without a form image the page is plain white.
    if (m_form.Get().isNull())
        painter.fillRect(page, Qt::white);
    else if (preview)
        m_previewForm.Draw(painter, page, m_form.Get());
    else
        painter.drawImage(page, m_form.Get());
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::black);
    const DailyReportOptions options = Options();
    // The print time is taken afresh at each draw.
    DrawFittedTexts(painter, SummaryTexts(QDateTime::currentDateTime()));

    if (m_hasData && m_data)
        DrawCharts(painter, options);

    const DailyDials dials = DailyReportDials(m_summary, options.settings);
    painter.setPen(QPen(QColor(255, 0, 0), 3));
    painter.setBrush(Qt::NoBrush);
    // The safety dial is drawn at y 768 and the economy dial at y 1047, each as a red polygon with
    // a 3 px outline.
    for (const auto& [y, grades] : {std::pair{768, dials.safety}, std::pair{1047, dials.economy}}) {
        const auto p = ReportDialPoints(y, grades);
        painter.drawPolygon(QPolygon(QList<QPoint>(p.begin(), p.end())));
    }
    painter.restore();
}

void CWndReport::DrawCharts(QPainter& painter, const DailyReportOptions& options) const
{
    const DailyCharts c = DailyReportCharts(*m_data, options);
    painter.save();
    painter.setPen(QPen(QColor(200, 200, 200), 1));
    for (const QRect& r : c.frames)
        painter.drawRect(QRect(r.topLeft(), r.bottomRight() - QPoint(1, 1)));
    // A line's pen field indexes these four pens.
    const QPen pens[] = {QPen(QColor(200, 200, 200), 1), QPen(QColor(230, 230, 230), 1), QPen(QColor(255, 0, 0), 1),
                         QPen(QColor(125, 125, 125), 1)};
    for (const DailyLine& l : c.grid) {
        painter.setPen(pens[l.pen]);
        painter.drawLine(l.line);
    }
    painter.setPen(Qt::black);
    const QList<FittedText> texts = ChartTexts(c);
    // ChartTexts puts the chart texts first and then one label per band. Each band's label is
    // drawn right after its fill so that it stays on top.
    DrawFittedTexts(painter, texts.mid(0, qsizetype(c.texts.size())));
    for (size_t k = 0; k < c.bands.size(); ++k) {
        painter.fillRect(c.bands[k].rect, c.bands[k].colour);
        DrawFittedTexts(painter, texts.mid(qsizetype(c.texts.size() + k), 1));
    }
    // Curves are clipped to the strip's charts.
    painter.setClipRect(QRect(QPoint(60, 243), QPoint(870, 585)));
    for (const DailyLine& l : c.curves) {
        painter.setPen(pens[l.pen]);
        painter.drawLine(l.line);
    }
    painter.restore();
}

CProgramPrinter::Job CWndReport::PrintReport()
{
    // Without enough data, a message is shown through the attached printer or, if none is
    // attached, a temporary one; no job starts.
    if (m_summary.Seconds < kDailyMinRecords) {
        const QString caption = GetLangString("GUI", "PRINT", "PRINT");
        const QString text = GetLangString("Message", "NODATA", "NODATA");
        if (m_printer)
            m_printer->ShowMessage(this, text, caption);
        else
            CProgramPrinter().ShowMessage(this, text, caption);
        return CProgramPrinter::Job::NotStarted;
    }
    return CWndZReport::RunPrintJob(*this, m_printer, GetLangString("GUI", "EDA", "EDA"),
                                    [this](QPainter& painter, QSize size) { DrawPrintPage(painter, size); });
}

void CWndReport::DrawPrintPage(QPainter& painter, QSize printSize)
{
    // The print size is stored before the page is drawn onto it.
    m_printSize = printSize;
    DrawReport(painter, QRect(QPoint(0, 0), printSize));
}

void CWndReport::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // With opaque painting, the widget itself is filled first so nothing is left undrawn around
    // the page.
    painter.fillRect(rect(), palette().window());
    DrawReport(painter, rect(), true);
}
