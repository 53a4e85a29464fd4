#pragma once
// The driving-analysis window. Made once by the main frame, hidden; it shows nothing of its own yet.

#include <QDialog>

class CDlgManual : public QDialog {
    Q_OBJECT
public:
    explicit CDlgManual(QWidget* parent = nullptr);
};
