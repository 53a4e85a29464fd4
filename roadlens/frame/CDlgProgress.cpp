/*
 * Implements the progress window. The Queue methods can be called from any thread; they only post
 * messages to the window's own handle, and OnMessage applies those messages on the interface
 * thread. A show's caption travels separately through m_texts under m_mutex, one entry per posted
 * show, taken oldest first. m_wanted records whether the work wants the window. Follow weighs it
 * against whether a modal window is active, and the application-wide event filter queues Follow
 * whenever another modal window shows or hides.
 */
#include "CDlgProgress.h"

#include "platform/UserMessages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QProgressBar>
#include <QVBoxLayout>
#include <algorithm>

using namespace platform;

CDlgProgress::CDlgProgress(QWidget* owner)
    : QWidget(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      CMessageWindow(this), m_owner(owner)
{
    setObjectName(QStringLiteral("CDlgProgress"));
    m_bar = new QProgressBar(this);
    m_bar->setRange(0, 100);
    m_bar->setValue(0);
    m_bar->setTextVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->addWidget(m_bar);
    setFixedSize(kWidth, kHeight);
    // Installed on the whole application so it sees every window's show and hide; it is removed in
    // the destructor.
    qApp->installEventFilter(this);
}

QFont CDlgProgress::TitleFont()
{
    return titlebar::Font();
}

int CDlgProgress::TitleWidth(const QString& title, const QFontMetrics& metrics)
{
    return metrics.horizontalAdvance(title) + kTitleBarButtons;
}

CDlgProgress::~CDlgProgress()
{
    qApp->removeEventFilter(this);
    DetachMessages();
}

namespace {

bool IsQuestion(const QObject* object, const QWidget* self)
{
    const auto* w = qobject_cast<const QWidget*>(object);
    // Only other top-level modal windows count as questions; the window itself and child widgets
    // do not.
    return w && w != self && w->isWindow() && w->isModal();
}

} // namespace

bool CDlgProgress::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::Hide) && m_wanted && IsQuestion(watched, this)) {
        // After the hide of the last modal window no other is active any more.
        QMetaObject::invokeMethod(this, [this] { Follow(); }, Qt::QueuedConnection);
        // On a show the window hides at once, so the question never sits beneath it. After a hide,
        // only the queued Follow can bring it back.
        if (type == QEvent::Show)
            hide();
    }
    return QWidget::eventFilter(watched, event);
}

void CDlgProgress::Follow()
{
    const bool asked = QApplication::activeModalWidget() != nullptr;
    if (m_wanted && !asked && !isVisible()) {
        show();
        raise();
    } else if ((!m_wanted || asked) && isVisible()) {
        hide();
    }
}

void CDlgProgress::QueueShow(const QString& text)
{
    {
        std::lock_guard lock(m_mutex);
        m_texts.append(text);
    }
    // The text is queued before the message is posted, so the handler finds it when the message
    // arrives.
    PostMessage(Handle(), WM_USER_PROGRESS_SHOW);
}

void CDlgProgress::QueueHide()
{
    PostMessage(Handle(), WM_USER_PROGRESS_HIDE);
}

void CDlgProgress::QueuePos(int percent)
{
    // Clamped here and again on receipt: 130 arrives as 100, and -5 as 0.
    PostMessage(Handle(), WM_USER_PROGRESS_POS, static_cast<WPARAM>(std::clamp(percent, 0, 100)));
}

LRESULT CDlgProgress::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_USER_PROGRESS_POS:
        m_bar->setValue(static_cast<int>(std::clamp<qintptr>(static_cast<qintptr>(wParam), 0, 100)));
        return 0;
    case WM_USER_PROGRESS_SHOW: {
        QString text;
        {
            std::lock_guard lock(m_mutex);
            // A show with no queued text gets an empty title.
            if (!m_texts.isEmpty())
                text = m_texts.takeFirst();
        }
        ShowCentred(text);
        return 0;
    }
    case WM_USER_PROGRESS_HIDE:
        // Clearing m_wanted stops a later Follow from showing the window again when a question
        // closes.
        m_wanted = false;
        hide();
        return 0;
    default:
        return 0;
    }
}

void CDlgProgress::ShowCentred(const QString& text)
{
    // Each show restarts the bar at 0.
    m_bar->setValue(0);
    setWindowTitle(text);
    // The window manager writes the title in the title bar beside its buttons: the window is
    // at least that wide, never wider than the screen.
    const QScreen* s = screen();
    // Without a screen, the width bound passed is 0.
    setFixedSize(titlebar::Widen(kWidth, text, s ? s->availableGeometry().width() : 0), kHeight);
    if (m_owner) {
        const QRect f = m_owner->geometry();
        // Centres the window on the owner's frame. For example, an owner 1000 wide at x 100 puts a
        // 320-wide window at 100 + (1000 - 320) / 2 = 440.
        move(f.left() + (f.width() - width()) / 2, f.top() + (f.height() - height()) / 2);
    }
    m_wanted = true;
    // Follow shows the window only if no modal window is active; otherwise the event filter brings
    // it back later.
    Follow();
}

void CDlgProgress::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Escape) {
        // Accepted so the key is consumed here and goes no further.
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
