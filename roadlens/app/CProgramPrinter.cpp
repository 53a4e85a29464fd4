/*
 * Keeps one lazily made QPrinter and sends set-up, printing and messages through optional hooks,
 * each falling back to Qt's default printer, page set-up dialog or message box. Printer() is where
 * RunSetup and PrintPage both begin. It forces A4 portrait only when it creates the printer, and
 * RunSetup puts back portrait and A4 after every accepted dialog. The stepFails hook makes a
 * spooler step report failure even though the printer did it.
 */
#include "CProgramPrinter.h"

#include "common/core/Language.h"
#include "common/MessageBoxTitle.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>

CProgramPrinter::CProgramPrinter() = default;
CProgramPrinter::CProgramPrinter(Hooks hooks) : m_hooks(std::move(hooks)) {}
CProgramPrinter::~CProgramPrinter() = default;

void CProgramPrinter::SetHooks(Hooks hooks)
{
    m_hooks = std::move(hooks);
    // The next Printer() call then makes a new printer through the new makePrinter hook.
    m_printer.reset();
}

QPrinter* CProgramPrinter::Printer()
{
    if (m_printer)
        return m_printer.get();
    if (m_hooks.makePrinter) {
        m_printer = m_hooks.makePrinter();
    } else {
        const QPrinterInfo info = QPrinterInfo::defaultPrinter();
        if (!info.isNull())
            m_printer = std::make_unique<QPrinter>(info, QPrinter::HighResolution);
    }
    // Only a newly made printer is forced; later calls return it with whatever the set-up left.
    if (m_printer)
        ForceA4Portrait(*m_printer);
    return m_printer.get();
}

void CProgramPrinter::ForceA4Portrait(QPrinter& printer)
{
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageSize(QPageSize(QPageSize::A4));
}

bool CProgramPrinter::RunSetup(const QString& caption, QWidget* parent)
{
    QPrinter* printer = Printer();
    if (!printer) {
        // The system's set-up would say so; a button that does nothing says nothing.
        ShowMessage(parent, GetLangString("Message", "NOPRINTERINSTALLED", "NOPRINTERINSTALLED"), caption);
        return false;
    }
    bool ok = false;
    if (m_hooks.setupDialog) {
        ok = m_hooks.setupDialog(*printer, parent);
    } else {
        QPageSetupDialog dialog(printer, parent);
        ok = dialog.exec() == QDialog::Accepted;
    }
    if (!ok)
        return false;
    if (printer->pageLayout().orientation() != QPageLayout::Portrait) {
        printer->setPageOrientation(QPageLayout::Portrait);
        ShowMessage(parent, GetLangString("Message", "NOTSUPPORTLANDSCAPE", "NOTSUPPORTLANDSCAPE"), caption);
    }
    if (printer->pageLayout().pageSize().id() != QPageSize::A4)
        printer->setPageSize(QPageSize(QPageSize::A4));
    return true;
}

CProgramPrinter::Job CProgramPrinter::PrintPage(const QString& name, const std::function<void(QPainter&, QSize)>& draw)
{
    QPrinter* printer = Printer();
    if (!printer)
        return Job::NoPrinter;
    printer->setDocName(name);
    QPainter painter;
    // A simulated StartDoc failure returns before painter.begin, so nothing is sent to the
    // printer; painter.begin is what starts the document.
    if (Fails(Step::StartDoc) || !painter.begin(printer))
        return Job::NotStarted;
    // The job is aborted before the painter ends it, so the engine is told to drop the document
    // and not to finish it.
    const auto abort = [&] {
        printer->abort();
        painter.end();
        return Job::Aborted;
    };

    // No return comes between this and the restore below, so every set cursor is taken back.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The first page begins with the document; the printer's error state tells of the spooler.
    bool pageOk = !Fails(Step::StartPage) && printer->printerState() != QPrinter::Error;
    if (pageOk) {
        draw(painter, QSize(printer->width(), printer->height()));
        pageOk = !Fails(Step::EndPage) && printer->printerState() != QPrinter::Error;
    }
    QGuiApplication::restoreOverrideCursor();
    // An EndDoc failure also aborts, even though the page was already drawn.
    if (!pageOk || Fails(Step::EndDoc))
        return abort();
    const bool ended = painter.end();
    // Ending the painter finishes the document; a failed end or an error state afterwards still
    // counts as aborted.
    return ended && printer->printerState() != QPrinter::Error ? Job::Printed : Job::Aborted;
}

void CProgramPrinter::ShowMessage(QWidget* parent, const QString& text, const QString& caption) const
{
    if (m_hooks.message) {
        m_hooks.message(parent, text, caption);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, parent);
    WidenToTitle(box);
    box.exec();
}
