#pragma once
// The driving-analysis zoomed graph window. Made once by the main frame, hidden; it shows nothing of its own yet.

#include <QDialog>

class CDlgZoomGraph : public QDialog {
    Q_OBJECT
public:
    explicit CDlgZoomGraph(QWidget* parent = nullptr);
};
