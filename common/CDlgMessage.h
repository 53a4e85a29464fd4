#pragma once
// The please-wait box shown while a big card is emptied: its text gains a dot each second,
// from none to four, and starts again.

#include <QDialog>

class QLabel;

class CDlgMessage : public QDialog {
    Q_OBJECT
public:
    explicit CDlgMessage(QWidget* parent = nullptr);

    QString Text() const;
    // One tick of the dot timer; the timer calls it each second.
    void OnTimer();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}  // Escape does not end the wait

private:
    QLabel* m_text = nullptr;
    QTimer* m_timer = nullptr;
    int m_dots = 0;
};
