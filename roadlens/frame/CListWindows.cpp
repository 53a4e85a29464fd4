/*
 * Makes and places the recording list panel and the event list window, and answers the event
 * list's questions about the player through IEventListHost. The search panel is fetched through
 * m_searchPanel on every call. Before playback makes it, the loaded entries are empty, the start
 * time is 0 and a seek does nothing. Create has to run first; until it does, the placing, showing
 * and hiding methods do nothing. The recorder type and the pre-event time come from the open
 * media.
 */
#include "CListWindows.h"

#include "COpenMedia.h"
#include "CPanelMain.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/WindowPlacement.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/search/CPanelSearch.h"

#include <QWidget>

#include <algorithm>

CListWindows::CListWindows(CRoadlensApp& app, COpenMedia& media, IRecordingOpener& opener,
                           std::function<CPanelSearch*()> searchPanel)
    : m_app(app), m_media(media), m_opener(opener), m_searchPanel(std::move(searchPanel))
{
}

CListWindows::~CListWindows() = default;

void CListWindows::Create(QWidget& frame)
{
    CDlgSDList::Resources res;
    res.skin = &m_app.skin;
    res.fonts = &m_app.fonts;
    res.settings = &m_app.settings;
    res.backupMask = &m_app.settings.backupMosaic;
    m_panel = new CDlgSDList(
        m_opener,
        [this] {
            // Before playback has made its search panel, the list sees source mode 0.
            CPanelSearch* search = m_searchPanel();
            return search ? search->Manager().SourceMode() : 0;
        },
        res, &frame);
    const CInfoSetting* settings = &m_app.settings;
    // The date format is read through the lambda on each call, so a changed setting shows without
    // rebuilding the window.
    m_eventList = new CDlgEventList(*this, &m_app.skin, &m_app.fonts, [settings] { return settings->dateFormat; }, &frame);
    m_panel->SetEventList(m_eventList);
    m_panel->hide();
    m_eventList->hide();
}

void CListWindows::Place(const QWidget& frame)
{
    if (!m_panel)
        return;
    // The main window has no frame of its own; its panes lie between the tool and transport strips.
    const QRect f = frame.geometry();
    // The pane area is the frame minus the tool strip at the top and the search strip at the
    // bottom; for example, a frame 800 high loses both strip heights from that 800.
    const QRect panes(f.left(), f.top() + CPanelMain::kToolMenuHeight, f.width(),
                      f.height() - CPanelMain::kToolMenuHeight - CPanelMain::kSearchPanelHeight);
    const QRect area = WorkAreaFor(f, m_app.WorkAreas());
    const ListWindowRects r = PlaceListWindowRects(f, panes, m_panel->width(), area);
    // Over the panes the windows may be lower than a user may make them.
    for (QWidget* w : {static_cast<QWidget*>(m_panel), static_cast<QWidget*>(m_eventList)})
        w->setMinimumHeight(std::min<int>(CListToolWindow::kMinHeight, r.panel.height()));
    m_panel->setGeometry(r.panel);
    m_eventList->setGeometry(r.eventList);
}

void CListWindows::ShowPanel(const QWidget& frame)
{
    Place(frame);
    BringPanelToFront();
}

void CListWindows::BringPanelToFront()
{
    if (!m_panel)
        return;
    m_panel->show();
    m_panel->raise();
    m_panel->activateWindow();
}

void CListWindows::FollowDefaultLayout(const QWidget& frame)
{
    Place(frame);
    KeepInFront();
}

void CListWindows::KeepInFront()
{
    for (QWidget* w : {static_cast<QWidget*>(m_panel), static_cast<QWidget*>(m_eventList)})
        if (w && w->isVisible())
            w->raise();
}

void CListWindows::Destroy()
{
    // The event list goes first, and the panel then forgets it, so the panel never holds a pointer
    // to a deleted window.
    delete m_eventList;
    m_eventList = nullptr;
    if (m_panel)
        m_panel->SetEventList(nullptr);
    delete m_panel;
    m_panel = nullptr;
}

void CListWindows::Hide()
{
    if (m_panel)
        m_panel->hide();
    if (m_eventList)
        m_eventList->hide();
}

const std::vector<QV_FrameIdx>& CListWindows::LoadedEntries() const
{
    // A static empty vector, so the returned reference stays valid when there is no search panel.
    static const std::vector<QV_FrameIdx> none;
    CPanelSearch* search = m_searchPanel();
    return search ? search->Manager().Index().Entries() : none;
}

int CListWindows::RecorderType() const
{
    return m_media.deviceKind;
}

qint64 CListWindows::RecordingStartMs() const
{
    CPanelSearch* search = m_searchPanel();
    return search ? search->Manager().Index().StartTime() : 0;
}

qint64 CListWindows::EventPreRecordSeconds() const
{
    return m_media.eventPreRecordSeconds;
}

QString CListWindows::SelectedNormalItemText() const
{
    return m_panel ? m_panel->SelectedNormalItemText() : QString();
}

void CListWindows::StopAndGoTo(const SYSTEMTIME& time)
{
    CPanelSearch* search = m_searchPanel();
    if (!search)
        return;
    // Playback is stopped before the seek to `time`.
    search->OnStop();
    search->Manager().GotoVideo(0, 0, time);
}
