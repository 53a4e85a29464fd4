#pragma once
// The modal progress of a driving-log load. When it opens it calls `start`, which starts the
// loading thread; the thread posts WM_USER_EDA_LOAD_STEP (the row reached) and, at its end,
// WM_USER_EDA_LOAD_DONE to Handle(). Cancel only records the request: the dialog ends when the
// thread is done, with 2 (Cancel) when cancelled, else 1 (OK). Interface thread.

#include "platform/MessageWindow.h"

#include <QDialog>
#include <functional>

class QProgressBar;
class QPushButton;

class CDlgEDALoading : public QDialog, public platform::CMessageWindow {
    Q_OBJECT
public:
    enum { kRunning = 1, kCancelRequested = 2 };
    enum Result { IDOK = 1, IDCANCEL = 2 };

    explicit CDlgEDALoading(QWidget* parent = nullptr);
    ~CDlgEDALoading() override;

    void SetStart(std::function<void(CDlgEDALoading&)> start) { m_start = std::move(start); }
    void SetCurrent(int index) { m_current = index; }
    void SetTotal(int total) { m_total = total; }
    int State() const { return m_state; }
    int Progress() const;
    QPushButton* CancelButton() const { return m_cancel; }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void SetTitle(int index);

    std::function<void(CDlgEDALoading&)> m_start;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    int m_current = 0;
    int m_total = 0;
    int m_loading = 1;
    int m_state = kRunning;
    bool m_started = false;
};
