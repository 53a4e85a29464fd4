#pragma once
// The zoom-graph report's preview: the report page above a Setting button (1338, the print
// set-up) and a PRINT button (1337, one print job). Made once by the main frame, hidden; the
// zoom graph's PRINT hands it a capture, places it and shows it. Enter, Escape and the close
// box hide it.

#include "CWndZReport.h"
#include "common/core/WinTypes.h"

#include <QDialog>
#include <QPushButton>

class CDlgPrintZoom : public QDialog {
    Q_OBJECT
public:
    static constexpr int kPrintId = 1337;
    static constexpr int kSettingId = 1338;

    explicit CDlgPrintZoom(QWidget* parent = nullptr);

    // The program's printer (may be null), the form picture and the page's fonts and settings.
    void Attach(CProgramPrinter* printer, const CSkinImageSource& form, const QFont& bold22, const QFont& normal28,
                const EdrSettings& settings, int useMile);
    // Where the page reads its settings as it paints.
    void SetSettingsSource(DayGraphSettingsSource source) { m_page.SetSettingsSource(std::move(source)); }
    CWndZReport& Page() { return m_page; }
    QPushButton& PrintButton() { return m_print; }
    QPushButton& SettingButton() { return m_setting; }

    // Left + 10, top + 10 of the monitor, its height less 60, the right edge at left +
    // 20 x (height / 29).
    void Place(const RECT& monitor);
    static QRect PlacementFor(const RECT& monitor);

    CProgramPrinter::Job OnPrint() { return m_page.PrintReport(); }
    // The program's print set-up under this dialog.
    void OnSetting();

protected:
    void resizeEvent(QResizeEvent*) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    CWndZReport m_page;
    QPushButton m_print;
    QPushButton m_setting;
    CProgramPrinter* m_printer = nullptr;
};
