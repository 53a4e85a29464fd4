#pragma once
// Playback under the main frame: builds the search panel with its sound output, speed menu and
// master volume, and the pane panel the local search manager feeds; handles the frame's
// messages that open recording files and recordings and that capture the panes; switches the
// recording source; closes the loaded data. What is open it keeps in the frame's COpenMedia.
// Interface thread only.

#include "RecordingListLink.h"
#include "roadlens/codec/CG711Codec.h"
#include "roadlens/media/lists/IRecordingOpener.h"
#include "roadlens/media/lists/RecordingListText.h"
#include "roadlens/media/lists/UnreadFolders.h"
#include "roadlens/playback/search/ILocalSearchHost.h"
#include "roadlens/store/FrameIndexOptions.h"
#include "platform/MessageWindow.h"

#include <QString>
#include <functional>
#include <future>
#include <memory>

class CLongStep;
class COpenMedia;
class CPanelPane;
class CPanelSearch;
class CQVImageList;
class CListWindows;
class CRoadlensApp;
class CVideoPaneLink;
class CVolumeOutMaster;
class CWaveOutSound;
class IFrameIndexHost;
class ISearchPanelOwner;
class QWidget;

class CPlaybackHandler : public ILocalSearchHost, public IRecordingOpener {
public:
    // Long loads go through `longStep`.
    CPlaybackHandler(CRoadlensApp& app, COpenMedia& media, CLongStep& longStep);
    ~CPlaybackHandler() override;

    // Builds the panels; the frame places them. `frame` receives WM_USER_OPEN_RECORDING and
    // WM_USER_OPEN_FILES and owns the speed menu; the recording list panel (made before) is
    // where playback goes on after a recording's end and where queued files are listed.
    void Create(QWidget& frame, platform::HWND frameHandle, IFrameIndexHost& indexHost, ISearchPanelOwner& owner,
                CListWindows& lists);
    // The panels went with the main panel that held them.
    void ForgetPanels();

    // WM_USER_OPEN_FILES: closes the data, lists the files queued in the panel's file array,
    // shows the panel and opens the selected one; with none listed, closes the data again and
    // says so.
    platform::LRESULT OnOpenFiles();
    // A card's recordings, as the card chooser found them under `root` (titles already read):
    // the source becomes the card with its firmware text (`firmware`, read with the walk), both
    // lists fill and the panel shows the normal list, or the event list when there are no normal
    // recordings. With none, the data closes again and the user is told; false then. The
    // folders that could not be read (`unread`) are named in a box, and the lists keep them for
    // the event search. `normalRead` and `eventRead` are the lines read with the walk (none: the
    // fill reads them).
    bool LoadCard(const QString& root, const QString& firmware, const QStringList& normal, const QStringList& event,
                  const std::vector<UnreadFolder>& unread = {}, RecordingListEntries normalRead = {},
                  RecordingListEntries eventRead = {});
    // The recording a card's load opens first (the first of the normal list, else of the event
    // list), read as its opening reads it: its data header and index, its first second of
    // pictures and its folder, where the companion mask is looked for. For the walk's worker:
    // the opening then finds what it reads in the system's cache, not on the card.
    static void ReadFirstRecordingAhead(const QStringList& normal, const QStringList& event,
                                        const FrameIndexOptions& options);
    // Recording files chosen by the user, listed and opened as queued files are; false when
    // none was listed (nothing chosen: nothing said).
    bool LoadFiles(const QStringList& files);
    // What every load begins with: no data, no loaded root, empty lists.
    void BeginLoad();
    // WM_USER_OPEN_RECORDING: plays the recording from its start; non-zero when it opened.
    platform::LRESULT OnOpenRecording(const QString& path, platform::LPARAM withMask);
    // WM_USER_CAPTURE: a still or the start or end of a screen recording of the panes.
    platform::LRESULT OnCapture(platform::WPARAM what, platform::LPARAM start);

    // What closing the data does in the windows that other parts build.
    struct CloseSteps {
        std::function<void()> eventSearch;  // hide the event search window, clear and reset it
        std::function<void()> sensor;       // empty the G-sensor graph and repaint it
        std::function<void()> recording;    // the played recording closed
    };
    void SetCloseSteps(CloseSteps steps) { m_closeSteps = std::move(steps); }
    // Hears the end of every open of a recording and of the queued files, however it went.
    void SetOpenEnded(std::function<void()> ended) { m_openEnded = std::move(ended); }

    // Closes the played recording: playback stops, the manager lets the files go, the timeline
    // empties.
    void CloseRecording();
    // Closes everything loaded, in this order: the firmware text; the played recording; the
    // event search window, the speed menu and both list windows out of sight; the G-sensor
    // samples; the folder and roots, the record IDs and the accepted recording password, so
    // the next protected recording asks again; source mode 0 for the manager, the panes, the
    // tool menu (its data buttons go off) and the search panel.
    void CloseData();
    // A screen recording keeps the panel's size it started with; a new size ends it.
    void EndScreenRecording();
    // The master volume goes with the closing frame.
    void ReleaseMasterVolume();
    // A screen recording ended by a failure (its message is shown apart): the record button
    // shows again.
    void ScreenRecordingFailed();

    // ILocalSearchHost
    void SetRecordIDs(const QString& vehicleId, const QString& driverId) override;
    void HideProgress() override;
    void RunLongStep(const std::function<void()>& step) override;
    void ShowMessage(const QString& text) override;
    // The local search manager closed the recording: the event search results go (`clear`).
    void ClearEventSearchResults() override;
    void SetEventSearchClear(std::function<void()> clear) { m_clearEventSearch = std::move(clear); }
    // IRecordingOpener: the recording lists open a recording as a selection does.
    bool OpenRecording(const QString& path, int withMask) override;
    void GoToRecordingEnd() override;

    RecordingListLink& RecordingList() { return m_recordingList; }
    CPanelSearch* SearchPanel() const { return m_searchPanel; }
    CPanelPane* PanePanel() const { return m_panePanel; }
    // None until the mixer is open, and after it is released.
    CVolumeOutMaster* MasterVolume() const { return m_volume.get(); }
    CWaveOutSound* Sound() const { return m_sound.get(); }
    CG711Codec& G711() { return m_g711; }

    // The recording source changed: the local search manager takes the mode, the search panel
    // and the tool menu get it, the pane panel shows the placeholder. The one place these
    // messages go out from.
    void SetSourceMode(int mode);
    // The tool menu that follows the source mode; 0 for none.
    void SetToolMenu(platform::HWND toolMenu) { m_toolMenu = toolMenu; }

private:
    // Lists the panel's file array, shows it and opens its selected recording; with none, says
    // so under `caption`. False when none was listed.
    bool ShowFileList(const QString& caption);
    // No recording in the chosen source: the data closes again and the user is told.
    void NothingToList(const QString& caption);
    // WM_USER_OPEN_RECORDING without the report of its end.
    bool OpenListed(const QString& path, platform::LPARAM withMask);
    // The master volume comes once its mixer is open.
    void OpenMasterVolume();
    // The master volume drives the search panel's volume bar and speaker state; without a
    // master line the bar is disabled and the speaker is off.
    void BindMasterVolume();
    void OnMasterVolume(int percent);
    void OnMasterMute(int notMuted);

    CRoadlensApp& m_app;
    COpenMedia& m_media;
    CLongStep& m_longStep;
    platform::HWND m_frame = 0;
    platform::HWND m_toolMenu = 0;
    CG711Codec m_g711;
    RecordingListLink m_recordingList;
    std::unique_ptr<CWaveOutSound> m_sound;
    std::unique_ptr<CVolumeOutMaster> m_volume;
    std::future<void> m_mixerOpening;
    bool m_volumeReleased = false;
    CPanelSearch* m_searchPanel = nullptr;
    CPanelPane* m_panePanel = nullptr;
    std::unique_ptr<CVideoPaneLink> m_paneLink;
    CQVImageList* m_speedMenu = nullptr;
    QWidget* m_frameWidget = nullptr;
    CListWindows* m_lists = nullptr;
    std::function<void()> m_clearEventSearch;
    CloseSteps m_closeSteps;
    std::function<void()> m_openEnded;
};
