#pragma once
// The client panel of the analysis window ("EDAPanel"): the menu strip across the top, the day
// graph on the left, the driving-log list on the right and the status strip at the bottom,
// framed by three dark bars. The status strip follows the graph's cursor.

#include "EdaWindowContext.h"

#include <QWidget>

class CPanelEDRMenu;
class CWndGraph;
class CWndList;
class CWndStatus;

class CPanelManual : public QWidget {
    Q_OBJECT
public:
    static constexpr int kMenuHeight = 35;
    static constexpr int kListWidth = 220;

    explicit CPanelManual(const EdaWindowContext& context, QWidget* parent = nullptr);
    ~CPanelManual() override;

    // The graph shows the analysis and display settings of the settings object as they are now
    // (it reads them whenever it paints).
    void ApplySettings();
    // The analysis data were loaded or reset: the graph starts over, the strip repaints.
    void DataChanged();

    CPanelEDRMenu* Menu() const { return m_menu; }
    CWndStatus* Status() const { return m_status; }
    CWndList* List() const { return m_list; }
    CWndGraph* Graph() const { return m_graph; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    EdaWindowContext m_context;
    CPanelEDRMenu* m_menu = nullptr;
    CWndStatus* m_status = nullptr;
    CWndList* m_list = nullptr;
    CWndGraph* m_graph = nullptr;
};
