/*
 * Routes the main frame's commands. Create installs the keyboard table as window shortcuts that
 * send WM_COMMAND to the frame's handle. OnCommand maps each id either to a member that first does
 * some preparation, or straight to a FrameDialogs slot through Run, which ignores empty slots. The
 * search and pane panels are fetched from CPlaybackHandler on each use and may be absent, so each
 * use checks them. The frame, tool menu and list pointers are set only by Create and stay null
 * before it.
 */
#include "CCommandHandler.h"

#include "COpenMedia.h"
#include "CPanelToolMenu.h"
#include "CPlaybackHandler.h"
#include "CSideWindows.h"
#include "common/core/TraceLog.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/media/lists/CRecordingLists.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"

#include <QShortcut>
#include <QWidget>

using namespace platform;

namespace {

// One row of the keyboard table: a key with its modifiers, and the command id sent for it.
struct Accelerator {
    QKeyCombination key;
    int command;
};

// The main window's keyboard table. ',' '.' '<' '>' belong to the analysis window and Ctrl+C,
// X, V, Z to the map page: they are not here.
const Accelerator kAccelerators[] = {
    {Qt::Key_B, CCommandHandler::ID_PLAY_BACKWARD},
    {Qt::Key_Right, CCommandHandler::ID_NEXT_FRAME},
    {Qt::SHIFT | Qt::Key_Right, CCommandHandler::ID_FORWARD_60},
    {Qt::CTRL | Qt::Key_Right, CCommandHandler::ID_FORWARD_30},
    {Qt::ALT | Qt::Key_Right, CCommandHandler::ID_FORWARD_5},
    {Qt::Key_P, CCommandHandler::ID_PLAY},
    {Qt::Key_Left, CCommandHandler::ID_PREV_FRAME},
    {Qt::SHIFT | Qt::Key_Left, CCommandHandler::ID_BACKWARD_60},
    {Qt::CTRL | Qt::Key_Left, CCommandHandler::ID_BACKWARD_30},
    {Qt::ALT | Qt::Key_Left, CCommandHandler::ID_BACKWARD_5},
    {Qt::Key_Space, CCommandHandler::ID_PLAY_STOP},
    {Qt::Key_Escape, CCommandHandler::ID_SCREEN_ESC},
    {Qt::ALT | Qt::Key_Return, CCommandHandler::ID_MAXIMIZE},
    {Qt::ALT | Qt::Key_Enter, CCommandHandler::ID_MAXIMIZE},  // the keypad's Enter
    {Qt::ALT | Qt::Key_B, CCommandHandler::ID_BRIGHTNESS_UP},
    {Qt::ALT | Qt::Key_V, CCommandHandler::ID_BRIGHTNESS_DOWN},
    {Qt::ALT | Qt::Key_C, CCommandHandler::ID_CONTRAST_UP},
    {Qt::ALT | Qt::Key_X, CCommandHandler::ID_CONTRAST_DOWN},
};

// The slot of the channel's pane: the highest of 1..8 showing it, else 0.
int SlotOfChannel(const CPanelPane& panes, int channel)
{
    // Walks down from the last pane, so the highest slot wins when a channel shows in more than
    // one. Slot 0 is never tested and is the result when nothing matches.
    for (int slot = CPanelPane::kPaneCount - 1; slot >= 1; --slot) {
        const CPaneVideo* pane = panes.PaneAtPosition(slot);
        if (pane && pane->Channel() == channel)
            return slot;
    }
    return 0;
}

} // namespace

CCommandHandler::CCommandHandler(CRoadlensApp& app, COpenMedia& media, CPlaybackHandler& playback,
                                 CSideWindows& sideWindows)
    : m_app(app), m_media(media), m_playback(playback), m_sideWindows(sideWindows),
      m_trace([](const QString& line) { TraceLog(LogLocation(__LINE__, __FILE_NAME__), "%s", qUtf8Printable(line)); })
{
}

CPanelToolMenu::Host CCommandHandler::ToolMenuHost()
{
    CPanelToolMenu::Host host;
    // The host's lambdas capture this, so the host must not be used once the handler is gone.
    host.showRecordingList = [this] { Run(m_dialogs.showRecordingList); };
    host.initSearchRange = [this] { Run(m_dialogs.initSearchRange); };
    host.about = [this] { OnAbout(); };
    // True while COpenMedia holds a loaded root path.
    host.hasRoot = [this] { return !m_media.loadedRoot.isEmpty(); };
    return host;
}

void CCommandHandler::Create(QWidget& frame, HWND frameHandle, CPanelToolMenu* toolMenu, CRecordingLists* lists)
{
    m_frame = &frame;
    m_toolMenu = toolMenu;
    m_lists = lists;
    for (const Accelerator& a : kAccelerators) {
        // Each shortcut is parented to the frame, which owns it. Qt::WindowShortcut makes it act
        // only while the frame's window is active.
        auto* shortcut = new QShortcut(QKeySequence(a.key), &frame);
        shortcut->setContext(Qt::WindowShortcut);
        QObject::connect(shortcut, &QShortcut::activated, &frame,
                         [frameHandle, id = a.command] { SendMessage(frameHandle, WM_COMMAND, WPARAM(id), 0); });
    }
}

CPanelSearch* CCommandHandler::Search() const
{
    return m_playback.SearchPanel();
}

CPanelPane* CCommandHandler::Panes() const
{
    return m_playback.PanePanel();
}

void CCommandHandler::Stop()
{
    // A no-op while the search panel does not exist.
    if (Search())
        Search()->OnStop();
}

void CCommandHandler::Run(const std::function<void()>& dialog) const
{
    // An unset slot makes the command do nothing.
    if (dialog)
        dialog();
}

LRESULT CCommandHandler::OnCommand(int id)
{
    switch (id) {
    case ID_LOADSD: Run(m_dialogs.loadCard); break;
    case ID_LOADFILE: Run(m_dialogs.loadFiles); break;
    case ID_CLOSEDATA: CloseData(); break;
    case ID_REMOVEDRIVE: Run(m_dialogs.removeDrive); break;
    case ID_VIEWINFORMATION: m_sideWindows.OpenGsensor(); break;
    case ID_MAPWINDOW: m_sideWindows.OpenMap(); break;
    // Commands that open a dialog over the video stop playback first.
    case ID_EVENTSEARCH:
        Stop();
        Run(m_dialogs.eventSearch);
        break;
    case ID_PRIVACYSET:
        Stop();
        Run(m_dialogs.privacy);
        break;
    case ID_SAVEJPG:
        Stop();
        Run(m_dialogs.saveJpg);
        break;
    case ID_SAVEAVI: OnSaveAvi(); break;
    case ID_PRINTIMAGE: OnPrintImage(); break;
    case ID_BACKUP: OnBackup(); break;
    case ID_BACKUPVIEW: OnBackupView(); break;
    // The Esc key has no action: it only writes a trace line.
    case ID_SCREEN_ESC: m_trace(QStringLiteral("not defined ... OnAccelScreenEsc")); break;
    case ID_MAXIMIZE: OnAccelMaximize(); break;
    case ID_BRIGHTNESS_UP:
    case ID_BRIGHTNESS_DOWN:
    case ID_CONTRAST_UP:
    case ID_CONTRAST_DOWN: OnPicture(id); break;
    case ID_ZOOMGRAPH: Run(m_dialogs.zoomGraph); break;
    case ID_PRINTDAILY: Run(m_dialogs.printDaily); break;
    case ID_INITSD: Run(m_dialogs.initCard); break;
    default:
        // Ids 143 to 153 reach the keyboard transport; 154 and 155 have their own cases above. Any
        // other unknown id is ignored.
        if (id >= ID_PLAY_BACKWARD && id <= ID_PLAY_STOP)
            OnKeyboardPlayback(id);
        break;
    }
    // Every command returns 0, handled or not.
    return 0;
}

LRESULT CCommandHandler::OnViewerSetting()
{
    Stop();
    Run(m_dialogs.viewerSetting);
    return 0;
}

void CCommandHandler::CloseData()
{
    m_playback.CloseData();
}

void CCommandHandler::OnKeyboardPlayback(int id)
{
    CPanelSearch* search = Search();
    // Transport keys do nothing without a search panel, or while its manager's source mode is 0.
    if (!search || search->Manager().SourceMode() == 0)
        return;
    CMgrPlayback& clock = search->Playback();
    // Ctrl+Right sends ID_FORWARD_30 and jumps jump[1] seconds forward; Ctrl+Left jumps the same
    // amount back.
    const std::array<int, 3>& jump = m_app.settings.jumpSeconds;  // 5, 30 and 60 seconds
    switch (id) {
    case ID_PLAY_BACKWARD: search->OnPlayBackward(); break;
    case ID_NEXT_FRAME: search->OnNextFrame(); break;
    case ID_PLAY: search->OnPlayForward(); break;
    case ID_PREV_FRAME: search->OnPrevFrame(); break;
    case ID_PLAY_STOP:
        // Space toggles: from stopped it plays forward, and from any other mode it stops.
        if (clock.Mode() == CMgrPlayback::PLAY_STOP)
            search->OnPlayForward();
        else
            search->OnStop();
        break;
    case ID_FORWARD_5: clock.JumpSeconds(jump[0]); break;
    case ID_BACKWARD_5: clock.JumpSeconds(-jump[0]); break;
    case ID_FORWARD_30: clock.JumpSeconds(jump[1]); break;
    case ID_BACKWARD_30: clock.JumpSeconds(-jump[1]); break;
    case ID_FORWARD_60: clock.JumpSeconds(jump[2]); break;
    case ID_BACKWARD_60: clock.JumpSeconds(-jump[2]); break;
    default: break;
    }
}

void CCommandHandler::OnPicture(int id)
{
    CPanelPane* panes = Panes();
    if (!panes)
        return;
    // One pane shown alone: that pane; otherwise panes 0 and 1, read from pane 0.
    const bool single = panes->LayoutType() == 0;
    CPaneVideo* first = single ? panes->PaneAtPosition(panes->SelectedPosition()) : panes->Pane(0);
    CPaneVideo* second = single ? nullptr : panes->Pane(1);
    if (!first)
        return;
    // brightness covers both brightness ids and contrast covers the other two; up picks the
    // direction.
    const bool brightness = id == ID_BRIGHTNESS_UP || id == ID_BRIGHTNESS_DOWN;
    const bool up = id == ID_BRIGHTNESS_UP || id == ID_CONTRAST_UP;
    // The step is taken from the first pane's current value, and that one value is written to both
    // panes. A second pane that differed is therefore brought to the first pane's new value.
    const int value = CPaneVideo::PictureStep(brightness ? first->Brightness() : first->Contrast(), up);
    for (CPaneVideo* pane : {first, second}) {
        if (!pane)
            continue;
        if (brightness)
            pane->SetBrightness(value);
        else
            pane->SetContrast(value);
        // Each changed pane asks for its own repaint.
        pane->RequestRedraw();
    }
}

LRESULT CCommandHandler::OnSwapPane(WPARAM channels)
{
    CPanelPane* panes = Panes();
    if (!panes)
        return 0;
    // The message packs both channels into one number. For example, 304 swaps the panes of channel
    // 3 (304 / 100) and channel 4 (304 % 100).
    const int source = SlotOfChannel(*panes, int(channels / 100));
    const int target = SlotOfChannel(*panes, int(channels % 100));
    // The source slot's channel is read before the swap. The saved order then pairs it with the
    // channel that slot shows afterwards.
    const int before = panes->PaneAtPosition(source)->Channel();
    panes->SwapPositions(source, target);
    m_app.settings.SaveChannelOrder(before, panes->PaneAtPosition(source)->Channel());
    // Reapplying the current layout at the selected position lays the swapped panes out again.
    panes->SetLayout(panes->SelectedPosition(), panes->LayoutType());
    return 0;
}

void CCommandHandler::ShowSideWindows()
{
    m_sideWindows.Show();
}

void CCommandHandler::OnAccelMaximize()
{
    if (!m_frame)
        return;
    // The state is read once, so the tool menu gets the opposite of the state before the call.
    const bool maximised = m_frame->isMaximized();
    if (maximised)
        m_frame->showNormal();
    else
        m_frame->showMaximized();
    if (m_toolMenu)
        m_toolMenu->ShowMaximised(!maximised);
}

void CCommandHandler::OnAbout()
{
    // Copied on each call, so the About box shows the firmware of the card loaded now.
    m_app.recorderVersion = m_media.recorderFirmware;
    Run(m_dialogs.about);
}

void CCommandHandler::OnSaveAvi()
{
    // A screen recording ends first, as its stop button ends it; stopping it joins its thread.
    if (Panes() && Panes()->IsRecording()) {
        if (Search())
            Search()->OnRecordStop();
        m_playback.EndScreenRecording();
    }
    Stop();
    if (m_dialogs.saveAvi && Search())
        m_dialogs.saveAvi(Search()->Playback().Position());
}

void CCommandHandler::OnPrintImage()
{
    Stop();
    if (!m_dialogs.printTitle)
        return;
    // An empty result skips the preview.
    const std::optional<PrintRequest> request = m_dialogs.printTitle();
    if (request && m_dialogs.printPreview)
        m_dialogs.printPreview(*request);
}

void CCommandHandler::OnBackup()
{
    Stop();
    // The backup dialog opens only when the search manager's index has at least one entry.
    if (Search() && Search()->Manager().Index().Count() > 0)
        Run(m_dialogs.backup);
}

void CCommandHandler::OnBackupView()
{
    // Before the backup browser opens, everything loaded is closed, the lists are emptied, the
    // firmware text is cleared and source mode 2 is set.
    CloseData();
    if (m_lists)
        m_lists->ResetLists();
    m_media.recorderFirmware.clear();
    m_playback.SetSourceMode(2);
    const bool ok = m_dialogs.backupView && m_dialogs.backupView();
    // If the slot is missing or the browser returns false, the data is closed again, so nothing it
    // loaded stays open.
    if (!ok)
        CloseData();
}
