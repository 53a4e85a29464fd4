/*
 * Runs the drive-log analysis. OnOpenAnalysis picks a root folder and lists its logs in the manual
 * analysis window. OnEdaLoad runs the progress dialog, whose start hook StartEDALoading reads the
 * listed rows on a worker thread into a fresh data object. The thread writes m_fresh, m_report and
 * m_cardGone and posts step and done messages to the dialog, and OnEdaLoad joins it before reading
 * them. Only one load runs at a time: both load entry points return while the thread is still
 * joinable.
 */
#include "CEdaLoading.h"

#include "CAnalysisWindows.h"
#include "COpenMedia.h"
#include "CSideWindows.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "platform/VolumeIdentity.h"
#include "roadlens/EDR/CDlgEDALoading.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/store/IRouteSink.h"
#include "common/MessageBoxTitle.h"

#include <QMessageBox>
#include <QPushButton>
#include <utility>

using namespace platform;

CEdaLoading::CEdaLoading(CAnalysisWindows& analysis, COpenMedia& media, CSideWindows& sideWindows,
                         CInfoSetting& settings)
    : m_analysis(analysis), m_media(media), m_sideWindows(sideWindows), m_settings(settings)
{
}

// Joining keeps the thread from outliving the members it writes through pointers.
CEdaLoading::~CEdaLoading()
{
    if (m_thread.joinable())
        m_thread.join();
}

LRESULT CEdaLoading::OnOpenAnalysis()
{
    for (QWidget* viewer : {static_cast<QWidget*>(m_sideWindows.Map()), static_cast<QWidget*>(m_sideWindows.Gsensor())})
        if (viewer && viewer->isVisible())
            viewer->hide();
    QString root = m_media.loadedRoot;
    // When both roots exist the user chooses, through the chooseRoot hook when set or a message
    // box otherwise. An empty loaded root falls back to the disk root, and an empty disk root
    // keeps the loaded one.
    if (!root.isEmpty() && !diskRoot.isEmpty()) {
        QString chosen;
        bool ok = false;
        if (chooseRoot) {
            ok = chooseRoot(root, diskRoot, chosen);
        } else {
            QMessageBox box(QMessageBox::Question, QStringLiteral("Roadlens"), QString(), QMessageBox::Cancel, m_frame);
            QPushButton* card = box.addButton(root, QMessageBox::AcceptRole);
            QPushButton* disk = box.addButton(diskRoot, QMessageBox::AcceptRole);
            WidenToTitle(box);
            box.exec();
            // Cancel or closing the box leaves no chosen root button, so ok is false and nothing
            // opens.
            ok = box.clickedButton() == card || box.clickedButton() == disk;
            chosen = box.clickedButton() == disk ? diskRoot : root;
        }
        if (!ok)
            return 0;
        root = chosen;
    } else if (root.isEmpty()) {
        root = diskRoot;
    }
    CDlgManual* window = m_analysis.Manual();
    if (root.isEmpty() || !window)
        return 0;
    CWndList* list = window->Panel()->List();
    list->SetRoot(root);
    list->volumes = volumes;
    window->show();
    window->raise();
    window->activateWindow();
    // Filled once shown: a folder that could not be listed is named over the window.
    list->FillDriveLogList();
    return 0;
}

LRESULT CEdaLoading::OnEdaLoad()
{
    CDlgManual* window = m_analysis.Manual();
    // A load still running, or a thread not yet joined, blocks a second one.
    if (!window || m_thread.joinable())
        return 0;
    // The windows show no data while the load runs.
    window->Panel()->ApplySettings();
    window->Panel()->DataChanged();
    CDlgEDALoading dialog(window);
    dialog.SetCurrent(0);
    dialog.SetTotal(window->Panel()->List()->RowCount());
    // The worker thread starts only when the dialog calls this hook, so a dialog closed first
    // starts nothing.
    dialog.SetStart([this](CDlgEDALoading& d) { StartEDALoading(d); });
    const int result = dialog.exec();
    // The join must come before m_fresh, m_report and the flags are read, since the thread writes
    // them.
    if (m_thread.joinable())
        m_thread.join();
    std::unique_ptr<CEDAData> fresh = std::move(m_fresh);
    CEDAData& data = m_analysis.Data();
    const DriveLogLoadReport report = std::exchange(m_report, {});
    // Both flags are reset for the next load. The thread's volume check and a removal seen during
    // the load each count as the card being gone.
    const bool cardGone = std::exchange(m_cardGone, false) || std::exchange(m_removedWhileLoading, false);
    const QString& overLimit = report.overLimitFolder;
    // The fresh data replaces the shown data only when the dialog ended with OK, no day was over
    // the limit and the card stayed. Any other outcome, a cancel included, resets the data.
    if (result == CDlgEDALoading::IDOK && fresh && overLimit.isEmpty() && !cardGone) {
        data = std::move(*fresh);
        if (IRouteSink* route = routeSink ? routeSink() : nullptr)
            data.SendRouteToMap(route);
    } else {
        data.Reset(0);
    }
    // The logs of a card that went are no longer listed.
    if (result == CDlgEDALoading::IDOK && cardGone)
        window->Panel()->List()->ClearList();
    window->Panel()->DataChanged();
    QString text;
    // Only one message is shown, in priority order: card gone, then a day over the limit, then
    // logs left out.
    if (result == CDlgEDALoading::IDOK && cardGone) {
        text = GetLangString("Message", "DRVLOGSCARDGONE", "DRVLOGSCARDGONE");
    } else if (result == CDlgEDALoading::IDOK && !overLimit.isEmpty()) {
        text = GetLangString("Message", "DRVDAYTOOLARGE", "DRVDAYTOOLARGE").arg(overLimit);
    } else if (result == CDlgEDALoading::IDOK && !data.LeftOut().isEmpty()) {
        // Figures shown without a log chosen are never taken for the whole day's.
        const char* key = data.IsLoaded() ? "DRVLOGSLEFTOUT" : "DRVLOGSNOTREAD";
        text = WithDetail(GetLangString("Message", key, key), report.skipped.join(QLatin1Char('\n')));
    }
    if (!text.isEmpty()) {
        if (showMessage)
            showMessage(text);
        else
            ShowMessageBox(window, QStringLiteral("Roadlens"), text);
    }
    // The keys act on the analysis window again.
    window->activateWindow();
    return 0;
}

void CEdaLoading::StartEDALoading(CDlgEDALoading& dialog)
{
    CDlgManual* window = m_analysis.Manual();
    if (!window || m_thread.joinable())
        return;
    m_fresh = std::make_unique<CEDAData>();
    const HWND target = dialog.Handle();
    m_cardGone = false;
    m_removedWhileLoading = false;
    CWndList* list = window->Panel()->List();
    // The card the logs were listed on: one taken out since is gone, wherever it went.
    m_thread = std::thread([rows = list->LoadRows(), edr = m_settings.edr, speedDisplay = m_settings.speedDisplay,
                            hook = beforeRow, data = m_fresh.get(), report = &m_report, gone = &m_cardGone,
                            root = list->Root(), listed = list->Card(), volumes = volumes, target] {
        // The card recorded at listing time is used first; failing that, whatever volume holds the
        // root when the load starts.
        std::optional<platform::VolumeIdentity> card = listed;
        if (volumes && !card)
            card = platform::VolumeIdentityOfPath(*volumes, root);
        *report = LoadDriveLogDay(*data, rows, edr, speedDisplay, [&](int row) {
            if (hook)
                hook(row);
            PostMessage(target, WM_USER_EDA_LOAD_STEP, WPARAM(row), 0);
        });
        // Asked once all was read: logs that failed because their card went are not "unreadable".
        if (volumes)
            *gone = platform::VolumeIdentityOfPath(*volumes, root) != card;
        PostMessage(target, WM_USER_EDA_LOAD_DONE, 0, 0);
    });
}

bool CEdaLoading::OnCardRemoved(const QString& mountPoint)
{
    CDlgManual* window = m_analysis.Manual();
    // Nothing happens unless the list itself reports the removal.
    if (!window || !window->Panel()->List()->CardRemoved(mountPoint))
        return false;
    // A load going on keeps nothing of it.
    if (m_thread.joinable())
        m_removedWhileLoading = true;
    window->Panel()->DataChanged();
    return true;
}
