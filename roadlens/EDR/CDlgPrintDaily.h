#pragma once
// The driving-analysis daily print-out window. Made once by the main frame, hidden; it shows nothing of its own yet.

#include <QDialog>

class CDlgPrintDaily : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPrintDaily(QWidget* parent = nullptr);
};
