/*
 * Shows the zoom report page above a button strip, like the daily preview. PlacementFor works out
 * a monitor-relative window from the monitor's height alone. Print returns the page's print job
 * and Setting runs the program printer's set-up, but only after Attach has given a printer.
 */
#include "CDlgPrintZoom.h"

#include "common/core/Language.h"

#include <QKeyEvent>

CDlgPrintZoom::CDlgPrintZoom(QWidget* parent)
    : QDialog(parent),
      m_page(this),
      m_print(GetLangString("GUI", "PRINT", "PRINT"), this),
      m_setting(GetLangString("GUI", "SETTINGS", "SETTINGS"), this)
{
    setObjectName(QStringLiteral("CDlgPrintZoom"));
    setModal(false);
    setWindowTitle(GetLangString("ToolTip", "ZOOM", "ZOOM"));
    m_print.setObjectName(QStringLiteral("print"));
    m_setting.setObjectName(QStringLiteral("setting"));
    // Neither button may take Enter, which keyPressEvent keeps for accept.
    m_print.setAutoDefault(false);
    m_setting.setAutoDefault(false);
    m_page.setGeometry(0, 0, CWndZReport::kPageWidth, CWndZReport::kPageHeight);
    resize(448 * 3 / 2, 269 * 2);
    connect(&m_print, &QPushButton::clicked, this, [this] { OnPrint(); });
    connect(&m_setting, &QPushButton::clicked, this, [this] { OnSetting(); });
}

void CDlgPrintZoom::Attach(CProgramPrinter* printer, const CSkinImageSource& form, const QFont& bold22, const QFont& normal28,
                           const EdrSettings& settings, int useMile)
{
    m_printer = printer;
    m_page.Attach(printer, form, bold22, normal28, settings, useMile);
}

QRect CDlgPrintZoom::PlacementFor(const RECT& monitor)
{
    const int x = monitor.left + 10, y = monitor.top + 10;
    const int h = monitor.bottom - monitor.top - 60;
    // The width follows the height in steps of 29. For a monitor from (0, 0) to (1920, 1080), h =
    // 1020 and h / 29 = 35, so the right edge is at 700 and the width is 690. Both sizes are kept
    // at least 1.
    return QRect(x, y, std::max(monitor.left + 20 * (h / 29) - x, 1), std::max(h, 1));
}

void CDlgPrintZoom::Place(const RECT& monitor) { setGeometry(PlacementFor(monitor)); }

void CDlgPrintZoom::OnSetting()
{
    // A null printer leaves Setting without effect.
    if (m_printer)
        m_printer->RunSetup(GetLangString("GUI", "PRINT", "PRINT"), this);
}

void CDlgPrintZoom::resizeEvent(QResizeEvent*)
{
    const int cx = width(), cy = height();
    // The page takes all but the bottom 30 pixels, never a negative height.
    m_page.setGeometry(0, 0, cx, std::max(cy - 30, 0));
    m_setting.setGeometry(2, cy - 27, 120, 25);
    m_print.setGeometry(cx - 82, cy - 27, 80, 25);
}

void CDlgPrintZoom::keyPressEvent(QKeyEvent* event)
{
    // Enter is the dialog's OK, as Escape is its cancel: either hides it.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
