#include "CPanelMain.h"

#include "CPlaceholderPanel.h"

CPanelMain::CPanelMain(QWidget* parent, QWidget* searchPanel, QWidget* panePanel) : QWidget(parent)
{
    setObjectName(QStringLiteral("MainPanel"));
    m_toolMenu = new CPlaceholderPanel(QStringLiteral("PanelTool"), CPlaceholderPanel::Look::ToolStrip, this);
    if (searchPanel) {
        searchPanel->setParent(this);
        searchPanel->show();
        m_searchPanel = searchPanel;
    } else {
        m_searchPanel = new CPlaceholderPanel(QStringLiteral("PanelSearch"), CPlaceholderPanel::Look::Transport, this);
    }
    if (panePanel) {
        panePanel->setParent(this);
        panePanel->show();
        m_panePanel = panePanel;
    } else {
        m_panePlaceholder = new CPlaceholderPanel(QStringLiteral("PanelPane"), CPlaceholderPanel::Look::Panes, this);
        m_panePanel = m_panePlaceholder;
    }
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
