#pragma once
// The event search panel: a time range, the events, record kinds, alarm inputs and signals to
// look for, and the list of the moments found. Search runs the progress dialog, whose worker
// fills the list; Go to Video (or a double-click on a line) plays the recording at that moment
// and selects it in the recording list panel. The panel keeps the recordings and light indexes
// of its last search (CEventSearch), which a search over the same range reuses; under the list
// it says how many recordings could not be read and were not searched, and names the card's
// folders that could not be read (their recordings are in no list). Modeless; the main
// frame keeps it for the life of the program. Interface thread only.

#include "CEventSearch.h"
#include "SearchRange.h"
#include "roadlens/media/lists/UnreadFolders.h"
#include "platform/MessageWindow.h"

#include <QDialog>
#include <map>
#include <span>

class CDlgProgressSearchEvent;
class IEventSearchHost;
class QCheckBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class QTreeWidget;
class QTreeWidgetItem;

class CDlgSearchEvent : public QDialog, public platform::CMessageWindow {
    Q_OBJECT
public:
    enum ControlId {
        ID_TO_DATE = 1200,
        ID_FROM_DATE = 1201,
        ID_TO_TIME = 1202,
        ID_FROM_TIME = 1203,
        ID_RANGE_GROUP = 1215,
        ID_EVENT_GROUP = 1242,
        ID_EVENT_SWITCH = 1548,
        ID_TURN = 1136,
        ID_ACCEL = 1137,
        ID_BRAKE = 1138,
        ID_SHOCK = 1139,
        ID_SPEEDOVER1 = 1545,
        ID_SPEEDOVER2 = 1546,
        ID_RECORD_GROUP = 1540,
        ID_RECORD_SWITCH = 1549,
        ID_PANIC = 1538,
        ID_PARKING = 1541,
        ID_CONTDRV = 1544,
        ID_ALARM_GROUP = 1240,
        ID_ALARM_SWITCH = 1550,
        ID_ALARM1 = 1128, // .. 1131
        ID_SIGNAL_GROUP = 1241,
        ID_SIGNAL_SWITCH = 1551,
        ID_SIGNAL1 = 1148, // .. 1151
        ID_TYPE_GROUP = 1547,
        ID_RESULTS = 1193,
        ID_SEARCH = 1041,
        ID_GOTOVIDEO = 1029,
        ID_CLOSE = 1042,
    };
    enum Column { COL_NO, COL_TIME, COL_EVENT, COL_ALARM, COL_SIGNAL, COL_RECMODE, COL_INDEX, COL_MSEC, COL_SPARE, kColumns };
    // The role under which a row's COL_MSEC keeps its picture's place in the data file.
    static constexpr int kPlaceRole = Qt::UserRole + 1;

    CDlgSearchEvent(IEventSearchHost& host, QWidget* parent = nullptr);
    ~CDlgSearchEvent() override;

    void OnSearch();
    void OnGotoVideo();
    // A double-click on a row goes to its video.
    void OnDblclkResultList(QTreeWidgetItem* item);
    void OnCloseButton();
    void OnToggleEventGroup();
    void OnToggleRecordGroup();
    void OnToggleAlarmGroup();
    void OnToggleSignalGroup();

    // Unchecks the group switches and every condition box.
    void ResetConditions();
    // Empties the recordings, indexes and result rows; the next search loads again. During a
    // search this stops its loading (what it loads may be gone, as a card taken out) and waits
    // for its end.
    void ClearResults();
    // The range to the recordings of the list shown (for a card, its normal and event
    // recordings together), in the time the lists show them: "from" at the start of the
    // earliest, "to" at the end of the latest. Nothing without a recording.
    void InitSearchRange();
    // That range, worked out before (a card's load reads it with its walk); nothing without a start.
    void ApplySearchRange(const SearchRange& range);
    // Columns and captions again from the language file.
    void OnReloadText();

    // For the progress dialog.
    IEventSearchHost& Host() { return m_host; }
    CEventSearch& Search() { return m_search; }
    // `place`: where the hit's picture lies in its data file (0: not known), kept with the row.
    void AppendResultRow(const QStringList& columns, quint32 place = 0);
    bool IsSearching() const { return m_searching; }

    QCheckBox* CheckBox(int id) const;
    QPushButton* Button(int id) const;
    QDateEdit* DateEdit(int id) const;
    QTimeEdit* TimeEdit(int id) const;
    QGroupBox* GroupBox(int id) const;
    QTreeWidget* ResultList() const { return m_results; }
    // Under the results: how many recordings the last search could not read, and the card's
    // folders that could not be read, or that it was cancelled; hidden when none.
    QLabel* NotSearchedLabel() const { return m_notSearched; }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void reject() override;

private:
    void OnActivate();
    void SetCaptions();
    void BuildColumns();
    void ToggleGroup(int switchId, std::span<const int> boxes);
    bool Checked(int id) const;
    SYSTEMTIME PickedTime(int dateId, int timeId) const;
    // Under the results: what the last search could not read, or that it was cancelled.
    void ShowNotSearched();
    void SetPicked(int dateId, int timeId, const SYSTEMTIME& t);

    IEventSearchHost& m_host;
    CEventSearch m_search;
    std::map<int, QWidget*> m_controls;
    QTreeWidget* m_results = nullptr;
    QLabel* m_notSearched = nullptr;
    std::vector<UnreadFolder> m_unreadFolders; // of the card the last search covered
    bool m_searching = false;
    CDlgProgressSearchEvent* m_progress = nullptr; // while a search runs
    bool m_cancelled = false; // the last search was cancelled while it loaded
    bool m_clearAfterSearch = false;
};
