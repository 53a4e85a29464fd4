/*
 * Print preview of the single-page event report. The constructor places fixed controls and a
 * CPrintPage whose paint callback calls DrawPages. LayOutControls stretches those controls to the
 * client area, and LayoutPages fits an A4-proportioned page into the black backdrop.
 * DrawReportPage gathers the public report fields and the sources into a ReportPage and draws it
 * at m_target, which both the preview and the printer callback set before drawing. DoModal must
 * run to show the dialog: it refuses when no printer is available and fixes the paper to A4
 * portrait first.
 */
#include "CDlgPrintPreview.h"

#include "CDlgPrintPage.h"
#include "roadlens/app/CProgramPrinter.h"
#include "common/core/Language.h"

#include <QFrame>
#include <QGroupBox>
#include <QPushButton>

namespace {

// Places of the controls in the preview's client area, in pixels.
constexpr QRect kButtonGroup(10, 5, 320, 50);
constexpr QPoint kPageGroup(10, 60);
constexpr QPoint kBackdrop(20, 75);
constexpr QSize kButton(90, 28);

} // namespace

CDlgPrintPreview::CDlgPrintPreview(CProgramPrinter& printer, Sources sources, QWidget* mainWindow)
    : QDialog(mainWindow), m_printer(printer), m_sources(std::move(sources)), m_mainWindow(mainWindow)
{
    setObjectName(QStringLiteral("CDlgPrintPreview"));
    m_headingFont = ReportFont(m_sources.interfaceFont, 6, true);
    m_textFont = ReportFont(m_sources.interfaceFont, 5, false);

    m_buttonGroup = new QGroupBox(this);
    m_buttonGroup->setGeometry(kButtonGroup);
    m_print = new QPushButton(m_buttonGroup);
    m_setup = new QPushButton(m_buttonGroup);
    m_close = new QPushButton(m_buttonGroup);
    int x = 10;
    // Each button is 90 pixels wide with 10 pixels between buttons, so they start at x = 10, 110
    // and 210.
    for (QPushButton* b : {m_print, m_setup, m_close}) {
        b->setGeometry(QRect(QPoint(x, 14), kButton));
        // With auto-default off on all buttons and Close as the default, Enter closes the preview
        // rather than printing.
        b->setAutoDefault(false);
        x += kButton.width() + 10;
    }
    m_close->setDefault(true);
    m_pageGroup = new QGroupBox(this);
    m_pageGroup->move(kPageGroup);
    m_backdrop = new QFrame(this);
    m_backdrop->setAutoFillBackground(true);
    QPalette black = m_backdrop->palette();
    black.setColor(QPalette::Window, Qt::black);
    m_backdrop->setPalette(black);
    m_backdrop->move(kBackdrop);

    setWindowTitle(Caption());
    m_print->setText(GetLangString("GUI", "PRINT", "PRINT"));
    m_setup->setText(GetLangString("GUI", "SETUP", "SETUP"));
    m_close->setText(GetLangString("GUI", "CLOSE", "CLOSE"));
    connect(m_print, &QPushButton::clicked, this, &CDlgPrintPreview::PrintReport);
    connect(m_setup, &QPushButton::clicked, this, &CDlgPrintPreview::OnSetup);
    connect(m_close, &QPushButton::clicked, this, &CDlgPrintPreview::OnCloseButton);

    m_page = new CPrintPage([this](QPainter& painter, QSize size) { DrawPages(painter, size); }, this);
    if (m_mainWindow)
        setGeometry(m_mainWindow->geometry());
    LayOutControls();
}

QString CDlgPrintPreview::Caption() const
{
    return GetLangString("ToolTip", "PRINTIMAGE", "PRINTIMAGE");
}

int CDlgPrintPreview::DoModal()
{
    QPrinter* printer = m_printer.Printer();
    if (!printer) {
        m_printer.ShowMessage(m_mainWindow, GetLangString("Message", "CHECKPRINTER", "CHECKPRINTER"), Caption());
        // With no printer, the message is shown and the preview is never opened.
        return QDialog::Rejected;
    }
    CProgramPrinter::ForceA4Portrait(*printer);
    // The paper is fixed to A4 portrait, 210 by 297 millimetres, and the page proportions below
    // come from these numbers.
    m_paperWidth = 210;
    m_paperHeight = 297;
    if (m_mainWindow)
        setGeometry(m_mainWindow->geometry());
    LayOutControls();
    return exec();
}

void CDlgPrintPreview::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOutControls();
}

void CDlgPrintPreview::LayOutControls()
{
    const QRect client = rect();
    const int r = client.right() + 1, b = client.bottom() + 1;
    const QRect buttons = m_buttonGroup->geometry();
    // The group boxes keep their left and top edges and stretch to the client edges: 10 pixels
    // from the right and bottom for the groups, 20 for the backdrop.
    m_buttonGroup->setGeometry(buttons.left(), buttons.top(), r - buttons.left() - 10, buttons.height());
    const QPoint group = m_pageGroup->pos();
    m_pageGroup->setGeometry(group.x(), group.y(), r - group.x() - 10, b - group.y() - 10);
    const QPoint backdrop = m_backdrop->pos();
    m_backdrop->setGeometry(backdrop.x(), backdrop.y(), r - backdrop.x() - 20, b - backdrop.y() - 20);
    LayoutPages();
}

void CDlgPrintPreview::LayoutPages()
{
    const QRect area = m_backdrop->geometry().adjusted(10, 10, -10, -10);
    const int h = std::max(0, area.height());
    // The page keeps the paper's proportions at the available height. Multiplying before dividing
    // keeps integer precision: with h = 594, 210*594/297 is 420, so half is 210 and the page is
    // 420 wide, centred on the dialog.
    const int half = m_paperWidth * h / m_paperHeight / 2;
    const int centre = rect().width() / 2;
    m_page->setGeometry(centre - half, area.top(), 2 * half, h);
    // The page is raised above the backdrop so it stays visible.
    m_page->raise();
}

void CDlgPrintPreview::DrawPages(QPainter& painter, QSize size)
{
    // The drawing size is stored first because DrawReportPage scales to m_target.
    m_target = size;
    DrawReportPage(painter);
}

void CDlgPrintPreview::DrawReportPage(QPainter& painter)
{
    ReportPage page;
    page.ReportTitle = ReportTitle;
    page.ReportComment = ReportComment;
    page.CameraMask = CameraMask;
    page.UsePrivacyMask = UsePrivacyMask;
    page.UseBackupMask = UseBackupMask;
    page.picture = m_sources.picture;
    page.mirrored = m_sources.mirrored;
    page.viewerMask = m_sources.viewerMask;
    page.backupMask = m_sources.backupMask;
    page.recordingHasBackupMask = m_sources.recordingHasBackupMask;
    page.cameraTitle = m_sources.cameraTitle;
    page.cameraTitleFont = m_sources.interfaceFont;
    page.examples = GetLangString("GUI", "EXAMPLES", "EXAMPLES");
    page.comment = GetLangString("GUI", "COMMENT", "COMMENT");
    page.department = GetLangString("GUI", "DEPARTMENT", "DEPARTMENT");
    page.name = GetLangString("GUI", "NAME", "NAME");
    page.eventReport = GetLangString("GUI", "EVENTREPORT", "EVENTREPORT");
    page.headingFont = m_headingFont;
    page.textFont = m_textFont;
    page.paperWidth = m_paperWidth;
    page.paperHeight = m_paperHeight;
    ::DrawReportPage(painter, m_target, page);
}

void CDlgPrintPreview::PrintReport()
{
    CDlgPrintPage confirm(this);
    confirm.PageCount = 1;
    if (confirm.exec() != QDialog::Accepted)
        return;
    const CProgramPrinter::Job job = m_printer.PrintPage(GetLangString("GUI", "DRIVERECORDER", "DRIVERECORDER"),
                                             [this](QPainter& painter, QSize target) {
                                                 // The printer's page size replaces m_target here.
                                                 // The preview repaint after printing sets it back
                                                 // through DrawPages.
                                                 m_target = target;
                                                 DrawReportPage(painter);
                                             });
    // Any outcome other than Printed, including a cancelled print, shows the error message.
    if (job != CProgramPrinter::Job::Printed) {
        m_printer.ShowMessage(this, GetLangString("Message", "PRINTERROR", "PRINTERROR"), Caption());
        return;
    }
    m_page->update();
    m_printer.ShowMessage(this, GetLangString("Message", "PRINTOK", "PRINTOK"), Caption());
}

void CDlgPrintPreview::OnSetup()
{
    // A cancelled setup leaves the layout as it was. After a confirmed setup the paper is reset to
    // A4 and the page is refitted.
    if (!m_printer.RunSetup(Caption(), this))
        return;
    m_paperWidth = 210;
    m_paperHeight = 297;
    LayoutPages();
}
