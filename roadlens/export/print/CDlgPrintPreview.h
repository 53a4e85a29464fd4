#pragma once
// The event report's print preview: covers the main window, shows the page as it will print
// (A4 portrait, centred over a black backdrop) and offers Print, printer Setup and Close. The
// caller sets the report fields and runs DoModal; with no printer the preview says so and
// ends at once.

#include "CPrintPage.h"
#include "ReportPage.h"

#include <QDialog>

class CProgramPrinter;
class QFrame;
class QGroupBox;
class QPushButton;

class CDlgPrintPreview : public QDialog {
    Q_OBJECT
public:
    // Camera 1 as the program holds it when the preview opens.
    struct Sources {
        QImage picture;  // the first pane's picture record; null when it shows none
        bool mirrored = false;
        QV_PrivacyMask viewerMask, backupMask;
        bool recordingHasBackupMask = false;
        QString cameraTitle;
        QFont interfaceFont;  // the 16-pixel bold interface font; its face serves the page
    };

    CDlgPrintPreview(CProgramPrinter& printer, Sources sources, QWidget* mainWindow);

    QString ReportTitle;
    QString ReportComment;
    uint16_t CameraMask = 0;
    int UsePrivacyMask = 0;
    int UseBackupMask = 0;

    // QDialog::Rejected at once, after the CHECKPRINTER message, when there is no printer.
    int DoModal();

    // The page on `painter` over the target size last set.
    void DrawReportPage(QPainter& painter);
    // The page window's paint: the target is the window's size.
    void DrawPages(QPainter& painter, QSize size);
    void LayoutPages();

    CPrintPage* Page() const { return m_page; }
    QFrame* Backdrop() const { return m_backdrop; }
    QPushButton* PrintButton() const { return m_print; }
    QPushButton* SetupButton() const { return m_setup; }
    QPushButton* CloseButton() const { return m_close; }

public slots:
    void PrintReport();
    void OnSetup();
    void OnCloseButton() { reject(); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayOutControls();
    QString Caption() const;

    CProgramPrinter& m_printer;
    Sources m_sources;
    QWidget* m_mainWindow;
    int m_paperWidth = 210, m_paperHeight = 297;
    QSize m_target;
    QFont m_headingFont, m_textFont;

    QGroupBox* m_buttonGroup = nullptr;
    QGroupBox* m_pageGroup = nullptr;
    QFrame* m_backdrop = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_close = nullptr;
    CPrintPage* m_page = nullptr;
};
