/*
 * Builds the top command strip from a fixed table of 22 button rows and routes each click. A row
 * with a non-zero command becomes a WM_COMMAND to the frame; a row with command 0 is handled in
 * OnClicked's switch, either through a Host callback or on this strip's top-level window. Enabled
 * states come from two places: the constructor's start-up states, then OnSourceMode whenever the
 * frame sends WM_USER_SOURCE_MODE. Buttons whose skin image fails to load leave a null slot in
 * m_buttons, and every lookup through Button() skips such a slot.
 */
#include "CPanelToolMenu.h"

#include "DrawStretchBitmap.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/CSkinFile.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/SkinControls.h"

#include <QPainter>
#include <QToolTip>

using namespace platform;

namespace {

// Skin image numbers for the bar drawn behind the tool buttons at y 38, the strip's stretched
// background and the picture at the strip's top left.
constexpr int kImageBar = 7, kImageStrip = 6, kImagePicture = 1;


// One button: control id, skin image, place and size (for the window buttons x counts back from
// the right edge), tool-tip key and the frame command it sends.
struct ButtonRow {
    int id, image, x, y, w, h;
    LangKey tip;
    int command;  // posted to the frame; 0: handled here
};

// Tool buttons first (their tips follow the language), then the window buttons, whose x is
// counted back from the right edge.
const ButtonRow kButtons[CPanelToolMenu::kButtonCount] = {
    {CPanelToolMenu::ID_LOADSD, 8, 5, 38, 40, 30, LangKey{"ToolTip", "LOADSD"}, 206},
    {CPanelToolMenu::ID_LOADFILE, 9, 45, 38, 40, 30, LangKey{"ToolTip", "LOADFILE"}, 178},
    {CPanelToolMenu::ID_CLOSEDATA, 10, 85, 38, 40, 30, LangKey{"ToolTip", "CLOSEDATA"}, 175},
    {CPanelToolMenu::ID_REMOVEDRIVE, 47, 125, 38, 40, 30, LangKey{"ToolTip", "REMOVEDRIVE"}, 202},
    {CPanelToolMenu::ID_FILELIST, 12, 167, 38, 40, 30, LangKey{"ToolTip", "FILELIST"}, 0},
    {CPanelToolMenu::ID_VIEWINFORMATION, 11, 207, 38, 40, 30, LangKey{"ToolTip", "VIEWINFORMATION"}, 177},
    {CPanelToolMenu::ID_MAPWINDOW, 44, 247, 38, 40, 30, LangKey{"ToolTip", "MAPWINDOW"}, 176},
    {CPanelToolMenu::ID_EVENTSEARCH, 14, 287, 38, 40, 30, LangKey{"ToolTip", "EVENTSEARCH"}, 190},
    {CPanelToolMenu::ID_PRIVACYSET, 15, 329, 38, 40, 30, LangKey{"ToolTip", "PRIVACYSET"}, 192},
    {CPanelToolMenu::ID_SAVEJPG, 16, 369, 38, 40, 30, LangKey{"ToolTip", "SAVEJPG"}, 188},
    {CPanelToolMenu::ID_SAVEAVI, 17, 409, 38, 40, 30, LangKey{"ToolTip", "SAVEAVI"}, 187},
    {CPanelToolMenu::ID_PRINTIMAGE, 18, 449, 38, 40, 30, LangKey{"ToolTip", "PRINTIMAGE"}, 57607},
    {CPanelToolMenu::ID_BACKUP, 19, 491, 38, 40, 30, LangKey{"ToolTip", "BACKUP"}, 165},
    {CPanelToolMenu::ID_BACKUPVIEW, 20, 531, 38, 40, 30, LangKey{"ToolTip", "BACKUPVIEW"}, 166},
    {CPanelToolMenu::ID_VIEWERSETTING, 51, 573, 38, 40, 30, LangKey{"ToolTip", "VIEWERSETTING"}, 0},
    {CPanelToolMenu::ID_ABOUT, 22, 613, 38, 40, 30, LangKey{"ToolTip", "ABOUT"}, 0},
    // The driving analysis, under the analysis window's own caption.
    {CPanelToolMenu::ID_DRIVELOG, 21, 653, 38, 40, 30, LangKey{"ToolTip", "DRIVELOG"}, 180},
    {CPanelToolMenu::ID_DEFAULTFRAME, 40, 70, 7, 15, 15, LangKey{"ToolTip", "DEFAULTFRAME"}, 0},
    {CPanelToolMenu::ID_MINIMIZE, 2, 54, 7, 15, 15, LangKey{"ToolTip", "MINIMIZE"}, 0},
    {CPanelToolMenu::ID_MAXIMIZE, 3, 38, 7, 15, 15, LangKey{"ToolTip", "Maximize"}, 0},
    {CPanelToolMenu::ID_RESTORE, 4, 38, 7, 15, 15, LangKey{"ToolTip", "Restore"}, 0},
    {CPanelToolMenu::ID_EXIT, 5, 22, 7, 15, 15, LangKey{"ToolTip", "Exit"}, 0},
};

// Enabled only while a card, a folder or files are loaded.
constexpr int kDataButtons[] = {CPanelToolMenu::ID_BACKUP,     CPanelToolMenu::ID_SAVEJPG,
                                CPanelToolMenu::ID_SAVEAVI,    CPanelToolMenu::ID_PRINTIMAGE,
                                CPanelToolMenu::ID_CLOSEDATA,  CPanelToolMenu::ID_PRIVACYSET,
                                CPanelToolMenu::ID_EVENTSEARCH, CPanelToolMenu::ID_FILELIST};

} // namespace

CPanelToolMenu::CPanelToolMenu(QWidget* parent, const CSkinFile* skin, const QFont& tipFont, CInfoSetting& settings,
                               HWND frame, Host host)
    : QWidget(parent), CMessageWindow(this), m_settings(settings), m_frame(frame), m_host(std::move(host))
{
    // The object name is the one the placeholder for this place carries too.
    setObjectName(QStringLiteral("PanelTool"));
    // paintEvent fills the whole rectangle itself, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (skin) {
        skin->LoadBitmap(kImageBar, m_barBack);
        skin->LoadBitmap(kImageStrip, m_stripBack);
        skin->LoadBitmap(kImagePicture, m_stripPicture);
    }
    for (int i = 0; i < kButtonCount; ++i) {
        const ButtonRow& row = kButtons[i];
        auto* button = new CQVButton(this);
        button->SetControlId(row.id);
        // Rows from kToolCount (17) onward are the five window buttons.
        const bool windowButton = i >= kToolCount;
        const int x = windowButton ? 0 : row.x;
        const int y = windowButton ? 9 : row.y;  // window buttons move to their place on layout
        if (!skin) {
            button->setGeometry(x, y, row.w, row.h);
        } else if (!CreateButton(*skin, row.image, *button, row.id, x, y, row.w, row.h, this)) {
            // The skin has told about the missing image; the strip goes on without the button.
            delete button;
            // The slot in m_buttons stays null, and Button, Enable, OnReloadText and
            // PlaceWindowButtons all skip it.
            continue;
        }
        button->setVisible(true);
        button->setToolTip(GetLangString(row.tip));
        connect(button, &QAbstractButton::clicked, this, [this, id = row.id] { OnClicked(id); });
        // Slots follow the table's order, so index i here matches kButtons[i] in Button and
        // PlaceWindowButtons.
        m_buttons[size_t(i)] = button;
    }
    QToolTip::setFont(tipFont);

    // Start-up states: the data buttons and the analysis button stay off until a source mode of 2
    // arrives.
    for (int id : kDataButtons)
        Enable(id, false);
    Enable(ID_DRIVELOG, false);
    ShowMaximised(false);
    // The default-layout button works only when the settings' layoutType is 1.
    Enable(ID_DEFAULTFRAME, m_settings.layoutType == 1);
    // Moves the window buttons from their start place (x 0, y 9) to the right edge for the current
    // width.
    PlaceWindowButtons();
}

CPanelToolMenu::~CPanelToolMenu()
{
    // Detaches the message window first, while the members OnMessage uses still exist.
    DetachMessages();
}

CQVButton* CPanelToolMenu::Button(int id) const
{
    // A linear search of the 22 rows; the first row with the id decides.
    for (int i = 0; i < kButtonCount; ++i)
        if (kButtons[i].id == id)
            return m_buttons[size_t(i)];
    return nullptr;
}

void CPanelToolMenu::ShowMaximised(bool maximised)
{
    // Maximise and restore share the same place (x 38 from the right), so exactly one of them is
    // visible at a time.
    if (CQVButton* b = Button(ID_MAXIMIZE))
        b->setVisible(!maximised);
    if (CQVButton* b = Button(ID_RESTORE))
        b->setVisible(maximised);
}

void CPanelToolMenu::Enable(int id, bool on)
{
    if (CQVButton* b = Button(id))
        b->setEnabled(on);
}

LRESULT CPanelToolMenu::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_USER_SOURCE_MODE:
        // Mode 2 means a source is loaded; any other value disables the data buttons.
        OnSourceMode(int(wParam));
        return 0;
    case WM_USER_RELOAD_TEXT:
        OnReloadText();
        return 0;
    default:
        return 0;
    }
}

void CPanelToolMenu::OnSourceMode(int mode)
{
    const bool loaded = mode == 2;
    for (int id : kDataButtons)
        Enable(id, loaded);
    // With no root the analysis command would only hide the side windows.
    Enable(ID_DRIVELOG, loaded && m_host.hasRoot && m_host.hasRoot());
    // The map and G-sensor buttons are enabled from the start and stay so.
    Enable(ID_VIEWINFORMATION, true);
    // Their start-up state is never changed, so forcing them on here keeps them enabled after
    // every change of mode.
    Enable(ID_MAPWINDOW, true);
    // The search range is set up only when a source has been loaded, never when one is closed.
    if (loaded && m_host.initSearchRange)
        m_host.initSearchRange();
}

void CPanelToolMenu::OnReloadText()
{
    // Only the tool buttons get new tips; the window buttons keep the tips they were given at
    // start-up.
    for (int i = 0; i < kToolCount; ++i)
        if (m_buttons[size_t(i)])
            m_buttons[size_t(i)]->setToolTip(GetLangString(kButtons[i].tip));
}

void CPanelToolMenu::OnClicked(int id)
{
    for (const ButtonRow& row : kButtons) {
        // Rows with command 0 fall through to the switch below.
        if (row.id != id || row.command == 0)
            continue;
        // Close-data runs before anything else the user does next.
        if (row.command == 175)
            SendMessage(m_frame, WM_COMMAND, WPARAM(row.command), 0);
        else
            PostMessage(m_frame, WM_COMMAND, WPARAM(row.command), 0);
        // The table has one row per id, so the first match settles the click.
        return;
    }
    // Reached for command-0 buttons: the file list, viewer settings, About and the five window
    // buttons.
    switch (id) {
    case ID_FILELIST:
        if (m_host.showRecordingList)
            m_host.showRecordingList();
        break;
    case ID_VIEWERSETTING:
        PostMessage(m_frame, WM_USER_VIEWER_SETTING, 0, 0);
        break;
    case ID_ABOUT: OnAbout(); break;
    case ID_DEFAULTFRAME: OnDefaultFrame(); break;
    case ID_MINIMIZE: OnMinimize(); break;
    case ID_MAXIMIZE: OnMaximize(); break;
    case ID_RESTORE: OnRestore(); break;
    case ID_EXIT: OnExit(); break;
    default: break;
    }
}

void CPanelToolMenu::OnMinimize()
{
    // The window rectangle is saved through the settings before the window state changes; restore
    // and default layout do not save it.
    m_settings.SaveWindowRect();
    window()->showMinimized();
}

void CPanelToolMenu::OnMaximize()
{
    m_settings.SaveWindowRect();
    window()->showMaximized();
    // Swaps the visible button to restore; OnRestore swaps it back.
    ShowMaximised(true);
}

void CPanelToolMenu::OnRestore()
{
    window()->showNormal();
    ShowMaximised(false);
}

void CPanelToolMenu::OnDefaultFrame()
{
    // Returns to a normal window first so the default layout is applied to a window that is not
    // maximised.
    OnRestore();
    if (m_host.defaultLayout)
        m_host.defaultLayout();
}

void CPanelToolMenu::OnExit()
{
    // The progress window has no thread of its own to end first.
    SendMessage(m_frame, WM_COMMAND, 175, 0);
    // SendMessage returns only after the frame has handled command 175, the close-data command of
    // the table, so the close that is posted next is handled later.
    PostMessage(m_frame, WM_CLOSE, 0, 0);
}

void CPanelToolMenu::OnAbout()
{
    if (m_host.about)
        m_host.about();
}

void CPanelToolMenu::PlaceWindowButtons()
{
    // Example: at a width of 800 the exit button lands at x 778, restore and maximise at 762,
    // minimise at 746 and default layout at 730.
    const int right = width();
    for (int i = kToolCount; i < kButtonCount; ++i) {
        const ButtonRow& row = kButtons[i];
        if (m_buttons[size_t(i)])
            m_buttons[size_t(i)]->setGeometry(right - row.x, row.y, row.w, row.h);
    }
}

void CPanelToolMenu::resizeEvent(QResizeEvent*)
{
    PlaceWindowButtons();
}

void CPanelToolMenu::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // The black fill shows wherever the skin images leave gaps, for example when no skin was
    // given.
    p.fillRect(rect(), Qt::black);
    DrawStretchBitmap(&m_stripBack.bitmap, m_stripBack.height, m_stripBack.width, &p, 0, 0, width(), height(), 0);
    if (!m_stripPicture.bitmap.isNull())
        p.drawImage(1, 2, m_stripPicture.bitmap);
    // The bar is drawn at y 38, behind the tool buttons' row.
    if (!m_barBack.bitmap.isNull())
        p.drawImage(0, 38, m_barBack.bitmap);
}
