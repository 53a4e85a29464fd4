/*
 * Builds the event search window under the main frame and answers its questions about the rest of
 * the program through IEventSearchHost. Create fills the frame's dialog slots with lambdas that
 * reach the window, and gives playback a clear callback that goes through one of those slots.
 * Destroy takes that callback back before deleting the window. Each search query goes through
 * Manager(), which looks up playback's search panel on every call. Until that panel exists, the
 * queries answer 0, an empty string or false.
 */
#include "CEventSearchLink.h"

#include "CListWindows.h"
#include "COpenMedia.h"
#include "CPlaybackHandler.h"
#include "FrameDialogs.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/media/search/CDlgSearchEvent.h"
#include "roadlens/playback/search/CPanelSearch.h"

CEventSearchLink::~CEventSearchLink() = default;

void CEventSearchLink::Create(QWidget& frame, FrameDialogs& d)
{
    // Made with the side windows, under the layouts that have them.
    if (m_app.settings.layoutType != 0 && m_app.settings.layoutType != 1)
        return;
    // Under other layouts m_window stays null and none of the slots below are set, so a caller has
    // to test a slot before calling it.
    m_window = new CDlgSearchEvent(*this, &frame);
    m_window->hide();
    d.eventSearch = [this] {
        m_window->show();
        m_window->raise();
        m_window->activateWindow();
    };
    d.initSearchRange = [this] { m_window->InitSearchRange(); };
    d.applySearchRange = [this](const SearchRange& range) { m_window->ApplySearchRange(range); };
    d.closeEventSearch = [this] {
        if (m_window->isVisible())
            m_window->hide();
        m_window->ClearResults();
        m_window->ResetConditions();
    };
    d.clearEventSearchResults = [this] { m_window->ClearResults(); };
    d.eventSearchWindow = [this] { return m_window->platform::CMessageWindow::Handle(); };
    // The callback captures `d` by reference and calls through its slot rather than m_window, so
    // `d` must outlive playback's hold on it; Destroy clears it first.
    m_playback.SetEventSearchClear([&d] {
        if (d.clearEventSearchResults)
            d.clearEventSearchResults();
    });
}

void CEventSearchLink::Destroy()
{
    // Cleared before the delete, so playback cannot reach the deleted window through this
    // callback.
    m_playback.SetEventSearchClear({});
    delete m_window;
    m_window = nullptr;
}

CMgrLocalSearch* CEventSearchLink::Manager() const
{
    CPanelSearch* search = m_playback.SearchPanel();
    return search ? &search->Manager() : nullptr;
}

CRecordingLists* CEventSearchLink::RecordingLists()
{
    CDlgSDList* panel = m_lists.Panel();
    return panel ? &panel->Model() : nullptr;
}

void CEventSearchLink::HideEventList()
{
    if (CDlgEventList* events = m_lists.EventList())
        events->hide();
}

void CEventSearchLink::StopPlayback()
{
    if (CPanelSearch* search = m_playback.SearchPanel())
        search->OnStop();
}

int CEventSearchLink::SourceMode() const
{
    const CMgrLocalSearch* manager = Manager();
    return manager ? manager->SourceMode() : 0;
}

QString CEventSearchLink::ListPath() const
{
    const CMgrLocalSearch* manager = Manager();
    return manager ? manager->ListPath() : QString();
}

QString CEventSearchLink::ShownPath() const
{
    const CMgrLocalSearch* manager = Manager();
    return manager ? manager->ShownPath() : QString();
}

void CEventSearchLink::SetListPath(const QString& path)
{
    if (CMgrLocalSearch* manager = Manager())
        manager->SetListPath(path);
}

bool CEventSearchLink::GotoVideo(int reload, const SYSTEMTIME& time, const PicturePlace& hit)
{
    CMgrLocalSearch* manager = Manager();
    // Without a manager nothing is played and the result is false.
    return manager && manager->GotoVideo(0, reload, time, hit);
}

int CEventSearchLink::DeviceKind() const
{
    return m_media.deviceKind;
}

std::array<QString, 4> CEventSearchLink::AlarmTitles() const
{
    return m_app.settings.alarmInTitles;
}

std::array<QString, 4> CEventSearchLink::SignalTitles() const
{
    const auto& all = m_app.settings.signalTitles;
    // Only the first four entries of the setting are returned, so it must hold at least four.
    return {all[0], all[1], all[2], all[3]};
}

FrameIndexOptions CEventSearchLink::IndexOptions() const
{
    return CMgrLocalSearch::IndexOptions(&m_app.settings);
}
