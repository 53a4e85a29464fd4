#include "CPlaybackHandler.h"

#include "COpenMedia.h"
#include "CVideoPaneLink.h"
#include "common/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/CompanionMask.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/codec/CVolumeOutMaster.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVImageList.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/control/CQVSlideBar.h"
#include "roadlens/media/CRecordingLists.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/playback/search/CWaveOutSound.h"

#include <algorithm>

using namespace platform;

CPlaybackHandler::CPlaybackHandler(CRoadlensApp& app, COpenMedia& media) : m_app(app), m_media(media) {}

CPlaybackHandler::~CPlaybackHandler() = default;

void CPlaybackHandler::Create(QWidget& frame, HWND frameHandle, IFrameIndexHost& indexHost, ISearchPanelOwner& owner,
                              CRecordingLists& lists)
{
    m_frame = frameHandle;
    m_lists = &lists;
    CInfoSetting& settings = m_app.settings;
    m_g711.SetGain(static_cast<float>(settings.audioGain) * 0.1f);

    // The search panel with the sound output through the G.711 codec, the recording lists it
    // continues in, the speed menu and the master volume.
    m_sound = std::make_unique<CWaveOutSound>(m_g711);
    m_searchPanel = new CPanelSearch(nullptr, &m_app.skin, &m_app.fonts, m_sound.get(), &indexHost, &settings);
    m_searchPanel->SetOwner(&owner);
    m_searchPanel->Manager().SetHost(this);
    m_searchPanel->Playback().SetRecordingLists(&lists);
    m_speedMenu = new CQVImageList(&frame);
    m_speedMenu->SetImage(&m_app.sharedImages[CRoadlensApp::kSpeedMenu], 8);
    m_searchPanel->SetSpeedMenu(m_speedMenu);
    m_volume = std::make_unique<CVolumeOutMaster>();
    m_volume->SetVolumeCallback(
        [](int percent, void* user) {
            auto* handler = static_cast<CPlaybackHandler*>(user);
            CQVSlideBar* bar = handler->m_searchPanel ? handler->m_searchPanel->VolumeBar() : nullptr;
            if (bar)
                bar->SetPos(std::clamp(percent, bar->minimum, bar->maximum));
        },
        this);
    m_volume->SetMuteCallback(
        [](int, void* user) {
            auto* handler = static_cast<CPlaybackHandler*>(user);
            if (handler->m_searchPanel)
                handler->m_searchPanel->SoundBox()->update();
        },
        this);
    if (m_volume->IsAvailable())
        m_searchPanel->VolumeBar()->SetPos(m_volume->GetVolumePercent());
    m_searchPanel->SetVolume(m_volume.get());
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
    paneHost.speed = [clock] { return double(clock->Speed() > 0 ? clock->Speed() : 1.0f); };
    paneHost.clock = [clock] { return clock->Clock(); };
    paneHost.clockMode = [clock] {
        return clock->Mode() == CMgrPlayback::PLAY_STOP ? CCodecH264::ClockMode::Stopped : CCodecH264::ClockMode::Playing;
    };
    paneHost.recordingMask = [this] { return m_media.UseBackupMask(); };
    paneHost.showMessage = [this](const QString& text) { m_app.ShowMessage(text); };
    paneHost.debug = [this] { return m_app.debug; };
    paneHost.openFiles = [this](const QStringList& paths) {
        m_recordingList.filePaths = paths;
        PostMessage(m_frame, WM_USER_OPEN_FILES, WPARAM(paths.size()), 0);
    };
    m_panePanel->SetPaneHost(paneHost);
    m_paneLink = std::make_unique<CVideoPaneLink>(*m_panePanel->Pane(0), m_searchPanel->Manager().Index());
    m_searchPanel->Manager().SetPane(0, m_paneLink.get());
    m_searchPanel->SetPanePanel(frameHandle);
}

void CPlaybackHandler::ForgetPanels()
{
    m_searchPanel = nullptr;
    m_panePanel = nullptr;
}

LRESULT CPlaybackHandler::OnOpenFiles()
{
    CloseData();
    const QStringList files = m_recordingList.filePaths;
    if (files.isEmpty()) {
        m_app.ShowMessage(GetLangString("Message", "NOFILE", "NOFILE"));
        return 0;
    }
    m_media.recordingFolder = files.front();
    // Recordings are now played from the lists: the file list shows the queued files with the
    // first one selected, which opens it.
    SetSourceMode(2);
    m_lists->SetFileArray(files);
    m_lists->OpenQueuedFiles(int(files.size()));
    return 0;
}

LRESULT CPlaybackHandler::OnOpenRecording(const QString& path, LPARAM withMask)
{
    m_media.BeginOpen(static_cast<int>(withMask));
    const bool opened = m_recordingList.openRecording && m_recordingList.openRecording(path);
    if (!opened) {
        CloseRecording();
        CloseData();
        return 0;
    }
    if (withMask != 0)
        return 1;  // the sender has loaded the recording's mask already
    m_media.companionMask = LoadCompanionMask(path, m_app.settings.backupMosaic) ? 1 : 0;
    return 1;
}

LRESULT CPlaybackHandler::OnCapture(WPARAM what, LPARAM start)
{
    if (!m_panePanel)
        return 0;
    QString error;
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
    SetSourceMode(0);
}

void CPlaybackHandler::CloseData()
{
    m_media.Close();
    SetRecordIDs(QString(), QString());
    // The next protected recording asks for its password again.
    m_app.lastRecordingPassword = 0;
}

void CPlaybackHandler::EndScreenRecording()
{
    if (m_panePanel && m_panePanel->IsRecording())
        m_panePanel->StopRecording();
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

void CPlaybackHandler::HideProgress()
{
    ::ShowProgress(0);
}

void CPlaybackHandler::ShowMessage(const QString& text)
{
    m_app.ShowMessage(text);
}

bool CPlaybackHandler::OpenRecording(const QString& path)
{
    return SendMessage(m_frame, WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&path), 0) != 0;
}

void CPlaybackHandler::GoToRecordingEnd()
{
    if (!m_searchPanel)
        return;
    m_searchPanel->Manager().GotoRecordingEnd();
}
