#pragma once
// The recording list panel without its window: the path arrays its owner fills (normal and
// event recordings of a card, the files of a folder, a file selection or a backup, and the
// backups' memo paths), the three lists made from them, the list shown, each list's selection,
// memo mode and continuous play. A pick opens the recording through the opener; continuous play
// moves to the adjacent item of the list shown. The panel (CDlgSDList) shows it through
// IRecordingListsView.
//
// The arrays may be read from worker threads (List, SourceMode: the exporters follow a
// recording into the next one) while the interface thread changes them; they are guarded.
// Everything else is interface-thread only.

#include "IRecordingListsView.h"
#include "RecordingListText.h"
#include "UnreadFolders.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/IRecordingLists.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

class IRecordingOpener;

class CRecordingLists : public IRecordingLists {
public:
    struct Item {
        QString text;
        int value = 0; // index into the list's array
    };

    // `sourceMode` answers SourceMode() (the local search manager's mode); unset: 0.
    explicit CRecordingLists(IRecordingOpener* opener, std::function<int()> sourceMode = {});

    void SetView(IRecordingListsView* view) { m_view = view; }
    // The backup privacy mask that memo mode loads (the one the panes use for backups).
    void SetBackupMask(std::array<uint8_t, 1024>* mask) { m_backupMask = mask; }

    // IRecordingLists
    int SourceMode() const override;
    int ShownList() const override { return m_shown; }
    QStringList List(int selector) const override;
    void SetFileArray(const QStringList& paths) override { SetPaths(LIST_FILES, paths); }
    QStringList FileArray() const override { return List(LIST_FILES); }
    void ResetLists() override;
    int PlayAdjacentFile(int forward) override;

    // The arrays, replaced whole by the owner before a fill. `read`, when it holds an entry
    // for every path, gives the lines' numbers and times so that the fill reads no file.
    void SetPaths(int list, const QStringList& paths, RecordingListEntries read = {});
    void SetMemoPaths(const QStringList& paths);
    QStringList MemoPaths() const;
    // The card's folders that could not be read to their end as its load found them: their
    // recordings are not in the lists. Kept until ResetLists.
    void SetUnreadFolders(std::vector<UnreadFolder> folders) { m_unreadFolders = std::move(folders); }
    const std::vector<UnreadFolder>& UnreadFolders() const { return m_unreadFolders; }
    int MemoMode() const { return m_memoMode; }
    void SetMemoMode(int mode) { m_memoMode = mode; }

    // Sorts the list's array by the time in its file names (the memo paths follow the file
    // array when they pair up), makes one item per path and selects the first without opening
    // it. Returns the number listed; an empty array shows and hides nothing. The normal and
    // event fills set memo mode to 0. The file fill first leaves out (of the array, its memo
    // paths and the list) every file that is no recording a load could open; RefusedFiles()
    // then says which and why. When none is left the list is emptied and 0 returned.
    // Writes every item's text again with the options (the date or time settings changed);
    // the items, their order and the selections stay. Entries read ahead serve while DISPLAYTIME
    // is the one they were read under.
    void Retext(const ListTextOptions& options);
    int FillNormalList(const ListTextOptions& options) { return Fill(LIST_NORMAL, options); }
    int FillEventList(const ListTextOptions& options) { return Fill(LIST_EVENT, options); }
    int FillFileList(const ListTextOptions& options) { return Fill(LIST_FILES, options); }
    int Fill(int list, const ListTextOptions& options);

    // Makes `list` the one shown; when it was not already, its first item is selected and
    // opened. False for an unknown list.
    bool ShowList(int list);
    // Selects `row` of `list` and opens its recording as a pick does; false when there is no
    // such row or the recording did not open.
    bool Select(int list, int row);
    // The pick handler: opens the recording of the list's selected item (memo mode: with its
    // memo and privacy mask). False when nothing was opened.
    bool OnSelChange(int list);

    struct RefusedFile {
        QString path;
        CInfoFrameIdx::LoadFailure reason = CInfoFrameIdx::LoadFailure::None;
    };
    // The files the last file fill left out, in the array's order.
    const std::vector<RefusedFile>& RefusedFiles() const { return m_refused; }

    // The lists with items whose lines are not held read under `displayTime`: a retext would
    // read their files.
    std::vector<int> ListsWithoutLines(int displayTime) const;
    // Lines read for `list` (in its array's order) while its array was `paths`; false, with
    // nothing kept, when the array changed meanwhile or they are not one per path.
    bool SetLines(int list, const QStringList& paths, RecordingListEntries lines);

    const std::vector<Item>& Items(int list) const;
    // The lines read ahead for a list's array, in its order; none when they were not given.
    const RecordingListEntries& ReadAhead(int list) const;
    // The selected row of a list, -1 none.
    int Selected(int list) const;
    // Sets a list's selection (-1 none) without opening anything or telling the view: the
    // view's own pick, before it runs OnSelChange.
    void SetSelected(int list, int row);
    // Clears a list's selection without opening anything.
    void ClearSelection(int list) { MarkSelected(list, -1); }
    // Selects `row` of a list (-1 none) and shows it, without opening anything.
    void MarkSelected(int list, int row);
    // After an open that failed, the lists point at the recording still shown (`path`, empty
    // for none): the list shown first, else another list holding it, is shown with its row
    // selected; where none holds it the list shown selects nothing. Opens nothing.
    void MarkRecording(const QString& path);

    void SetContinuousPlay(bool on) { m_continuousPlay = on; }
    bool ContinuousPlay() const { return m_continuousPlay; }

    // What a fill and a show operation show and hide.
    static PanelVisibility FillVisibility(int list, int memoMode);
    static PanelVisibility ShowVisibility(int list, int memoMode);

private:
    static int Slot(int list) { return list == LIST_EVENT ? 1 : list == LIST_FILES ? 2 : 0; }
    static bool Known(int list) { return list == LIST_NORMAL || list == LIST_EVENT || list == LIST_FILES; }
    // Drops the files that are no recordings from `paths` and the file array (into
    // m_refused); false when none is left.
    bool KeepRecordings(QStringList& paths);

    IRecordingOpener* m_opener;
    std::function<int()> m_sourceMode;
    IRecordingListsView* m_view = nullptr;
    std::array<uint8_t, 1024>* m_backupMask = nullptr;

    mutable std::mutex m_mutex; // the arrays
    std::array<QStringList, 3> m_paths;
    QStringList m_memoPaths;

    std::array<std::vector<Item>, 3> m_items;
    std::array<RecordingListEntries, 3> m_read; // per list, in its array's order; may be empty
    std::vector<RefusedFile> m_refused;
    std::vector<UnreadFolder> m_unreadFolders;
    std::array<int, 3> m_selected{-1, -1, -1};
    int m_shown = 0;
    int m_memoMode = 0;
    bool m_continuousPlay = false;
};
