/*
 * Runs the load's progress dialog from posted messages. The first show resets the bar and hands
 * the dialog to the start callback. Each step message rewrites the "[ i / total ]" title and moves
 * the bar toward 90%. The done message ends the dialog with a result chosen by whether Cancel was
 * pressed in the meantime. Nothing else ends it, so the loading side must always post its done
 * message.
 */
#include "CDlgEDALoading.h"

#include "common/DialogUnits.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"

#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

CDlgEDALoading::CDlgEDALoading(QWidget* parent) : QDialog(parent), CMessageWindow(this)
{
    setObjectName(QStringLiteral("CDlgEDALoading"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowTitle(QStringLiteral("Loading"));
    auto* layout = new QVBoxLayout(this);
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("1319"));
    m_progress->setMinimumWidth(260);
    m_cancel = new QPushButton(GetLangString("GUI", "CANCEL", "CANCEL"), this);
    m_cancel->setObjectName(QStringLiteral("2"));
    layout->addWidget(m_progress);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgEDALoading::reject);
}

CDlgEDALoading::~CDlgEDALoading() { DetachMessages(); }

int CDlgEDALoading::Progress() const { return m_progress->value(); }

void CDlgEDALoading::SetTitle(int index)
{
    setWindowTitle(QString::asprintf("%s  [ %d / %d ]", qPrintable(GetLangString("GUI", "LOADING", "LOADING")), index,
                                     m_total));
    // The title grows with the counts: the window grows with it, never shrinking while it loads.
    setMinimumWidth(std::max(minimumWidth(), titlebar::Width(windowTitle())));
}

void CDlgEDALoading::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A dialog can be shown again; the flag keeps the start callback, and the thread it starts, to
    // the first show only.
    if (m_started)
        return;
    m_started = true;
    m_state = kRunning;
    // m_current counts from zero while the title counts from one.
    SetTitle(m_current + 1);
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    if (m_start)
        m_start(*this);
}

platform::LRESULT CDlgEDALoading::OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM)
{
    switch (msg) {
    case platform::WM_USER_EDA_LOAD_STEP: {
        const int i = int(wParam);
        SetTitle(i);
        // Steps fill only 90% of the bar; for example, row 10 of 20 gives 10 * 90 / 20 = 45. A
        // total of zero would divide by zero, so the bar stays at 0.
        m_progress->setValue(m_total > 0 ? i * 90 / m_total : 0);
        return 0;
    }
    case platform::WM_USER_EDA_LOAD_DONE:
        m_loading = 0;
        // A cancel pressed at any time before this message still turns the result into IDCANCEL.
        done(m_state == kCancelRequested ? IDCANCEL : IDOK);
        return 0;
    default:
        return 0;
    }
}

void CDlgEDALoading::reject()
{
    // Escape, the close box and Cancel: the thread runs to its end, the dialog waits for it.
    m_state = kCancelRequested;
}
