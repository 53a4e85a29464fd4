#pragma once
// The analysis window's menu strip: the zoom, route and print buttons on the strip's skin
// background. Each posts a command to the main frame: zoom graph 32786 and route map 228
// always, the daily report 32787 only once the analysis data are loaded.

#include "EdaWindowContext.h"
#include "roadlens/app/CBmpCtrl.h"
#include "roadlens/app/CSkinFile.h"

#include <QWidget>

class CQVButton;

class CPanelEDRMenu : public QWidget {
    Q_OBJECT
public:
    enum { ID_ROUTE = 1534, ID_ZOOM = 1535, ID_PRINT = 1536 };
    enum { CMD_ZOOM = 32786, CMD_MAP = 228, CMD_PRINT_DAILY = 32787 };

    explicit CPanelEDRMenu(const EdaWindowContext& context, QWidget* parent = nullptr);

    void OnCommand(int id);
    CQVButton* Button(int id) const;
    // The report images, kept here for the daily report; read when first asked for.
    const CBmpCtrl& ReportForm() const { return Report(0); }
    const CBmpCtrl& ReportImage() const { return Report(1); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    const CBmpCtrl& Report(int i) const;

    EdaWindowContext m_context;
    CSkinFile m_ownSkin; // when the context brings none
    const CSkinFile* m_skin = nullptr;
    mutable CBmpCtrl m_report[2];
    mutable bool m_reportRead[2] = {};
    CBmpCtrl m_back;
    CQVButton* m_buttons[3] = {};
};
