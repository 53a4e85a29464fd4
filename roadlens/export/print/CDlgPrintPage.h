#pragma once
// The print job's confirmation: how many pages will be printed, OK to go on, Cancel to stop.

#include <QDialog>

class QLabel;

class CDlgPrintPage : public QDialog {
    Q_OBJECT
public:
    explicit CDlgPrintPage(QWidget* parent = nullptr);

    int PageCount = 1;  // set before the dialog is shown

    QLabel* QuestionLabel() const { return m_question; }
    QLabel* CountLabel() const { return m_count; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* m_question = nullptr;
    QLabel* m_count = nullptr;
};
