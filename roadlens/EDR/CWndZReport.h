#pragma once
// The zoom-graph report page: the zoom report form stretched over a page of 900 x 1270 units,
// the captured zoom graph in its box, the summary of the capture's moment and the print time.
// One painter serves the preview (the window's client area) and the printer (its printable
// area), each page unit stretched to the target independently in x and y.
//
// The creation step and the print job are shared with the daily report page. Interface thread
// only.

#include "CPreviewPicture.h"
#include "DB_DRV_Summary.h"
#include "DayGraphSettings.h"
#include "roadlens/app/EdrSettings.h"
#include "roadlens/app/CProgramPrinter.h"

#include "roadlens/app/CSkinImageSource.h"
#include "roadlens/app/TextFit.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <functional>

class CWndZReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageWidth = 900;
    static constexpr int kPageHeight = 1270;

    explicit CWndZReport(QWidget* parent = nullptr);

    // The report pages' creation step, run when a page first shows: the program's printer is
    // taken (A4 portrait). Not at start: asking the print system loads its plugin. The page
    // shows either way; false comes back when there is no printer.
    static bool OnCreate(QWidget& page, CProgramPrinter* printer);
    // One page named `name` on the program's printer, ended with the PRINTOK or PRINTERROR
    // message owned by `owner` (caption PRINT).
    static CProgramPrinter::Job RunPrintJob(QWidget& owner, CProgramPrinter* printer, const QString& name,
                                            const std::function<void(QPainter&, QSize)>& draw);

    // Printer, form picture (skin image 53), fonts and settings.
    void Attach(CProgramPrinter* printer, const CSkinImageSource& form, const QFont& bold22, const QFont& normal28,
                const EdrSettings& settings, int useMile);
    void SetSettings(const EdrSettings& settings, int useMile);
    // Read at every paint and print; empty: the settings set last.
    void SetSettingsSource(DayGraphSettingsSource source) { m_source = std::move(source); }
    // A new capture replaces the old one, with the summary of the same moment.
    void SetCapture(const QImage& picture, const DB_DRV_Summary& summary);

    // The page over `target`; `preview`: for the window, its pictures filtered to the size shown
    // and its texts smoothed (the printed page is drawn without).
    void DrawReport(QPainter& painter, const QRect& target, bool preview = false) const;
    // Every text the page writes, in page units, as it is drawn, with the print time of `now`.
    QList<FittedText> PageTexts(const QDateTime& now) const;
    CProgramPrinter::Job PrintReport();
    void DrawPrintPage(QPainter& painter, QSize printSize);

    const QImage& Capture() const { return m_picture; }
    QSize PrintSize() const { return m_printSize; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    CProgramPrinter* m_printer = nullptr;
    bool m_created = false; // the creation step ran
    CSkinImageSource m_form;
    QImage m_picture;
    DB_DRV_Summary m_summary{};
    EdrSettings m_settings;
    int m_useMile = 0;
    DayGraphSettingsSource m_source;
    QFont m_bold22, m_normal28;
    QSize m_printSize;
    mutable CPreviewPicture m_previewForm, m_previewCapture;
};
