#pragma once
// The driving-analysis zoomed print-out window. Made once by the main frame, hidden; it shows nothing of its own yet.

#include <QDialog>

class CDlgPrintZoom : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPrintZoom(QWidget* parent = nullptr);
};
