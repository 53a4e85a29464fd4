/*
 * Connects the frame to playback: it builds the search panel, the pane panel and their links,
 * loads cards and files into the recording lists, opens and closes recordings, and keeps the
 * master volume bar in step with the system mixer. It writes the shared COpenMedia as sources are
 * loaded, opened and closed. Each change of source is passed through SetSourceMode to the manager,
 * the panes, the tool strip and the search panel. Create must run before the load, open and list
 * handlers, since they use the lists, the frame widget and the panels that Create sets.
 */
#include "CPlaybackHandler.h"

#include "common/card/RecordingNames.h"

#include "CLongStep.h"
#include "COpenMedia.h"
#include "CVideoPaneLink.h"
#include "common/core/CLoadThread.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/CompanionMask.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/app/TextConvert.h"
#include "roadlens/store/RecordingPassword.h"
#include "roadlens/codec/CVolumeOutMaster.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVImageList.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/control/CQVSlideBar.h"
#include "CListWindows.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/playback/search/CWaveOutSound.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>

using namespace platform;

CPlaybackHandler::CPlaybackHandler(CRoadlensApp& app, COpenMedia& media, CLongStep& longStep)
    : m_app(app), m_media(media), m_longStep(longStep)
{
}

CPlaybackHandler::~CPlaybackHandler()
{
    // The load thread's mixer job captures this handler, so destruction waits for that job to end.
    if (m_mixerOpening.valid())
        m_mixerOpening.wait();
}

void CPlaybackHandler::Create(QWidget& frame, HWND frameHandle, IFrameIndexHost& indexHost, ISearchPanelOwner& owner,
                              CListWindows& lists)
{
    m_frame = frameHandle;
    m_frameWidget = &frame;
    m_lists = &lists;
    CInfoSetting& settings = m_app.settings;
    // Example: an audioGain of 15 gives the codec a gain of 1.5.
    m_g711.SetGain(static_cast<float>(settings.audioGain) * 0.1f);

    // The search panel with the sound output through the G.711 codec, the recording lists it
    // continues in, the speed menu and the master volume.
    m_sound = std::make_unique<CWaveOutSound>(m_g711);
    // The sound output is created first and owned here, because the search panel gets only its raw
    // pointer.
    m_searchPanel = new CPanelSearch(nullptr, &m_app.skin, &m_app.fonts, m_sound.get(), &indexHost, &settings);
    m_searchPanel->SetOwner(&owner);
    m_searchPanel->Manager().SetHost(this);
    m_searchPanel->Playback().SetRecordingLists(lists.Panel());
    m_speedMenu = new CQVImageList(&frame);
    m_speedMenu->SetImage(&m_app.sharedImages[CRoadlensApp::kSpeedMenu], 8);
    m_searchPanel->SetSpeedMenu(m_speedMenu);

    OpenMasterVolume();

    // The single way recordings are opened: the transport is reset, playback is stopped, the
    // manager is pointed at the path and moves to the recording's start. The result of GotoVideo
    // decides whether OpenListed counts the open as done.
    m_recordingList.openRecording = [this](const QString& path) {
        m_searchPanel->ResetTransport();
        m_searchPanel->Playback().Stop();
        m_searchPanel->Manager().SetListPath(path);
        return m_searchPanel->Manager().GotoVideo(0, 0, SYSTEMTIME{});
    };

    // The panes show what the manager hands them and read the playback state.
    CPaneVideo::SetPlaceholder(m_app.sharedImages[CRoadlensApp::kPaneBackground].bitmap);
    m_panePanel = new CPanelPane(nullptr, &settings);
    CMgrPlayback* clock = &m_searchPanel->Playback();
    CPaneVideo::Host paneHost;
    // A speed of 0 or below counts as normal speed, for example Speed() 0 gives 1.0.
    paneHost.speed = [clock] { return double(clock->Speed() > 0 ? clock->Speed() : 1.0f); };
    paneHost.clock = [clock] { return clock->Clock(); };
    paneHost.clockMode = [clock] {
        // Only PLAY_STOP counts as stopped; every other playback mode counts as playing for the
        // decoder's clock.
        return clock->Mode() == CMgrPlayback::PLAY_STOP ? CCodecH264::ClockMode::Stopped : CCodecH264::ClockMode::Playing;
    };
    paneHost.recordingMask = [this] { return m_media.UseBackupMask(); };
    paneHost.showMessage = [this](const QString& text) { m_app.ShowMessage(text); };
    paneHost.recordingFailed = [this] { ScreenRecordingFailed(); };
    paneHost.debug = [this] { return m_app.debug; };
    // The paths are stored in the list panel before the post, and OnOpenFiles reads them back from
    // there.
    paneHost.openFiles = [this](const QStringList& paths) {
        m_lists->Panel()->SetFileArray(paths);
        PostMessage(m_frame, WM_USER_OPEN_FILES, WPARAM(paths.size()), 0);
    };
    m_panePanel->SetPaneHost(paneHost);
    // Only pane 0 is linked to the manager, through a link that reads the manager's own index.
    m_paneLink = std::make_unique<CVideoPaneLink>(*m_panePanel->Pane(0), m_searchPanel->Manager().Index());
    m_searchPanel->Manager().SetPane(0, m_paneLink.get());
    m_searchPanel->SetPanePanel(frameHandle);

}

void CPlaybackHandler::OpenMasterVolume()
{
    // Opening the mixer loads the sound server's plugin: on the load thread, behind the codec
    // module's load, which it would otherwise wait for here. Until it is open the bar and the
    // speaker box do nothing.
    auto opened = std::make_shared<CVolumeOutMaster::OpenedDevice>();
    // The opened device is kept in a shared object held by both closures, so it carries over from
    // the load thread to the interface thread.
    m_mixerOpening = CLoadThread::Program().Post([this, opened] {
        *opened = CVolumeOutMaster::OpenDevice();
        // The frame waits for this job before it goes.
        QMetaObject::invokeMethod(
            m_frameWidget,
            [this, opened] {
                // The queued step does nothing when the volume was released, is already bound, or
                // the panels were forgotten in the meantime.
                if (m_volumeReleased || m_volume || !m_searchPanel)
                    return;
                m_volume = std::make_unique<CVolumeOutMaster>(std::move(*opened));
                BindMasterVolume();
                m_searchPanel->SetVolume(m_volume.get());
            },
            Qt::QueuedConnection);
    });
}

void CPlaybackHandler::BindMasterVolume()
{
    CQVSlideBar* bar = m_searchPanel->VolumeBar();
    // When no mixer is available, the bar and the speaker box stay off for the rest of the run.
    if (!m_volume->IsAvailable()) {
        // Disabling the bar ends a press on it and releases the mouse.
        bar->setEnabled(false);
        bar->update();
        m_searchPanel->SoundBox()->SetCheck(false);
        return;
    }
    bool muted = false;
    m_volume->GetMute(muted);
    // The playback line follows the mixer's current mute state.
    if (muted)
        m_volume->DisableLine();
    else
        m_volume->EnableLine();
    // Capture-less closures with this handler as the user pointer carry the mixer's notices into
    // OnMasterVolume and OnMasterMute.
    m_volume->SetVolumeCallback([](int percent, void* user) { static_cast<CPlaybackHandler*>(user)->OnMasterVolume(percent); },
                                this);
    m_volume->SetMuteCallback([](int notMuted, void* user) { static_cast<CPlaybackHandler*>(user)->OnMasterMute(notMuted); },
                              this);
    const int volume = m_volume->GetVolumePercent();
    m_app.masterVolume = volume;
    // The bar is moved only when it differs; with a bar from 0 to 100, a reading of 120 sets 100.
    if (volume != bar->GetPos())
        bar->SetPos(std::clamp(volume, bar->minimum, bar->maximum));
    m_searchPanel->SoundBox()->SetCheck(!muted);
}

void CPlaybackHandler::OnMasterVolume(int percent)
{
    // A repeat of the last known percent is ignored, so the bar moves only on real changes.
    if (percent == m_app.masterVolume)
        return;
    m_app.masterVolume = percent;
    CQVSlideBar* bar = m_searchPanel ? m_searchPanel->VolumeBar() : nullptr;
    if (bar && percent != bar->GetPos())
        bar->SetPos(std::clamp(percent, bar->minimum, bar->maximum));
}

void CPlaybackHandler::OnMasterMute(int notMuted)
{
    if (m_searchPanel)
        m_searchPanel->SoundBox()->SetCheck(notMuted != 0);
}

void CPlaybackHandler::ForgetPanels()
{
    // After this, the null checks in the close, volume, capture and source-mode paths skip the
    // panels.
    m_searchPanel = nullptr;
    m_panePanel = nullptr;
}

LRESULT CPlaybackHandler::OnOpenFiles()
{
    // Closing first clears the previous source; mode 2 then marks the files as loaded.
    CloseData();
    SetSourceMode(2);
    // The first of the stored paths, or an empty string when there are none.
    m_media.recordingFolder = m_lists->Panel()->FileArray().value(0);
    ShowFileList(GetLangString("ToolTip", "LOADFILE", "LOADFILE"));
    if (m_openEnded)
        m_openEnded();
    return 0;
}

bool CPlaybackHandler::ShowFileList(const QString& caption)
{
    CDlgSDList* panel = m_lists->Panel();
    panel->SetMemoMode(0);
    // The count of files the list took; refused files are kept apart in the model.
    const int listed = panel->FillFileList();
    // The files left out of the list, each with the reason a load would give; one that could
    // not be read with the system's words (looked at again: the list keeps the reason alone).
    QStringList refused;
    for (const CRecordingLists::RefusedFile& file : panel->Model().RefusedFiles()) {
        QString line = CMgrLocalSearch::LoadFailureText(file.reason, file.path, file.path);
        QString detail;
        // Only unreadable files are checked again, and the detail is added only when that second
        // check still fails.
        if (file.reason == CInfoFrameIdx::LoadFailure::Unreadable
            && CInfoFrameIdx::CheckDataFile(file.path, &detail) != CInfoFrameIdx::LoadFailure::None)
            line = WithDetail(line, detail);
        refused << line;
    }
    // With nothing listed, the data is closed and either the no-file message or the refusals are
    // shown; the caller gets false.
    if (listed == 0) {
        if (refused.isEmpty()) {
            NothingToList(caption);
        } else {
            CloseData();
            m_app.ShowMessage(refused.join(QLatin1Char('\n')), caption);
        }
        return false;
    }
    if (!refused.isEmpty())
        m_app.ShowMessage(refused.join(QLatin1Char('\n')), caption);
    // Showing the file list opens its selected recording; when it was shown already, the pick
    // handler opens it.
    m_lists->ShowPanel(*m_frameWidget);
    // Read before ShowFileList, which makes the file list the shown list whatever it was before.
    const bool shown = panel->ShownList() == IRecordingLists::LIST_FILES;
    panel->ShowFileList();
    if (shown)
        panel->OnSelChangeFileList();
    return true;
}

void CPlaybackHandler::NothingToList(const QString& caption)
{
    CloseData();
    m_app.ShowMessage(GetLangString("Message", "NOFILE", "NOFILE"), caption);
}

void CPlaybackHandler::BeginLoad()
{
    CloseData();
    m_media.loadedRoot.clear();
    // Clears the lists so a failed card load leaves none of the previous source's rows behind.
    m_lists->Panel()->ResetLists();
}

bool CPlaybackHandler::LoadCard(const QString& root, const QString& firmware, const QStringList& normal,
                                const QStringList& event, const std::vector<UnreadFolder>& unread,
                                RecordingListEntries normalRead, RecordingListEntries eventRead)
{
    CDlgSDList* panel = m_lists->Panel();
    m_media.chosenRoot = root;
    // The chosen and the loaded root are the same card root here.
    m_media.loadedRoot = root;
    m_media.recorderFirmware = firmware;
    // The source mode is set before the lists are filled, so the data buttons are on while they
    // fill.
    SetSourceMode(2);
    panel->Model().SetPaths(IRecordingLists::LIST_NORMAL, normal, std::move(normalRead));
    panel->Model().SetPaths(IRecordingLists::LIST_EVENT, event, std::move(eventRead));
    const int n = panel->FillNormalList();
    const int e = panel->FillEventList();
    const QString caption = GetLangString("ToolTip", "LOADSD", "LOADSD");
    // A folder that could not be read may hold recordings: the user is told which, once.
    constexpr int kFoldersNamed = 10;
    // Which message is used depends on whether either list got rows; the folder lines are joined
    // one per line as its detail.
    const QString unreadText = unread.empty() ? QString()
        : WithDetail(n == 0 && e == 0 ? GetLangString("Message", "CARDFOLDERSUNREADNONE", "CARDFOLDERSUNREADNONE")
                                      : GetLangString("Message", "CARDFOLDERSUNREAD", "CARDFOLDERSUNREAD"),
                     UnreadFolderLines(unread, kFoldersNamed).join(QLatin1Char('\n')));
    if (n == 0 && e == 0) {
        if (unreadText.isEmpty()) {
            NothingToList(caption);
        } else {
            CloseData();
            m_app.ShowMessage(unreadText, caption);
        }
        return false;
    }
    // Unread folders are stored in the model only when something was listed.
    panel->Model().SetUnreadFolders(unread);
    if (!unreadText.isEmpty())
        m_app.ShowMessage(unreadText, caption);
    m_lists->ShowPanel(*m_frameWidget);
    // The normal list is shown first when it has rows; otherwise the event list is shown.
    if (n != 0)
        panel->ShowNormalList();
    else
        panel->ShowEventList();
    return true;
}

void CPlaybackHandler::ReadFirstRecordingAhead(const QStringList& normal, const QStringList& event,
                                               const FrameIndexOptions& options)
{
    // The first normal recording, else the first event one; with both lists empty nothing is read.
    const QString path = normal.isEmpty() ? event.value(0) : normal.front();
    if (path.isEmpty())
        return;
    // The index as the search's load reads it (the playback load would also settle the password,
    // which only the opening may do), then the data file from its start: the header and the
    // pictures of the first second, where the opening lands.
    CInfoFrameIdx index;
    // Only a LoadIndex result of 1 leads on to reading the data file.
    if (index.LoadIndex(path, 0, 1, options) == 1) {
        // 1024 × 1024 = 1,048,576 bytes from the start of the file; the bytes are discarded, since
        // only the reading is wanted.
        constexpr qint64 kFirstSecondBytes = 1024 * 1024;
        QFile data(FindDataFile(path));
        if (data.open(QIODevice::ReadOnly))
            data.read(kFirstSecondBytes);
    }
    // The mask is read into a local buffer and dropped.
    std::array<uint8_t, 1024> mask{};
    LoadCompanionMask(path, mask);
}

bool CPlaybackHandler::LoadFiles(const QStringList& files)
{
    if (files.isEmpty())
        return false;
    SetSourceMode(2);
    // The folder when several files were chosen, the file when one was.
    m_media.recordingFolder = files.size() == 1 ? files.front() : QFileInfo(files.front()).path();
    m_lists->Panel()->SetFileArray(files);
    return ShowFileList(GetLangString("ToolTip", "LOADFILE", "LOADFILE"));
}

LRESULT CPlaybackHandler::OnOpenRecording(const QString& path, LPARAM withMask)
{
    const bool opened = OpenListed(path, withMask);
    if (m_openEnded)
        m_openEnded();
    return opened ? 1 : 0;
}

bool CPlaybackHandler::OpenListed(const QString& path, LPARAM withMask)
{
    // Kept before BeginOpen resets the recorder type and replaces the mask flag, so a failed open
    // can put back the state of the recording still shown.
    const int shownWithMask = m_media.openWithMask, shownKind = m_media.deviceKind;
    m_media.BeginOpen(static_cast<int>(withMask));
    const bool opened = m_recordingList.openRecording && m_recordingList.openRecording(path);
    if (!opened) {
        // A recording that does not open (a stub a power loss left, one without pictures, a
        // refused password) is passed over after its message: the card and its lists stay for
        // another pick, and the recording shown before stays shown, its row selected.
        if (!m_searchPanel)
            return false;
        const QString shown = m_searchPanel->Manager().ShownPath();
        if (!shown.isEmpty()) {
            m_media.openWithMask = shownWithMask;
            m_media.deviceKind = shownKind;
        } else {
            // With no recording shown, a failed open leaves nothing half-open behind.
            CloseRecording();
        }
        if (CDlgSDList* panel = m_lists ? m_lists->Panel() : nullptr)
            panel->Model().MarkRecording(shown);
        return false;
    }
    if (withMask != 0)
        return true;  // the sender has loaded the recording's mask already
    // The backup mask is loaded into the settings' backupMosaic buffer, and companionMask records
    // whether it loaded, which UseBackupMask reads.
    m_media.companionMask = LoadCompanionMask(path, m_app.settings.backupMosaic) ? 1 : 0;
    return true;
}

LRESULT CPlaybackHandler::OnCapture(WPARAM what, LPARAM start)
{
    if (!m_panePanel)
        return 0;
    QString error;
    // The error text is shown only when the capture fails.
    if (!m_panePanel->OnCapture(int(what), int(start), &error))
        m_app.ShowMessage(error);
    return 0;
}

void CPlaybackHandler::CloseRecording()
{
    if (!m_searchPanel)
        return;
    m_searchPanel->OnStop();
    m_searchPanel->Manager().CloseRecording();
    m_searchPanel->ClearTimeline();
    if (m_closeSteps.recording)
        m_closeSteps.recording();
}

void CPlaybackHandler::CloseData()
{
    // Cleared before the recording is closed; m_media.Close below clears it too, together with the
    // other loaded text.
    m_media.recorderFirmware.clear();
    CloseRecording();
    if (m_closeSteps.eventSearch)
        m_closeSteps.eventSearch();
    if (m_speedMenu && m_speedMenu->isVisible())
        m_speedMenu->hide();
    if (m_lists)
        m_lists->Hide();
    if (m_closeSteps.sensor)
        m_closeSteps.sensor();
    m_media.Close();
    SetRecordIDs(QString(), QString());
    SetLastAcceptedRecordingPassword(0);
    // Mode 0 comes last, after every window is closed, so the tool strip disables its data buttons
    // only once everything is shut.
    SetSourceMode(0);
}

void CPlaybackHandler::EndScreenRecording()
{
    // As the stop-recording button does: the record button shows again.
    if (m_panePanel && m_panePanel->IsRecording() && m_searchPanel)
        m_searchPanel->OnRecordStop();
}

void CPlaybackHandler::ReleaseMasterVolume()
{
    // Set before the wait, so a creation step still queued on the interface thread returns without
    // binding.
    m_volumeReleased = true;
    if (m_mixerOpening.valid())
        m_mixerOpening.wait();
    if (m_searchPanel)
        m_searchPanel->SetVolume(nullptr);
    // The panel drops its pointer before the volume object is destroyed.
    m_volume.reset();
}

void CPlaybackHandler::ScreenRecordingFailed()
{
    if (m_searchPanel)
        m_searchPanel->OnRecordStop();
}

void CPlaybackHandler::SetSourceMode(int mode)
{
    if (!m_searchPanel)
        return;
    m_searchPanel->Manager().SetSourceMode(mode);
    if (m_panePanel)
        m_panePanel->OnSourceMode();
    if (m_toolMenu)
        SendMessage(m_toolMenu, WM_USER_SOURCE_MODE, WPARAM(mode), 0);
    SendMessage(m_searchPanel->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, WPARAM(mode), 0);
}

void CPlaybackHandler::SetRecordIDs(const QString& vehicle, const QString& driver)
{
    m_media.vehicleId = vehicle;
    m_media.driverId = driver;
    if (m_searchPanel) {
        m_searchPanel->InfoBar()->vehicleText = vehicle;
        m_searchPanel->InfoBar()->driverText = driver;
    }
}

void CPlaybackHandler::RunLongStep(const std::function<void()>& step)
{
    m_longStep.Run(step);
}

void CPlaybackHandler::HideProgress()
{
    ::ShowProgress(0);
}

void CPlaybackHandler::ShowMessage(const QString& text)
{
    m_app.ShowMessage(text);
}

bool CPlaybackHandler::OpenRecording(const QString& path, int withMask)
{
    // The path's address can go in WPARAM because SendMessage returns only after the frame has
    // handled the message; OnOpenRecording answers 1 for a recording that opened.
    return SendMessage(m_frame, WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&path), LPARAM(withMask)) != 0;
}

void CPlaybackHandler::GoToRecordingEnd()
{
    if (!m_searchPanel)
        return;
    m_searchPanel->Manager().GotoRecordingEnd();
}

void CPlaybackHandler::ClearEventSearchResults()
{
    if (m_clearEventSearch)
        m_clearEventSearch();
}
