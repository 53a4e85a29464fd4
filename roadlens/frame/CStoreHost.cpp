/*
 * Each host call here forwards to something else. Progress goes to the program-wide progress
 * functions and the working tick goes to the long step. Recording ids and pane clearing go to the
 * optional view slots, and the recorder kind and external record go into the shared open-media
 * state.
 */
#include "CStoreHost.h"

#include "CLongStep.h"
#include "COpenMedia.h"
#include "common/CDlgPassword.h"
#include "roadlens/app/ShowProgress.h"

#include <QLineEdit>
#include <QThread>
#include <QWidget>

CStoreHost::CStoreHost(QWidget& window, COpenMedia& media, CLongStep& longStep, Views views)
    : m_window(window), m_media(media), m_longStep(longStep), m_views(std::move(views)), m_feed(m_views.feed)
{
}

void CStoreHost::ShowProgress(bool show, const QString& text)
{
    ::ShowProgress(show ? 1 : 0, text);
}

void CStoreHost::SetProgress(int percent)
{
    SetProgressPos(percent);
}

void CStoreHost::Working()
{
    m_longStep.Working();
}

std::optional<int> CStoreHost::AskRecordingPassword(const std::function<bool(int)>& check)
{
    std::optional<int> answer;
    // The prompt runs modally inside this lambda, and answer stays empty unless the dialog is
    // accepted, so a cancel returns nullopt.
    auto ask = [&] {
        CDlgPassword prompt(check, &m_window);
        if (prompt.exec() == QDialog::Accepted)
            answer = CDlgPassword::ReadNumber(prompt.Field()->text());
    };
    // A blocking queued call made from the window's own thread would deadlock, so on that thread
    // the prompt runs directly. From any other thread the call waits until the prompt closes.
    if (QThread::currentThread() == m_window.thread())
        ask();
    else
        QMetaObject::invokeMethod(&m_window, ask, Qt::BlockingQueuedConnection);
    return answer;
}

void CStoreHost::SetRecordIDs(const QString& vehicleId, const QString& driverId)
{
    // An unset slot is skipped, so a host built without views drops the ids.
    if (m_views.recordIds)
        m_views.recordIds(vehicleId, driverId);
}

void CStoreHost::SetRecorderType(quint8 type)
{
    m_media.deviceKind = type;
}

void CStoreHost::ClearExternalRecord()
{
    m_media.externalRecord = {};
}

void CStoreHost::ClearPanePicture(int channel)
{
    if (m_views.clearPane)
        m_views.clearPane(channel);
}
