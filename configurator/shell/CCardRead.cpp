#include "CCardRead.h"

#include "common/core/Language.h"

#include <QApplication>
#include <QCloseEvent>
#include <QEventLoop>
#include <QProgressDialog>
#include <QTimer>
#include <atomic>

namespace {

// The box of a wait that may not be cancelled: Escape and the close box do nothing.
class CWaitBox : public QProgressDialog {
public:
    CWaitBox(QWidget* owner, bool cancellable) : QProgressDialog(owner), m_cancellable(cancellable) {}

    void reject() override
    {
        if (m_cancellable)
            QProgressDialog::reject();
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (m_cancellable)
            QProgressDialog::closeEvent(event);
        else
            event->ignore();
    }

private:
    bool m_cancellable;
};

} // namespace

struct CCardRead::State {
    std::function<void()> job;
    std::atomic<bool> done{false};
    std::function<void()> ended; // the window thread's alone
};

CCardRead::CCardRead(std::function<void()> job, std::function<void()> ended) : m_state(std::make_shared<State>())
{
    m_state->job = std::move(job);
    m_state->ended = std::move(ended);
    m_thread = std::thread([state = m_state] {
        state->job();
        state->job = nullptr; // what it holds goes on this thread, with the read
        state->done = true;
        // The application object outlives every window: the call finds the state, dropped or not.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [state] {
                if (std::function<void()> ended = std::move(state->ended))
                    ended();
            },
            Qt::QueuedConnection);
    });
}

CCardRead::~CCardRead()
{
    m_state->ended = nullptr;
    if (m_state->done)
        m_thread.join();
    else
        m_thread.detach();
}

bool CCardRead::Done() const
{
    return m_state->done;
}

bool CCardRead::Wait(QWidget* owner, const QString& text, bool cancellable)
{
    if (m_state->done)
        return true;
    QEventLoop loop;
    std::function<void()> ended = std::move(m_state->ended);
    bool over = false;
    m_state->ended = [&] {
        over = true;
        loop.quit();
    };
    // A card read in a moment leaves no box: meanwhile the window paints, and the user's input
    // waits under the wait cursor.
    QTimer showing;
    showing.setSingleShot(true);
    QObject::connect(&showing, &QTimer::timeout, &loop, &QEventLoop::quit);
    showing.start(kBoxAfterMs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    showing.stop();
    bool cancelled = false;
    if (!over) {
        CWaitBox box(owner, cancellable);
        box.setWindowTitle(QStringLiteral("Riviruzozore"));
        box.setWindowModality(Qt::ApplicationModal);
        box.setRange(0, 0);
        box.setMinimumDuration(0);
        box.setAutoClose(false);
        box.setAutoReset(false);
        if (cancellable)
            box.setCancelButtonText(GetLangString(LangKey{"GUI", "CANCEL"}));
        else
            box.setCancelButton(nullptr);
        box.setLabelText(text);
        // The Cancel button, Escape and the close box alike.
        const auto cancel = [&] {
            cancelled = true;
            loop.quit();
        };
        QObject::connect(&box, &QProgressDialog::canceled, &loop, cancel);
        QObject::connect(&box, &QDialog::rejected, &loop, cancel);
        box.show();
        loop.exec();
    }
    if (cancelled) {
        m_state->ended = nullptr;
        return false;
    }
    m_state->ended = nullptr;
    if (ended)
        ended();
    return true;
}
