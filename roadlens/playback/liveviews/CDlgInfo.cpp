/*
 * Builds the map window: a map view on top, a message label in the same place, and the GPS strip
 * below. The map view is made once, on the first show. Route calls that come in from any thread
 * before that are kept under m_routeMutex and replayed into the new view. If making the view
 * fails, they are dropped. Records arrive either through OnInfoUpdate(record) or through SetRecord
 * followed by a posted WM_USER_INFO_UPDATE. While the window is hidden they only update m_record,
 * and showEvent shows the latest one.
 */
#include "CDlgInfo.h"

#include "roadlens/map/LiveViewSupport.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/FramePlacement.h"
#include "common/core/PositionText.h"
#include "roadlens/map/CMapModule.h"

#include <QCloseEvent>
#include <QLabel>

using namespace platform;

CDlgInfo::CDlgInfo(QWidget* owner) : QDialog(owner), CMessageWindow(this)
{
    PrepareSideWindow(this, QStringLiteral("CDlgInfo"));
    setMinimumSize(kMinimumSize);
    m_strip = new CWndMapInfo(this);
    m_message = new QLabel(this);
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setMargin(12);
    m_message->setAutoFillBackground(true);
    m_message->hide();
    resize(512, 400);
    SetTitle();
}

CDlgInfo::~CDlgInfo()
{
    // Message delivery stops before the object goes; the rectangle is stored only if the window is
    // still shown.
    DetachMessages();
    SaveState();
}

void CDlgInfo::SetTitle()
{
    setWindowTitle(GetLangString("ToolTip", "MAPWINDOW", "MAPWINDOW"));
}

void CDlgInfo::CreateMapView()
{
    // The lock is held through the whole replay, so a route call from another thread waits and
    // then goes straight to m_view rather than into a list that is about to be cleared.
    std::lock_guard lock(m_routeMutex);
    if (m_viewTried)
        return;
    // Set before the attempt, so a second show never tries again, even after a failure.
    m_viewTried = true;
    QString error;
    m_view = CMapModule::CreateView(MapPage::Playback, this, &error);
    if (!m_view) {
        // Nothing will draw the route: keep none of it.
        m_keptRoute.clear();
        m_keptDraw = false;
        ShowMapMessage(error);
        return;
    }
    m_view->SetStateHandler([this](MapViewState state) { ShowMapMessage(CMapModule::StateText(state)); });
    m_view->CreateView(this, QRect());
    // Gives the new view's widget its rectangle above the strip before the view is initialised.
    LayOut();
    m_view->OnInitialUpdate();
    // Replays in the order the calls came in: the points first, then the draw if one was asked
    // for.
    for (const KeptPoint& p : m_keptRoute)
        m_view->AddPathPoint(p.time, p.latitude, p.longitude);
    if (m_keptDraw)
        m_view->DrawRoute();
    m_keptRoute.clear();
    m_keptDraw = false;
}

void CDlgInfo::ClearRoute()
{
    std::lock_guard lock(m_routeMutex);
    if (m_view) {
        m_view->ClearRoute();
        return;
    }
    m_keptRoute.clear();
    m_keptDraw = false;
}

void CDlgInfo::AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude)
{
    std::lock_guard lock(m_routeMutex);
    if (m_view) {
        m_view->AddPathPoint(time, latitude, longitude);
        return;
    }
    // Once a view was tried and none exists, points are dropped, because nothing will ever draw
    // them.
    if (!m_viewTried)
        m_keptRoute.push_back({time, latitude, longitude});
}

void CDlgInfo::DrawRoute()
{
    std::lock_guard lock(m_routeMutex);
    if (m_view) {
        m_view->DrawRoute();
        return;
    }
    // Before any attempt the draw is remembered for the replay; after a failed attempt it is
    // forgotten.
    m_keptDraw = !m_viewTried;
}

void CDlgInfo::UpdateRecord(const QV_FrameIdx& record)
{
    SetRecord(record);
    // The record is stored on the caller's thread, while the strip and marker update later on the
    // window's thread, when the posted message arrives.
    platform::PostMessage(CMessageWindow::Handle(), WM_USER_INFO_UPDATE, 0, 0);
}

void CDlgInfo::ClearRecord()
{
    m_record = {};
    m_strip->ClearRecord();
    m_strip->update();
}

void CDlgInfo::OnInfoUpdate(const QV_FrameIdx& record)
{
    m_record = record;
    OnInfoUpdate();
}

void CDlgInfo::OnInfoUpdate()
{
    if (!isVisible())
        return;
    const QV_FrameHeader& h = m_record.header;
    // A fix counts only when gpsState is 1 and neither coordinate is zero; the centre is kept even
    // when there is no view to move.
    if (h.gpsState == 1 && h.latitude != 0 && h.longitude != 0) {
        m_centerLat = h.latitude;
        m_centerLon = h.longitude;
        // Converts the stored header values in place into the degrees used for the centre and the
        // marker.
        NmeaToDegrees(m_centerLat, m_centerLon);
        if (m_view)
            m_view->MoveCenter(m_centerLat, m_centerLon);
    }
    m_strip->SetRecord(m_record);
    m_strip->update();
}

LRESULT CDlgInfo::OnMessage(UINT msg, WPARAM, LPARAM)
{
    switch (msg) {
    case WM_USER_INFO_UPDATE:
        OnInfoUpdate();
        return 0;
    case WM_USER_RELOAD_TEXT:
        SetTitle();
        m_strip->update();
        return 0;
    default:
        return 0;
    }
}

void CDlgInfo::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_shownThisRun = true;
    CreateMapView();
    // The record handed on while the window was hidden: shown now.
    OnInfoUpdate();
}

void CDlgInfo::ShowMapMessage(const QString& text)
{
    m_message->setText(text);
    // Any non-empty text shows the label and hides the view's widget; an empty text does the
    // reverse.
    m_message->setVisible(!text.isEmpty());
    // The engine's own error page would show through; the view comes back with a good load.
    if (m_view)
        m_view->Widget()->setVisible(text.isEmpty());
    if (!text.isEmpty())
        m_message->raise();
}

void CDlgInfo::LayOut()
{
    // Example: at a height of 400, the view and the message take rows 0 to 379 and the strip takes
    // rows 380 to 399.
    const int h = height() - kStripHeight;
    if (m_view)
        m_view->Widget()->setGeometry(0, 0, width(), h);
    m_message->setGeometry(0, 0, width(), h);
    m_strip->setGeometry(0, h, width(), kStripHeight);
}

void CDlgInfo::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    LayOut();
    // Hands the new geometry to the side-window layout together with the G-sensor window.
    FollowSideLayout(this, m_gsensor, true);
}

void CDlgInfo::closeEvent(QCloseEvent* event)
{
    SaveState();
    // The strip forgets the record when the window closes, so a reopened window shows no stale
    // time or position.
    m_strip->ClearRecord();
    QDialog::closeEvent(event);
}

void CDlgInfo::SaveState()
{
    // A window never shown keeps the rectangle the main frame saved; one hidden since was
    // stored while it was shown: hidden, the window manager's frame is no longer known and its
    // rectangle would lose the frame at every run.
    if (!m_shownThisRun || !isVisible())
        return;
    CInfoSetting& settings = LiveViewSettings();
    settings.mapRect = RECT::FromQRect(WindowFrameRect(this));
    settings.SaveMapRect(OwnerWindowNormal(this));
}
