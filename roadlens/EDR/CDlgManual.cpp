/*
 * Puts one CPanelManual over the whole fixed-size dialog and maps four character shortcuts to the
 * panel's day graph. Closing first empties the panel's list and calls DataChanged, then lets the
 * close go on.
 */
#include "CDlgManual.h"

#include "CPanelManual.h"
#include "CWndGraph.h"
#include "CWndList.h"
#include "common/DialogUnits.h"
#include "common/core/Language.h"
#include "roadlens/app/CFontTable.h"

#include <QCloseEvent>
#include <QShortcut>

CDlgManual::CDlgManual(const EdaWindowContext& context, QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgManual"));
    setModal(false);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(GetLangString("ToolTip", "DRIVELOG", "DRIVELOG"));
    setFixedSize(DialogUnits().Size(677, 351));
    m_panel = new CPanelManual(context, this);
    m_panel->setGeometry(rect());
    const std::pair<const char*, int> keys[] = {
        {",", ID_PIXEL_LEFT}, {".", ID_PIXEL_RIGHT}, {"<", ID_PREV_SECOND}, {">", ID_NEXT_SECOND}};
    // The shortcuts send the Command ids through OnCommand, the same entry any other caller uses.
    for (const auto& [key, id] : keys) {
        auto* shortcut = new QShortcut(QKeySequence(QString::fromLatin1(key)), this);
        shortcut->setContext(Qt::WindowShortcut);
        // id = id copies the structured binding, because before C++20 a lambda cannot capture a
        // binding directly.
        connect(shortcut, &QShortcut::activated, this, [this, id = id] { OnCommand(id); });
    }
}

void CDlgManual::OnCommand(int id)
{
    CWndGraph* graph = m_panel->Graph();
    switch (id) {
    case ID_PIXEL_LEFT: graph->PrevPixel(); break;
    case ID_PIXEL_RIGHT: graph->NextPixel(); break;
    case ID_PREV_SECOND: graph->PrevSecond(); break;
    case ID_NEXT_SECOND: graph->NextSecond(); break;
    // Ids outside the four commands are ignored.
    default: break;
    }
}

void CDlgManual::resizeEvent(QResizeEvent*) { m_panel->setGeometry(rect()); }

void CDlgManual::closeEvent(QCloseEvent* event)
{
    m_panel->List()->ClearList();
    m_panel->DataChanged();
    QDialog::closeEvent(event);
}
