#pragma once
// The driving-analysis window: a fixed-size modeless dialog made once by the main frame and
// hidden; the main frame fills its list and shows it. The keys "," and "." move the day graph's
// cursor by a pixel, "<" and ">" by a second. Closing it clears the analysis data and the list
// and hides it.

#include "EdaWindowContext.h"

#include <QDialog>

class CPanelManual;

class CDlgManual : public QDialog {
    Q_OBJECT
public:
    enum Command { ID_PIXEL_LEFT = 32793, ID_PIXEL_RIGHT = 32794, ID_PREV_SECOND = 32798, ID_NEXT_SECOND = 32799 };

    explicit CDlgManual(const EdaWindowContext& context, QWidget* parent = nullptr);

    CPanelManual* Panel() const { return m_panel; }
    void OnCommand(int id);

protected:
    void resizeEvent(QResizeEvent*) override;
    void closeEvent(QCloseEvent* event) override;

private:
    CPanelManual* m_panel = nullptr;
};
