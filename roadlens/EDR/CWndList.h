#pragma once
// The driving-log list of the analysis window: the `.drv` files of the recording root with
// check boxes, the month calendar that marks the days with logs, and the buttons Select all,
// Clear, Setup and Load. Load checks the ticked rows and asks the main frame to load them
// (WM_USER_EDA_LOAD); the loading thread gets the rows from LoadRows. Interface thread only.

#include "DriveLogList.h"
#include "DriveLogLoad.h"
#include "EdaWindowContext.h"

#include <QWidget>

class CEDACalendar;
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
    // The logs of the root's `driving` folder; the calendar shows the first row's month. A
    // folder that could not be listed is named in a box, the logs read before it listed.
    void FillDriveLogList();
    // Resets the analysis data, empties the list and clears the calendar's marks.
    void ClearList();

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
    QTreeWidget* m_list = nullptr;
    CEDACalendar* m_calendar = nullptr;
    QPushButton* m_selectAll = nullptr;
    QPushButton* m_unselect = nullptr;
    QPushButton* m_setup = nullptr;
    QPushButton* m_load = nullptr;
};
