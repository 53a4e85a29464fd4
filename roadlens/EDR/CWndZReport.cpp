/*
 * Draws the zoom-graph report page in fixed units of 900 x 1270 and maps them onto whatever
 * rectangle it is given, so the same code fills the window preview and the printed page. Attach
 * and SetCapture store what the page shows. DrawReport layers the form, then the capture, then the
 * texts, which PageTexts builds from the settings read at that moment. PrintReport goes through
 * the static RunPrintJob, whose callback DrawPrintPage records the printable size and draws the
 * full page.
 */
#include "CWndZReport.h"

#include "ZoomReportText.h"
#include "common/core/Language.h"
#include "roadlens/app/CFontTable.h"

#include <QDateTime>
#include <QPainter>
#include <QShowEvent>

namespace {

// Right-flagged texts align right, large ones take the 28-point normal font and the rest the
// 22-point bold; area bounds and row carry over unchanged.
AreaText ZoomArea(const ReportText& t, const QFont& bold22, const QFont& normal28)
{
    AreaText a;
    a.text = t.text;
    a.at = t.at;
    a.align = t.right ? Qt::AlignRight : Qt::AlignLeft;
    a.font = t.large ? normal28 : bold22;
    a.areaLeft = t.areaLeft;
    a.areaRight = t.areaRight;
    a.row = t.row;
    return a;
}

} // namespace

CWndZReport::CWndZReport(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("WndZReport"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    const CFontTable fonts;
    m_bold22 = fonts.Get(FontFace::ShellDlg, 22, true);
    m_normal28 = fonts.Get(FontFace::ShellDlg, 28, false);
}

// True only when both the printer object and the printer it holds exist; the page argument is not
// used.
bool CWndZReport::OnCreate(QWidget&, CProgramPrinter* printer)
{
    // The preview draws on the window, not through the printer: without one the page still
    // shows, and only PRINT reports the missing printer.
    return printer && printer->Printer();
}

CProgramPrinter::Job CWndZReport::RunPrintJob(QWidget& owner, CProgramPrinter* printer, const QString& name,
                                              const std::function<void(QPainter&, QSize)>& draw)
{
    // A null printer skips the job and counts as NoPrinter.
    const CProgramPrinter::Job job = printer ? printer->PrintPage(name, draw) : CProgramPrinter::Job::NoPrinter;
    const QString caption = GetLangString("GUI", "PRINT", "PRINT");
    // Every outcome other than Printed, NoPrinter included, reports PRINTERROR.
    const QString text = job == CProgramPrinter::Job::Printed ? GetLangString("Message", "PRINTOK", "PRINTOK")
                                                              : GetLangString("Message", "PRINTERROR", "PRINTERROR");
    // Without a printer, a temporary CProgramPrinter shows the message, so the user is told either
    // way.
    if (printer)
        printer->ShowMessage(&owner, text, caption);
    else
        CProgramPrinter().ShowMessage(&owner, text, caption);
    return job;
}

void CWndZReport::Attach(CProgramPrinter* printer, const CSkinImageSource& form, const QFont& bold22, const QFont& normal28,
                         const EdrSettings& settings, int useMile)
{
    m_printer = printer;
    m_form = form;
    m_bold22 = bold22;
    m_normal28 = normal28;
    SetSettings(settings, useMile);
}

void CWndZReport::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    // The creation step runs only on the first show; later shows return here.
    if (m_created)
        return;
    m_created = true;
    OnCreate(*this, m_printer);
}

void CWndZReport::SetSettings(const EdrSettings& settings, int useMile)
{
    m_settings = settings;
    m_useMile = useMile;
    update();
}

void CWndZReport::SetCapture(const QImage& picture, const DB_DRV_Summary& summary)
{
    m_picture = picture;
    m_summary = summary;
    update();
}

void CWndZReport::DrawReport(QPainter& painter, const QRect& target, bool preview) const
{
    painter.save();
    // Each page unit is mapped onto the target separately per axis: a 450 x 635 target draws at
    // half scale both ways, while a 900 x 635 one halves only y.
    painter.setViewport(target);
    painter.setWindow(0, 0, kPageWidth, kPageHeight);
    if (preview)
        painter.setRenderHints(QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    const QRect page(0, 0, kPageWidth, kPageHeight);
    const QRect capture(20, 100, 860, 500); // the capture stretched whatever its proportions
    // With no form image, the page is filled white instead.
    if (m_form.Get().isNull())
        painter.fillRect(page, Qt::white);
    else if (preview)
        m_previewForm.Draw(painter, page, m_form.Get());
    else
        painter.drawImage(page, m_form.Get());
    // A capture is drawn only when one exists; the preview draws it through m_previewCapture.
    if (!m_picture.isNull() && preview)
        m_previewCapture.Draw(painter, capture, m_picture);
    else if (!m_picture.isNull())
        painter.drawImage(capture, m_picture);
    painter.setPen(Qt::black);
    // Transparent mode keeps text backgrounds from painting over the form.
    painter.setBackgroundMode(Qt::TransparentMode);
    // The print time is taken at every paint, so the preview's time moves on as it repaints.
    DrawFittedTexts(painter, PageTexts(QDateTime::currentDateTime()));
    // Restoring undoes the viewport, window and render hints, so the caller's painter comes back
    // as it was.
    painter.restore();
}

QList<FittedText> CWndZReport::PageTexts(const QDateTime& now) const
{
    // Settings are read at each paint, so a change shows without reopening the page.
    const DayGraphSettings settings = m_source ? m_source() : DayGraphSettings{m_settings, m_useMile, 0};
    QList<AreaText> texts;
    for (const ReportText& t : ZoomReportTexts(m_summary, settings.edr, settings.useMile))
        texts.append(ZoomArea(t, m_bold22, m_normal28));
    SYSTEMTIME st{};
    // Each field is narrowed to 16 bits for SYSTEMTIME; for example, 14:05:09 becomes wHour 14,
    // wMinute 5 and wSecond 9.
    st.wYear = quint16(now.date().year()), st.wMonth = quint16(now.date().month()), st.wDay = quint16(now.date().day());
    st.wHour = quint16(now.time().hour()), st.wMinute = quint16(now.time().minute()), st.wSecond = quint16(now.time().second());
    texts.append(ZoomArea(ReportPrintTime(st), m_bold22, m_normal28));
    // The print time is appended last, after the summary texts, before the layout fits them all to
    // their areas.
    return LayOutAreaTexts(texts);
}

CProgramPrinter::Job CWndZReport::PrintReport()
{
    return RunPrintJob(*this, m_printer, GetLangString("GUI", "EDR", "EDR"),
                       [this](QPainter& painter, QSize size) { DrawPrintPage(painter, size); });
}

void CWndZReport::DrawPrintPage(QPainter& painter, QSize printSize)
{
    // The printable size is kept for PrintSize, then the page is stretched over it without preview
    // smoothing.
    m_printSize = printSize;
    DrawReport(painter, QRect(QPoint(0, 0), printSize));
}

void CWndZReport::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The window passes preview true, so its pictures are filtered and its texts smoothed.
    DrawReport(painter, rect(), true);
}
