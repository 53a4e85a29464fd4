#pragma once
// The analysis setup chooser: three buttons, each closing the dialog with its choice (1 the
// analysis thresholds, 2 the judgement, 3 the graph display); any other close leaves 0.

#include <QDialog>

class QPushButton;

class CDlgSetup : public QDialog {
    Q_OBJECT
public:
    enum { ID_ANALYZE = 1309, ID_DISPLAY = 1310, ID_JUDGE = 1313 };

    explicit CDlgSetup(QWidget* parent = nullptr);
    int Choice() const { return m_choice; }
    QPushButton* Button(int id) const;

private:
    int m_choice = 0;
    QPushButton* m_analyze = nullptr;
    QPushButton* m_judge = nullptr;
    QPushButton* m_display = nullptr;
};
