#pragma once
// The driving-log list of the analysis window: the `.drv` files of the recording root with
// check boxes, the month calendar that marks the days with logs, and the buttons Select all,
// Clear, Setup and Load. Load checks the ticked rows and asks the main frame to load them
// (WM_USER_EDA_LOAD); the loading thread gets the rows from LoadRows. Interface thread only,
// except where stated.

#include "CDrvLogListRead.h"
#include "DriveLogList.h"
#include "DriveLogLoad.h"
#include "EdaWindowContext.h"

#include <QWidget>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class CEDACalendar;
class QEventLoop;
class QPushButton;
class QTreeWidget;

class CWndList : public QWidget, public platform::CMessageWindow {
    Q_OBJECT
public:
    enum Command { ID_SELECTALL = 1320, ID_UNSELECT = 1321, ID_LOAD = 1322, ID_SETUP = 1345 };

    explicit CWndList(const EdaWindowContext& context, QWidget* parent = nullptr);
    ~CWndList() override;

    void SetRoot(const QString& root) { m_root = root; }
    const QString& Root() const { return m_root; }
    // The logs of the root's `driving` folder, listed on a thread of its own (CDrvLogListRead)
    // while this thread goes on; returns once they are listed. The calendar shows the first
    // row's month. A folder that could not be listed is named in a box, the logs read before it
    // listed. A listing that takes long shows a box with a Cancel, which leaves the list empty.
    // A card taken out meanwhile lists nothing: the box says it was removed, unless
    // CardRemoved heard of it first.
    void FillDriveLogList();
    // Resets the analysis data, empties the list and clears the calendar's marks.
    void ClearList();
    // A file system mounted at `mountPoint` went away. When the root lies on it, a listing going
    // on ends with nothing listed and the list is cleared (ClearList); true then. The caller
    // tells the user.
    bool CardRemoved(const QString& mountPoint);
    // Listings not yet ended, those ended early among them.
    int ListingsRunning() const;
    // The file system the listed logs were found on, when it was told (`volumes`).
    const std::optional<platform::VolumeIdentity>& Card() const { return m_card; }

    // Where a card is told by its mount; null: not asked. Must outlive this object.
    const platform::IVolumeInfo* volumes = nullptr;
    // Called on the listing's thread before each look at the card (a test holds it there).
    std::function<void(int found)> listHook;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;
    void OnCommand(int id);

    int RowCount() const;
    bool IsTicked(int row) const;
    void SetTicked(int row, bool ticked);
    QString RowText(int row, int column) const;
    // Every row with its tick and path, in list order.
    std::vector<DriveLogLoadRow> LoadRows() const;

    QTreeWidget* List() const { return m_list; }
    CEDACalendar* Calendar() const { return m_calendar; }
    QPushButton* Button(int id) const;

signals:
    // A setup dialog ran: the settings may have changed.
    void setupDone();

protected:
    void resizeEvent(QResizeEvent*) override;

private:
    std::vector<DriveLogRow> Rows() const;
    void MarkMonth(int year, int month);
    void PickDay(int year, int month, int day);
    void Load();
    void RunSetup();

    EdaWindowContext m_context;
    QString m_root;
    std::optional<platform::VolumeIdentity> m_card;
    QEventLoop* m_listLoop = nullptr;           // the wait of the listing going on
    CDrvLogListRead* m_listing = nullptr;       // the listing going on
    bool m_listingGone = false;                 // its card was taken out (CardRemoved)
    // Listings ended early that may still be blocked in a card: they end on their own and are
    // let go then, at the latest when this window goes.
    std::vector<std::unique_ptr<CDrvLogListRead>> m_dropped;
    QTreeWidget* m_list = nullptr;
    CEDACalendar* m_calendar = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_unselect = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_load = nullptr;
};
