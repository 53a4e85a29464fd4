/*
 * Lays out the daily report preview. The report page fills the window above a 30-pixel strip, with
 * Setting at the left and Print at the right. The two buttons call OnPrint and OnSetting. Attach
 * hands the printer and form to the page and keeps the printer for the set-up.
 */
#include "CDlgPrintDaily.h"

#include "CDlgPrintZoom.h"
#include "common/core/Language.h"

#include <QKeyEvent>

CDlgPrintDaily::CDlgPrintDaily(QWidget* parent) : QDialog(parent), m_page(this), m_print(this), m_setting(this)
{
    setObjectName(QStringLiteral("CDlgPrintDaily"));
    setModal(false);
    m_print.setObjectName(QStringLiteral("print"));
    m_setting.setObjectName(QStringLiteral("setting"));
    // Neither button may take Enter; keyPressEvent turns Enter into accept instead.
    m_print.setAutoDefault(false);
    m_setting.setAutoDefault(false);
    ReloadTexts();
    m_page.setGeometry(0, 0, CWndReport::kPageWidth, CWndReport::kPageHeight);
    // 672 x 538 pixels, the same start size as the zoom preview.
    resize(448 * 3 / 2, 269 * 2);
    connect(&m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(&m_setting, &QPushButton::clicked, this, [this] { OnSetting(); });
}

void CDlgPrintDaily::ReloadTexts()
{
    setWindowTitle(GetLangString("GUI", "PRINTDAILY", "PRINTDAILY"));
    m_print.setText(GetLangString("GUI", "PRINT", "PRINT"));
    m_setting.setText(GetLangString("GUI", "SETTINGS", "SETTINGS"));
}

void CDlgPrintDaily::Attach(CProgramPrinter* printer, const CSkinImageSource& form, const DailyReportOptions& options)
{
    m_printer = printer;
    m_page.Attach(printer, form, options);
}

// Uses the zoom preview's placement rule, so both previews open in the same place on a monitor.
void CDlgPrintDaily::Place(const RECT& monitor) { setGeometry(CDlgPrintZoom::PlacementFor(monitor)); }

void CDlgPrintDaily::OnSetting()
{
    // Without a printer, Setting does nothing.
    if (m_printer)
        m_printer->RunSetup(GetLangString("GUI", "PRINT", "PRINT"), this);
}

void CDlgPrintDaily::resizeEvent(QResizeEvent*)
{
    const int cx = width(), cy = height();
    // The height is clamped at zero so a window shorter than the strip gets no negative page
    // height.
    m_page.setGeometry(0, 0, cx, std::max(cy - 30, 0));
    m_setting.setGeometry(2, cy - 27, 120, 25);
    // The buttons are 25 high at cy - 27, leaving a 2-pixel margin; Print's 80-pixel width plus
    // that margin gives cx - 82.
    m_print.setGeometry(cx - 82, cy - 27, 80, 25);
}

void CDlgPrintDaily::keyPressEvent(QKeyEvent* event)
{
    // Enter is the dialog's OK, as Escape is its cancel: either hides it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
