#pragma once
// The driving-analysis route map window. Made once by the main frame, hidden; it shows nothing of its own yet.

#include <QDialog>

class CDlgMapInfo : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMapInfo(QWidget* parent = nullptr);
};
