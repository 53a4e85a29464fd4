#pragma once
// The recording list panel: the normal and event recordings of a card and the recordings of a
// folder, a file selection or a backup (with its memo box), buttons to switch between them, the
// continuous-play toggle and the button that opens the event list window. The owner fills the
// path arrays, then the fill and show operations; a pick sends WM_USER_OPEN_RECORDING to the
// main frame through the opener. What the lists hold and do lives in CRecordingLists; this
// window shows it. It stands behind IRecordingLists, so playback's continuous play and the
// exporters reach it.
//
// Public operations for other windows (tool menu, event search, backup browser): the arrays
// (NormalPaths, EventPaths, FilePaths, MemoPaths and their setters, SetMemoMode), ListBox and
// Model().Select/ClearSelection for a list's selection, FillNormalList/FillEventList/FillFileList,
// ShowNormalList/ShowEventList/ShowFileList, OnSelChange*, ResetLists, OnShowTriggerList,
// OnClosePanel, OnReloadText (also WM_USER_RELOAD_TEXT). Interface thread, except the
// IRecordingLists reads that interface names.

#include "CListToolWindow.h"
#include "CRecordingLists.h"
#include "IRecordingListsView.h"
#include "platform/MessageWindow.h"

#include <array>
#include <functional>
#include <memory>
#include <vector>

class CDlgEventList;
class CFontTable;
class CListLinesRead;
class QProgressDialog;
class CInfoSetting;
class CQVButton;
class CQVCheckButton;
class CQVListBox;
class CQVMemo;
class CSkinFile;

class CDlgSDList : public CListToolWindow,
                   public platform::CMessageWindow,
                   public IRecordingLists,
                   private IRecordingListsView {
    Q_OBJECT
public:
    enum ControlId {
        ID_NORMAL = 1388,
        ID_FILELIST = 1395,
        ID_EVENT = 1387,
        ID_CLOSE = 1393,
        ID_CONTPLAY = 1540,
        ID_TRGLIST = 1542,
        ID_NORMAL_LIST = 1391,
        ID_EVENT_LIST = 1392,
        ID_FILE_LIST = 1394,
    };

    struct Resources {
        const CSkinFile* skin = nullptr;  // null: plain buttons
        const CFontTable* fonts = nullptr;
        const CInfoSetting* settings = nullptr; // DISPLAYTIME and DATEFORMAT; null: both 0
        std::array<uint8_t, 1024>* backupMask = nullptr;
    };

    // `sourceMode` answers SourceMode() (the local search manager's mode).
    CDlgSDList(IRecordingOpener& opener, std::function<int()> sourceMode, const Resources& resources,
               QWidget* parent = nullptr);
    ~CDlgSDList() override;

    // The event list window this panel fills, shows and hides (may be null).
    void SetEventList(CDlgEventList* window) { m_eventList = window; }

    CRecordingLists& Model() { return m_model; }
    const CRecordingLists& Model() const { return m_model; }

    // The arrays the owner fills before a fill operation (the fills sort them).
    QStringList NormalPaths() const { return m_model.List(LIST_NORMAL); }
    QStringList EventPaths() const { return m_model.List(LIST_EVENT); }
    QStringList FilePaths() const { return m_model.List(LIST_FILES); }
    QStringList MemoPaths() const { return m_model.MemoPaths(); }
    void SetNormalPaths(const QStringList& paths) { m_model.SetPaths(LIST_NORMAL, paths); }
    void SetEventPaths(const QStringList& paths) { m_model.SetPaths(LIST_EVENT, paths); }
    void SetFilePaths(const QStringList& paths) { m_model.SetPaths(LIST_FILES, paths); }
    void SetMemoPaths(const QStringList& paths) { m_model.SetMemoPaths(paths); }
    int MemoMode() const { return m_model.MemoMode(); }
    void SetMemoMode(int mode) { m_model.SetMemoMode(mode); }

    // The items' texts written again with the settings of now (date and time shown).
    void RefreshTexts();
    enum class LinesRead { Read, Cancelled, Gone };
    // Reads on a worker the lines the lists show under `options` where they do not hold them
    // yet, so that RefreshTexts reads no file; the window goes on meanwhile. After a moment a
    // box over `over` counts the lines with a Cancel that gives the window back at once.
    // Cancelled: nothing read is kept. Gone: the lists' recordings went away meanwhile (or the
    // lists changed), nothing read is kept either.
    LinesRead ReadLines(const ListTextOptions& options, QWidget* over);
    // Called on the worker before each line is read (a test holds the reading there).
    std::function<void(int read)> linesHook;
    // The box of the reading going on; null while none shows.
    QProgressDialog* LinesProgress() const { return m_linesProgress; }
    int FillNormalList();
    int FillEventList();
    int FillFileList();
    void ShowNormalList() { m_model.ShowList(LIST_NORMAL); }
    void ShowEventList() { m_model.ShowList(LIST_EVENT); }
    void ShowFileList() { m_model.ShowList(LIST_FILES); }
    void OnSelChangeNormalList() { m_model.OnSelChange(LIST_NORMAL); }
    void OnSelChangeEventList() { m_model.OnSelChange(LIST_EVENT); }
    void OnSelChangeFileList() { m_model.OnSelChange(LIST_FILES); }

    // Hides the panel and the event list window.
    void OnClosePanel();
    void OnContinuousPlay();
    // With a selection in the normal list: the event list window fills itself, shows and
    // becomes active.
    void OnShowTriggerList();
    void OnReloadText();
    // The selected item's text of the normal list; empty when none.
    QString SelectedNormalItemText() const;

    // IRecordingLists
    int SourceMode() const override { return m_model.SourceMode(); }
    int ShownList() const override { return m_model.ShownList(); }
    QStringList List(int selector) const override { return m_model.List(selector); }
    void SetFileArray(const QStringList& paths) override { m_model.SetFileArray(paths); }
    QStringList FileArray() const override { return m_model.FileArray(); }
    void ResetLists() override { m_model.ResetLists(); }
    int PlayAdjacentFile(int forward) override { return m_model.PlayAdjacentFile(forward); }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    CQVListBox* ListBox(int list) const;
    CQVButton* Button(int id) const;
    CQVCheckButton* ContinuousPlayButton() const { return m_contPlay; }
    CQVMemo* MemoBox() const { return m_memo; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    // IRecordingListsView
    void ListFilled(int list, const PanelVisibility& visibility) override;
    void RowSelected(int list, int row) override;
    void ListShown(int list, const PanelVisibility& visibility) override;
    void ListsCleared() override;
    void ShowMemo(const QString& memoPath) override;
    void HideEventList() override;
    void RecordingOpened(int list) override;

    void Apply(const PanelVisibility& visibility);
    ListTextOptions TextOptions() const;
    CQVButton* MakeButton(int id, int image, int x, int y, int w, int h);
    // The lists, the memo box and the bottom buttons for the current size.
    void Layout();
    void PlaceMemo();
    void FreeLists();

    CRecordingLists m_model;
    Resources m_res;
    CDlgEventList* m_eventList = nullptr;
    CQVButton* m_normal = nullptr;
    CQVButton* m_files = nullptr;
    CQVButton* m_event = nullptr;
    CQVButton* m_close = nullptr;
    CQVButton* m_trigger = nullptr;
    CQVCheckButton* m_contPlay = nullptr;
    std::array<CQVListBox*, 3> m_lists{};
    CQVMemo* m_memo = nullptr;
    QProgressDialog* m_linesProgress = nullptr;
    bool m_readingLines = false;
    // Readings cancelled while blocked in a read: they end on their own and are let go then.
    std::vector<std::unique_ptr<CListLinesRead>> m_cancelledReads;
};
