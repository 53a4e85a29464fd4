#include "CPanelMain.h"

#include "CPlaceholderPanel.h"

namespace {

// The panel given, made a child; else a stand-in with its name and look.
QWidget* Adopt(QWidget* panel, const QString& name, CPlaceholderPanel::Look look, QWidget* parent)
{
    if (!panel)
        return new CPlaceholderPanel(name, look, parent);
    panel->setParent(parent);
    panel->show();
    return panel;
}

} // namespace

CPanelMain::CPanelMain(QWidget* parent, QWidget* searchPanel, QWidget* panePanel, QWidget* toolMenu)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("MainPanel"));
    m_toolMenu = Adopt(toolMenu, QStringLiteral("PanelTool"), CPlaceholderPanel::Look::ToolStrip, this);
    m_searchPanel = Adopt(searchPanel, QStringLiteral("PanelSearch"), CPlaceholderPanel::Look::Transport, this);
    m_panePanel = Adopt(panePanel, QStringLiteral("PanelPane"), CPlaceholderPanel::Look::Panes, this);
    if (!panePanel)
        m_panePlaceholder = static_cast<CPlaceholderPanel*>(m_panePanel);
}

CPanelMain::~CPanelMain()
{
    // The panes' decoder workers read the recording's index that the search panel holds: the
    // panes stop them and go first, before the children go in the order they were adopted.
    delete m_panePanel;
    m_panePanel = nullptr;
    m_panePlaceholder = nullptr;
}

QWidget* CPanelMain::ToolMenu() const
{
    return m_toolMenu;
}

QWidget* CPanelMain::PanePanel() const
{
    return m_panePanel;
}

QWidget* CPanelMain::SearchPanel() const
{
    return m_searchPanel;
}

void CPanelMain::SetPanePicture(const QImage& picture)
{
    if (m_panePlaceholder)
        m_panePlaceholder->SetPicture(picture);
}

void CPanelMain::RecalcLayout()
{
    const QRect r = rect();
    m_toolMenu->setGeometry(r.left(), r.top(), r.width(), kToolMenuHeight);
    m_searchPanel->setGeometry(r.left(), r.bottom() + 1 - kSearchPanelHeight, r.width(), kSearchPanelHeight);
    m_panePanel->setGeometry(r.left(), r.top() + kToolMenuHeight, r.width(),
                             (r.bottom() + 1 - kSearchPanelHeight) - (r.top() + kToolMenuHeight));
}

void CPanelMain::resizeEvent(QResizeEvent*)
{
    RecalcLayout();
}
