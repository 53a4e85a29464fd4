/*
 * Builds the analysis window's menu strip from the program's skin, or from its own copy of the
 * skin package when the context brings none. Each button's click goes through OnCommand, which
 * posts a command to the main frame. The report images come from the same skin but are read only
 * on their first request. When no skin opens, or a skin button cannot be made, the buttons take
 * plain fixed geometry.
 */
#include "CPanelEDRMenu.h"

#include "CEDAData.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/SkinControls.h"

#include <QDir>
#include <QPainter>

namespace {

struct ButtonRow {
    int id, image, x;
    LangKey tip;
};
// Each row gives the control id, the button's skin image number and its x; at 40 pixels wide, x 5,
// 45 and 85 put the buttons side by side.
constexpr ButtonRow kButtons[3] = {
    {CPanelEDRMenu::ID_ZOOM, 54, 5, {"ToolTip", "ZOOM"}},
    {CPanelEDRMenu::ID_ROUTE, 55, 45, {"ToolTip", "MAPWINDOW"}},
    {CPanelEDRMenu::ID_PRINT, 56, 85, {"ToolTip", "PRINT"}},
};

} // namespace

CPanelEDRMenu::CPanelEDRMenu(const EdaWindowContext& context, QWidget* parent) : QWidget(parent), m_context(context)
{
    setObjectName(QStringLiteral("PanelTool"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The program's skin package is open already: its index and bitmap file are not read again.
    m_skin = context.skin;
    // When Open fails, m_skin stays null and every button below takes the plain geometry.
    if (!m_skin && m_ownSkin.Open(QDir(context.programFolder).filePath(QStringLiteral("Roadlens.dsc"))))
        m_skin = &m_ownSkin;
    const bool skin = m_skin != nullptr;
    if (skin)
        m_skin->LoadBitmap(57, m_back);
    for (int i = 0; i < 3; ++i) {
        const ButtonRow& row = kButtons[i];
        auto* button = new CQVButton(this);
        button->SetControlId(row.id);
        if (!skin || !CreateButton(*m_skin, row.image, *button, row.id, row.x, 3, 40, 30, this))
            button->setGeometry(row.x, 3, 40, 30);
        button->setVisible(true);
        button->setToolTip(GetLangString(row.tip));
        connect(button, &QAbstractButton::clicked, this, [this, id = row.id] { OnCommand(id); });
        m_buttons[i] = button;
    }
    // The tips use the application's tool-tip font, which the main tool strip sets.
}

CQVButton* CPanelEDRMenu::Button(int id) const
{
    for (int i = 0; i < 3; ++i)
        if (kButtons[i].id == id)
            return m_buttons[i];
    return nullptr;
}

const CBmpCtrl& CPanelEDRMenu::Report(int i) const
{
    // The forms are the largest images of the skin: not read with the window.
    if (!m_reportRead[i]) {
        // Marked read before loading, so an image that cannot be loaded is not tried again on
        // later calls.
        m_reportRead[i] = true;
        if (m_skin)
            m_skin->LoadBitmap(i == 0 ? 52 : 53, m_report[i]);
    }
    return m_report[i];
}

void CPanelEDRMenu::OnCommand(int id)
{
    using namespace platform;
    switch (id) {
    case ID_ZOOM: PostMessage(m_context.frame, WM_COMMAND, CMD_ZOOM, 0); break;
    case ID_ROUTE: PostMessage(m_context.frame, WM_COMMAND, CMD_MAP, 0); break;
    case ID_PRINT:
        if (m_context.data && m_context.data->IsLoaded())
            PostMessage(m_context.frame, WM_COMMAND, CMD_PRINT_DAILY, 0);
        break;
    default: break;
    }
}

void CPanelEDRMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The widget is opaque to Qt, so without a background image the whole rect must still be
    // filled here.
    if (m_back.bitmap.isNull())
        p.fillRect(rect(), QColor(24, 28, 24));
    else
        p.drawImage(rect(), m_back.bitmap);
}
