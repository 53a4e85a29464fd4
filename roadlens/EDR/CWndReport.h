#pragma once
// The daily report page: the daily report form (skin image 52) stretched over a page of
// 900 x 1270 units, the values of the copied drive summary, the two grade dials and the chart
// strip of the live analysis data. One painter serves the preview (the window's client area)
// and the printer (its printable area), each page unit stretched independently in x and y.
// Interface thread only.

#include "CPreviewPicture.h"
#include "DailyReportData.h"
#include "DayGraphSettings.h"
#include "roadlens/app/CSkinImageSource.h"
#include "roadlens/app/TextFit.h"
#include "roadlens/app/CProgramPrinter.h"

#include <QDateTime>
#include <QFont>
#include <QImage>
#include <QWidget>

class CWndReport : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPageWidth = 900;
    static constexpr int kPageHeight = 1270;

    explicit CWndReport(QWidget* parent = nullptr);

    // Printer (may be null), form picture and settings; the creation step runs when the page
    // first shows.
    void Attach(CProgramPrinter* printer, const CSkinImageSource& form, const DailyReportOptions& options);
    // Read at every paint and print (scores, scales, units); empty: the options attached.
    void SetSettingsSource(DayGraphSettingsSource source) { m_source = std::move(source); }
    // The analysis data the chart strip shows (not owned; null draws no curves).
    void SetData(const CEDAData* data) { m_data = data; }
    // Copies the summary and sets the has-data flag; does not repaint.
    void SetReportData(const DB_DRV_Summary& summary);

    // The page over `target`; `preview`: for the window, its pictures filtered to the size shown
    // and its texts smoothed (the printed page is drawn without).
    void DrawReport(QPainter& painter, const QRect& target, bool preview = false) const;
    void DrawCharts(QPainter& painter, const DailyReportOptions& options) const;
    // The options a paint uses now.
    DailyReportOptions Options() const;
    // One print job; a page of fewer than 10 records prints nothing and says so (NODATA).
    CProgramPrinter::Job PrintReport();
    void DrawPrintPage(QPainter& painter, QSize printSize);

    // Every text the page writes, in page units, as it is drawn: the summary's values with the
    // print time of `now`, then the chart strip's texts when there is data.
    QList<FittedText> PageTexts(const QDateTime& now) const;

    bool HasData() const { return m_hasData != 0; }
    const DB_DRV_Summary& ReportSummary() const { return m_summary; }
    const CEDAData* Data() const { return m_data; }
    QSize PrintSize() const { return m_printSize; }

protected:
    void paintEvent(QPaintEvent*) override;
    void showEvent(QShowEvent*) override;

private:
    QList<FittedText> SummaryTexts(const QDateTime& now) const;
    static QList<FittedText> ChartTexts(const DailyCharts& charts);

    DB_DRV_Summary m_summary{};
    qint32 m_hasData = 0;
    const CEDAData* m_data = nullptr;
    CProgramPrinter* m_printer = nullptr;
    bool m_created = false; // the creation step ran
    CSkinImageSource m_form;
    DailyReportOptions m_options;
    DayGraphSettingsSource m_source;
    QSize m_printSize;
    mutable CPreviewPicture m_previewForm;
};
