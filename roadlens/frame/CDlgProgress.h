#pragma once
// The shared progress window: a small top-most window whose caption says what is being done and
// whose bar shows how far it got (0..100).
//
// A question asked while it shows (a modal window: the recording password prompt, a message)
// would sit beneath it: the window steps aside while a modal window is up and comes back when
// the last one closed, unless the work hid it meanwhile.
//
// It lives on the interface thread like every window and is reached only through queued
// messages (see ShowProgress.h), from any thread; no caller ever waits for it. A long step that
// holds the interface thread goes through CLongStep, which lets the window paint meanwhile.

#include "roadlens/app/ShowProgress.h"
#include "common/DialogUnits.h"
#include "platform/MessageWindow.h"

#include <QFont>
#include <QFontMetrics>
#include <QStringList>
#include <QWidget>
#include <mutex>

class QProgressBar;

class CDlgProgress : public QWidget, public platform::CMessageWindow, public IProgressDisplay {
    Q_OBJECT
public:
    static constexpr int kWidth = 320, kHeight = 48;
    // Room the title bar's buttons and edges take beside the title.
    static constexpr int kTitleBarButtons = titlebar::kButtons;

    // Centred on `owner` when shown, at least as wide as its title needs.
    explicit CDlgProgress(QWidget* owner);

    // The face a title bar writes in, and the width a title with the bar's buttons needs.
    static QFont TitleFont();
    static int TitleWidth(const QString& title, const QFontMetrics& metrics);
    ~CDlgProgress() override;

    QProgressBar* Bar() const { return m_bar; }

    // IProgressDisplay: any thread.
    void QueueShow(const QString& text) override;
    void QueueHide() override;
    void QueuePos(int percent) override;

    // WM_USER_PROGRESS_POS (percent), WM_USER_PROGRESS_SHOW, WM_USER_PROGRESS_HIDE.
    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // True while the work wants the window shown (it may have stepped aside for a question).
    bool Wanted() const { return m_wanted; }

protected:
    // Enter and Esc do nothing: only the work that showed the window ends it.
    void keyPressEvent(QKeyEvent* event) override;
    // Watches the application's windows for modal ones.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ShowCentred(const QString& text);
    // Shows or hides the window as the work wants and no question is up.
    void Follow();

    QWidget* m_owner;
    QProgressBar* m_bar = nullptr;
    std::mutex m_mutex;
    QStringList m_texts;  // one per queued show, guarded by m_mutex
    bool m_wanted = false;
};
