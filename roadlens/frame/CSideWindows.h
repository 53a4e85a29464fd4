#pragma once
// The map, G-sensor and external-data windows beside the main window: made once by the layout
// setting, placed, kept below the main window with the layout interlock, fed by the local
// search manager (each window is its own sink) and their places stored at close. The external
// data window shows while the loaded recording holds external records. Interface thread only.

#include "roadlens/store/IExternalRecordsSink.h"

#include <QList>
#include <QMargins>
#include <QPointer>
#include <QRect>

#include <functional>

class CDlgExternal;
class CDlgGsensor;
class CDlgInfo;
class CInfoSetting;
class CMgrLocalSearch;
class CPanelPane;
class QWidget;

class CSideWindows : public IExternalRecordsSink {
public:
    explicit CSideWindows(CInfoSetting& settings) : m_settings(settings) {}

    // [GUI] LAYOUTTYPE 0 or 1: the windows are made, hidden, and belong to `frame`; any other
    // value: no side windows. The windows that wait for a picture watch the video panes of
    // `panes` for it.
    void Create(QWidget& frame, CPanelPane* panes = nullptr);
    // LAYOUTTYPE 0 shows the windows left open where they were, 1 the default layout (which
    // places the main window too); the windows come up over the main window. `mainMoved` as for
    // ApplyDefaultLayout.
    void Restore(QWidget& frame, const std::function<void()>& mainMoved = {});
    // Once, after the main window is shown: Restore, then `restored`, as soon as one of the
    // video panes has put its first surface on the screen. While `opening` says that the start
    // opens a recording, the placeholder the panes show first does not count: the windows wait
    // for the outcome of the open, its first decoded picture on the screen or its end without
    // one (OpenEnded), however long either takes. Shown before that picture, the side windows
    // stood alone (the map black while its browser engine starts) and held the picture back.
    void RestoreAfterFirstPicture(QWidget& frame, std::function<bool()> opening, std::function<void()> mainMoved,
                                  std::function<void()> restored);
    // The windows left open have come up (or will not any more: the main window closed first).
    bool Restored() const { return m_restore == RestoreStep::Done; }
    // The main window closes: windows still waiting for the first picture stay closed.
    void CancelRestore();
    // An open of a recording or of the queued files has ended, however it went: the windows
    // waiting for its picture come now where no pane has one on its way (a failed open, a
    // recording without pictures, pictures that do not decode).
    void OpenEnded();
    // The main window, the map and the G-sensor window to the stored default rectangles and
    // visibility; start-up with the default layout and the default-layout button come here.
    // `mainMoved` hears each later change of the main window's rectangle that meeting a side
    // window's frame makes.
    void ApplyDefaultLayout(QWidget& frame, const std::function<void()>& mainMoved = {});
    // Where the screens' work areas come from; every stored rectangle is kept on one of them.
    // Unset: no rectangle is moved.
    void SetWorkAreas(std::function<QList<QRect>()> workAreas) { m_workAreas = std::move(workAreas); }
    // Shows the G-sensor window, then the map window, those that exist.
    void Show();
    // The window at its stored rectangle ([GUI] GSENSORRECT, MAPRECT) kept on a work area,
    // shown and active.
    void OpenGsensor();
    void OpenMap();
    // The manager hands each frame on to the windows that exist.
    void Feed(CMgrLocalSearch& manager) const;
    // With the layout interlock: a visible window reaching more than 30 pixels below the main
    // window's stored bottom edge gets its top edge moved to it; one that would then be
    // shorter than its minimum height is moved there whole.
    void Snap();
    // The visible windows' rectangles and the visibility of both into the settings; the external
    // data window's rectangle where it has come up in this run, shown or not.
    void SaveLayout();
    // The card's titles changed: the G-sensor window's strip shows the new ones.
    void TitlesChanged();
    // The data closed: the G-sensor graph has no samples and, when shown, repaints; the map
    // window's record is emptied.
    void DataClosed();
    // A playback load: the external data window comes up when the recording holds external
    // records and the one loaded before held none (a window the user closed stays closed while
    // the recordings that follow hold them too), and goes when it holds none. It comes after
    // the recording's first picture on the screen, as the windows of the start do (or at the
    // open's end without one): first where the user left it in an earlier run ([GUI] EXTERNALRECT)
    // kept on a work area, else beside the main window (PlaceBesideMainWindow); then where the
    // user leaves it.
    void ExternalRecordsLoaded(bool held) override;
    // The external data window's smallest size, its frame not counted; empty without one.
    QSize ExternalLeastSize() const;
    // The played recording closed: as a load of one without external records.
    void RecordingClosed() { ExternalRecordsLoaded(false); }

    CDlgInfo* Map() const { return m_map; }
    CDlgGsensor* Gsensor() const { return m_gsensor; }
    CDlgExternal* External() const { return m_external; }

private:
    enum class RestoreStep { NotAsked, Waiting, Done };

    QRect OnWorkArea(const QRect& stored) const;
    void EndWaiting();
    // A pane put a surface on the screen.
    void SurfacePainted(bool picture);
    // A shown pane has a picture on its way to the screen.
    bool PictureComing() const;
    // The windows whose wait is over, once what was painted has reached the screen.
    void ComeAfterPaint(bool restore, bool external);
    void ShowExternal();
    // Where the external data window first comes up.
    QRect ExternalFirstRect() const;
    // The external data window's rectangle with its frame, also while it is hidden.
    QRect ExternalRect() const;

    CInfoSetting& m_settings;
    std::function<QList<QRect>()> m_workAreas;
    CDlgInfo* m_map = nullptr;
    CDlgGsensor* m_gsensor = nullptr;
    CDlgExternal* m_external = nullptr;
    QWidget* m_frame = nullptr;
    QPointer<CPanelPane> m_panes;
    bool m_externalHeld = false;    // the recording loaded last holds external records
    bool m_externalPlaced = false;  // the external data window has been shown
    // The frame the window manager gave it, which a hidden window no longer tells.
    QMargins m_externalFrame;
    bool m_externalDue = false;     // it waits for the first picture of the recording loaded
    bool m_openEnded = false;       // the open the windows wait for has ended
    RestoreStep m_restore = RestoreStep::NotAsked;
    std::function<bool()> m_opening;
    std::function<void()> m_mainMoved, m_restored;
};
