/*
 * Builds the viewer settings dialog from labelled combo boxes, check boxes and a digits-only line
 * edit, each found again by an object name that is its numeric control id. Tables of captions and
 * list items drive the filling: fixed lists keep their texts, while captions and the language
 * lists are looked up again whenever the language changes. Fill runs on the first showing and
 * selects each stored value by list index or by item data. accept reads every control back,
 * keeping the stored value where a list has no selection, calls the host's callbacks and saves. A
 * language choice is saved and applied at once, apart from OK.
 */
#include "CDlgViewerSetting.h"

#include "CDlgSetPassword.h"
#include "common/CDlgPassword.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

using Id = CDlgViewerSetting::ControlId;

// An item of a list: its text (looked up when it has a section) and its item data.
struct Item {
    // With a null section this key is the text itself, shown unchanged in every language.
    LangKey text;
    int data;
};

// Looks the text up in the language table when the key has a section; otherwise the key is shown
// as written, e.g. "24HR" or "+-2G".
QString ItemText(const Item& item)
{
    return item.text.section ? GetLangString(item.text) : QString::fromLatin1(item.text.key);
}

// A key without a section, so ItemText shows the text as it stands and a language change leaves it
// alone.
LangKey Fixed(const char* text)
{
    return LangKey{nullptr, text};
}

// Captions of the controls, all set again on a language change.
const struct {
    // SetCaption chooses the label text, group title or button text by the control's type.
    int id;
    LangKey text;
} kCaptions[] = {
    {Id::ID_OK, LangKey{"GUI", "OK"}},
    {Id::ID_CANCEL, LangKey{"GUI", "CANCEL"}},
    {Id::ID_LANGUAGE_LABEL, LangKey{"GUI", "LANGUAGE"}},
    {Id::ID_PASSWORD_LABEL, LangKey{"GUI", "PASSWORD"}},
    {Id::ID_PASSWORD_GROUP, LangKey{"GUI", "VIEWERPASSWORD"}},
    {Id::ID_DATE_LABEL, LangKey{"GUI", "DATEFORMAT"}},
    {Id::ID_TIME_LABEL, LangKey{"GUI", "TIMEFORMAT"}},
    {Id::ID_DEINTERLACE_LABEL, LangKey{"GUI", "DEINTERLACE"}},
    {Id::ID_GROUP, LangKey{"GUI", "VIEWERSETTING"}},
    {Id::ID_AUDIOGAIN_LABEL, LangKey{"GUI", "AUDIOGAIN"}},
    {Id::ID_MAXSPEED_LABEL, LangKey{"GUI", "MAXSPEED"}},
    {Id::ID_MAXG_LABEL, LangKey{"GUI", "MAXGSENSOR"}},
    {Id::ID_MAXRPM_LABEL, LangKey{"GUI", "MAXRPM"}},
    {Id::ID_SOFTEN, LangKey{"GUI", "SOFTEN"}},
    {Id::ID_MAXGROUP, LangKey{"GUI", "MAXVALUESETTING"}},
    {Id::ID_UNIT_LABEL, LangKey{"GUI", "SPEEDFORMAT"}},
    {Id::ID_SPEEDSOURCE_LABEL, LangKey{"GUI", "SPEEDDISPLAY"}},
    {Id::ID_DISPLAYTIME_LABEL, LangKey{"GUI", "DISPLAYTIMESET"}},
    {Id::ID_SAVELAYOUT, LangKey{"GUI", "SAVELAYOUT"}},
    {Id::ID_INTERLOCK, LangKey{"GUI", "LAYOUTINTERLOCK"}},
    {Id::ID_SMART_LABEL, LangKey{"GUI", "SMARTCALIBRATION"}},
};

// The item order fixes the index that SelectIndex and ReadIndex store for the lists kept by index
// rather than by item data.
struct ItemList {
    int id;
    std::vector<Item> items;
};

// The item data are language numbers. OfferedLanguageList keeps only those whose file is present,
// in this order.
const ItemList kLanguageList{Id::ID_LANGUAGE, {{LangKey{"GUI", "ENGLISH"}, 0}, {LangKey{"GUI", "KOREAN"}, 1}}};
// Filled once in Fill. For ID_MAXG the index plus one equals the data (index 2 is "+-3G", data 3),
// which Fill and accept rely on. Audio gain is matched by data: 25 is "2.5X", and accept turns it
// into a multiplier of 2.5.
const ItemList kFixedLists[] = {
    {Id::ID_TIME, {{Fixed("24HR"), 0}, {Fixed("AM/PM"), 1}}},
    {Id::ID_UNIT, {{LangKey{"GUI", "KMPH"}, 0}, {LangKey{"GUI", "MPH"}, 1}}},
    {Id::ID_SPEEDSOURCE, {{Fixed("Pulse"), 0}, {Fixed("GPS"), 1}}},
    {Id::ID_MAXG, {{Fixed("+-1G"), 1}, {Fixed("+-2G"), 2}, {Fixed("+-3G"), 3}, {Fixed("+-4G"), 4}}},
    {Id::ID_MAXRPM, {{Fixed("1000"), 1000}, {Fixed("2000"), 2000}, {Fixed("3000"), 3000}, {Fixed("4000"), 4000}}},
    {Id::ID_AUDIOGAIN,
     {{Fixed("4.0X"), 40}, {Fixed("3.5X"), 35}, {Fixed("3.0X"), 30}, {Fixed("2.5X"), 25}, {Fixed("2.0X"), 20},
      {Fixed("1.5X"), 15}, {Fixed("1.0X"), 10}, {Fixed("0.5X"), 5}}},
    {Id::ID_SMART, {{Fixed("OFF"), 0}, {Fixed("ON"), 1}}},
};
// Filled again in the new language.
const ItemList kLanguageLists[] = {
    {Id::ID_DATE, {{LangKey{"GUI", "YYYY/MM/DD"}, 0}, {LangKey{"GUI", "MM/DD/YYYY"}, 1}, {LangKey{"GUI", "DD/MM/YYYY"}, 2}}},
    {Id::ID_LAYOUT, {{LangKey{"GUI", "LASTLAYOUT"}, 0}, {LangKey{"GUI", "DEFAULTLAYOUT"}, 1}}},
    {Id::ID_DEINTERLACE,
     {{LangKey{"GUI", "DEINTERLACENO"}, 0},
      {LangKey{"GUI", "DEINTERLACEDROP"}, 1},
      {LangKey{"GUI", "DEINTERLACEBLEND"}, 2},
      {LangKey{"GUI", "DEINTERLACEAREAINTERPOL"}, 3},
      {LangKey{"GUI", "DEINTERLACEAUTO"}, 99}}},
    {Id::ID_DISPLAYTIME, {{LangKey{"GUI", "FROMCAM"}, 0}, {LangKey{"GUI", "FROMPC"}, 1}}},
};

// The deinterlace value stored for the last item ("auto"), in place of its index 4. The other
// items are stored as their index.
constexpr int kDeinterlaceLast = 99;

// Clearing first keeps a refill from doubling the items. It also drops the selection, so callers
// select again afterwards.
void FillList(QComboBox* box, const ItemList& list)
{
    box->clear();
    for (const Item& item : list.items)
        box->addItem(ItemText(item), item.data);
}

// Only the languages whose file is there: another choice would change nothing.
ItemList OfferedLanguageList(const QString& programFolder)
{
    // Filtering keeps kLanguageList's order, so the combo box never offers a language without a
    // file.
    const QList<int> offered = OfferedLanguages(programFolder, LangTable::Roadlens);
    ItemList list{kLanguageList.id, {}};
    for (const Item& item : kLanguageList.items)
        if (offered.contains(item.data))
            list.items.push_back(item);
    return list;
}

// A stored value that matches no item leaves the list without a selection.
void SelectIndex(QComboBox* box, int index)
{
    // E.g. a stored date format of 5 with three items selects nothing (-1). A negative value does
    // the same.
    box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1);
}

void SelectData(QComboBox* box, int data)
{
    // findData gives -1 when no item carries the value (e.g. a stored maximum RPM of 2500), so the
    // list shows no selection.
    box->setCurrentIndex(box->findData(data));
}

// Without a selection the stored value stays.
int ReadIndex(const QComboBox* box, int stored)
{
    return box->currentIndex() < 0 ? stored : box->currentIndex();
}

int ReadData(const QComboBox* box, int stored)
{
    // Used for the lists whose stored value is the item data, not the position.
    return box->currentIndex() < 0 ? stored : box->currentData().toInt();
}

void SelectDeinterlace(QComboBox* box, int stored)
{
    // A stored 99 with five items selects index 4. Stored 0 to 3 select their own index, and
    // anything else selects nothing.
    SelectIndex(box, stored == kDeinterlaceLast ? box->count() - 1 : stored);
}

int ReadDeinterlace(const QComboBox* box, int stored)
{
    const int index = box->currentIndex();
    if (index < 0)
        return stored;
    // With five items, index 4 reads back as 99 and indexes 0 to 3 as themselves. This is the
    // inverse of SelectDeinterlace.
    return index == box->count() - 1 ? kDeinterlaceLast : index;
}

void SetCaption(QWidget* control, const QString& text)
{
    // QCheckBox and QPushButton both take the button branch. A combo box or a null control is left
    // as it is.
    if (auto* label = qobject_cast<QLabel*>(control))
        label->setText(text);
    else if (auto* group = qobject_cast<QGroupBox*>(control))
        group->setTitle(text);
    else if (auto* button = qobject_cast<QAbstractButton*>(control))
        button->setText(text);
}

template <typename T>
T* Make(QWidget* parent, int id)
{
    // The object name is the decimal id, which List and Control later match with findChild.
    T* control = new T(parent);
    control->setObjectName(QString::number(id));
    return control;
}

} // namespace

CDlgViewerSetting::CDlgViewerSetting(CInfoSetting& settings, Host host, QWidget* parent)
    : CViewerDialog(parent), m_settings(settings), m_host(std::move(host))
{
    setObjectName(QStringLiteral("CDlgViewerSetting"));
    setMinimumWidth(480);
    auto* outer = new QVBoxLayout(this);

    // Puts a label and its field on the grid's next row, in columns 0 and 1.
    auto row = [](QGridLayout* grid, QWidget* label, QWidget* field) {
        const int r = grid->rowCount();
        grid->addWidget(label, r, 0);
        grid->addWidget(field, r, 1);
    };
    auto* group = Make<QGroupBox>(this, ID_GROUP);
    auto* options = new QGridLayout(group);
    const std::pair<int, int> listRows[] = {
        {ID_LANGUAGE_LABEL, ID_LANGUAGE}, {ID_DATE_LABEL, ID_DATE},       {ID_TIME_LABEL, ID_TIME},
        {ID_UNIT_LABEL, ID_UNIT},         {ID_SPEEDSOURCE_LABEL, ID_SPEEDSOURCE}, {ID_AUDIOGAIN_LABEL, ID_AUDIOGAIN},
        {ID_DEINTERLACE_LABEL, ID_DEINTERLACE}, {ID_DISPLAYTIME_LABEL, ID_DISPLAYTIME}, {ID_SMART_LABEL, ID_SMART},
    };
    for (const auto& [label, list] : listRows)
        row(options, Make<QLabel>(group, label), Make<QComboBox>(group, list));
    // The layout list stands in the label column, with its save button beside it.
    row(options, Make<QComboBox>(group, ID_LAYOUT), Make<QPushButton>(group, ID_SAVELAYOUT));
    // The two check boxes span both columns, each on its own row.
    options->addWidget(Make<QCheckBox>(group, ID_INTERLOCK), options->rowCount(), 0, 1, 2);
    options->addWidget(Make<QCheckBox>(group, ID_SOFTEN), options->rowCount(), 0, 1, 2);
    outer->addWidget(group);

    auto* password = Make<QGroupBox>(this, ID_PASSWORD_GROUP);
    auto* passwordRow = new QGridLayout(password);
    row(passwordRow, Make<QLabel>(password, ID_PASSWORD_LABEL), Make<QPushButton>(password, ID_PASSWORD));
    outer->addWidget(password);

    auto* maxima = Make<QGroupBox>(this, ID_MAXGROUP);
    auto* maxGrid = new QGridLayout(maxima);
    auto* maxSpeed = Make<QLineEdit>(maxima, ID_MAXSPEED);
    // Only digits can be typed, but empty text still passes the validator. accept refuses an empty
    // or zero value.
    maxSpeed->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), maxSpeed));
    row(maxGrid, Make<QLabel>(maxima, ID_MAXSPEED_LABEL), maxSpeed);
    row(maxGrid, Make<QLabel>(maxima, ID_MAXG_LABEL), Make<QComboBox>(maxima, ID_MAXG));
    row(maxGrid, Make<QLabel>(maxima, ID_MAXRPM_LABEL), Make<QComboBox>(maxima, ID_MAXRPM));
    outer->addWidget(maxima);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* ok = Make<QPushButton>(this, ID_OK);
    auto* cancel = Make<QPushButton>(this, ID_CANCEL);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    outer->addLayout(buttons);
    NoDefaultButtons();

    // Hidden controls are filled and read back, so their values pass through.
    Control(ID_AUDIOGAIN_LABEL)->hide();
    Control(ID_AUDIOGAIN)->hide();
    Control(ID_INTERLOCK)->hide();
    Control(ID_SOFTEN)->hide();

    connect(ok, &QPushButton::clicked, this, &CDlgViewerSetting::accept);
    connect(cancel, &QPushButton::clicked, this, &CDlgViewerSetting::reject);
    // activated fires only on a user's choice, not on setCurrentIndex. Fill and ApplyLanguage can
    // therefore select items without starting a language change or a layout update.
    connect(List(ID_LANGUAGE), &QComboBox::activated, this, &CDlgViewerSetting::OnLanguageChange);
    connect(List(ID_LAYOUT), &QComboBox::activated, this, &CDlgViewerSetting::OnLayoutTypeChange);
    connect(qobject_cast<QPushButton*>(Control(ID_PASSWORD)), &QPushButton::clicked, this,
            &CDlgViewerSetting::OnChangePassword);
    connect(qobject_cast<QPushButton*>(Control(ID_SAVELAYOUT)), &QPushButton::clicked, this,
            &CDlgViewerSetting::OnSaveLayout);
}

// Gives null when no combo box has that id. Callers use the result unchecked, so only ids of lists
// built in the constructor may be passed.
QComboBox* CDlgViewerSetting::List(int id) const
{
    return findChild<QComboBox*>(QString::number(id));
}

QWidget* CDlgViewerSetting::Control(int id) const
{
    return findChild<QWidget*>(QString::number(id));
}

void CDlgViewerSetting::showEvent(QShowEvent* event)
{
    CViewerDialog::showEvent(event);
    // Only the first showing fills, so a later showing keeps what the controls hold.
    if (!m_filled) {
        Fill();
        m_filled = true;
        // The captions arrive with the fill: room for them.
        adjustSize();
    }
}

void CDlgViewerSetting::SetCaptions()
{
    // The title comes from the ToolTip section, not from GUI like the control captions.
    setWindowTitle(GetLangString("ToolTip", "VIEWERSETTING", "VIEWERSETTING"));
    for (const auto& caption : kCaptions)
        SetCaption(Control(caption.id), GetLangString(caption.text));
}

void CDlgViewerSetting::FillLanguageLists()
{
    for (const ItemList& list : kLanguageLists)
        FillList(List(list.id), list);
}

void CDlgViewerSetting::Fill()
{
    const CInfoSetting& s = m_settings;
    SetCaptions();
    // The language list must be filled before SelectData below can find the language in effect.
    FillList(List(ID_LANGUAGE), OfferedLanguageList(s.programFolder));
    for (const auto& list : kFixedLists)
        FillList(List(list.id), list);
    FillLanguageLists();

    // The language in effect: a stored one whose file is gone reads English.
    SelectData(List(ID_LANGUAGE), LanguageInEffect(s.programFolder, s.language, LangTable::Roadlens));
    SelectIndex(List(ID_DATE), s.dateFormat);
    SelectIndex(List(ID_TIME), s.timeFormat);
    SelectIndex(List(ID_UNIT), s.useMile);
    SelectIndex(List(ID_SPEEDSOURCE), s.speedDisplay);
    // The stored G maximum is 1 to 4, and index = value - 1, e.g. 3 selects "+-3G".
    SelectIndex(List(ID_MAXG), s.graphMaxG - 1);
    SelectData(List(ID_MAXRPM), s.graphMaxRpm);
    SelectData(List(ID_AUDIOGAIN), s.audioGain);
    SelectDeinterlace(List(ID_DEINTERLACE), s.deinterlace);
    SelectIndex(List(ID_SMART), s.smartCalibration);
    SelectIndex(List(ID_DISPLAYTIME), s.displayTime);
    SelectIndex(List(ID_LAYOUT), s.layoutType);
    qobject_cast<QLineEdit*>(Control(ID_MAXSPEED))->setText(QString::number(s.graphMaxSpeed));
    qobject_cast<QCheckBox*>(Control(ID_INTERLOCK))->setChecked(s.layoutInterlock != 0);
    qobject_cast<QCheckBox*>(Control(ID_SOFTEN))->setChecked(s.imagesOften != 0);

    LabelPasswordButton();
    // Saving a layout only makes sense with the default-layout mode (index 1). OnLayoutTypeChange
    // keeps this in step later.
    Control(ID_SAVELAYOUT)->setEnabled(s.layoutType == 1);
    // The smart calibration row is shown only for vendor number 11. It is still filled and read
    // back when hidden.
    const bool smart = s.vendorNumber == 11;
    Control(ID_SMART_LABEL)->setVisible(smart);
    Control(ID_SMART)->setVisible(smart);
}

void CDlgViewerSetting::LabelPasswordButton()
{
    // The caption depends on whether a viewer password is already set. It is called again after
    // the password dialog and after a language change.
    SetCaption(Control(ID_PASSWORD), m_settings.HasViewerPassword()
                                         ? GetLangString("GUI", "CHANGEPASSWORD", "CHANGEPASSWORD")
                                         : GetLangString("GUI", "SETPASSWORD", "SETPASSWORD"));
}

void CDlgViewerSetting::accept()
{
    auto* maxSpeedEdit = qobject_cast<QLineEdit*>(Control(ID_MAXSPEED));
    // The check runs before any host call or stored value, so a refusal leaves the settings
    // untouched and the dialog open.
    const int maxSpeed = CDlgPassword::ReadNumber(maxSpeedEdit->text());
    if (maxSpeed <= 0) {
        maxSpeedEdit->setFocus();
        ShowMessage(GetLangString("Message", "INVALIDVALUE", "INVALIDVALUE"));
        return;
    }

    CInfoSetting& s = m_settings;
    // The lists' texts under another time shown come from every recording's header: those are
    // read first, and a reading cancelled changes nothing.
    if (m_host.readListLines
        && !m_host.readListLines(ReadData(List(ID_DISPLAYTIME), s.displayTime), ReadIndex(List(ID_DATE), s.dateFormat)))
        return;
    s.useMile = ReadIndex(List(ID_UNIT), s.useMile);
    s.speedDisplay = ReadIndex(List(ID_SPEEDSOURCE), s.speedDisplay);
    s.dateFormat = ReadIndex(List(ID_DATE), s.dateFormat);
    s.audioGain = ReadData(List(ID_AUDIOGAIN), s.audioGain);
    s.timeFormat = ReadIndex(List(ID_TIME), s.timeFormat);
    s.graphMaxSpeed = maxSpeed;
    // The inverse of Fill's index = value - 1: index 1 stores 2. With no selection the old maximum
    // stays.
    s.graphMaxG = List(ID_MAXG)->currentIndex() < 0 ? s.graphMaxG : List(ID_MAXG)->currentIndex() + 1;
    s.graphMaxRpm = ReadData(List(ID_MAXRPM), s.graphMaxRpm);
    s.layoutType = ReadIndex(List(ID_LAYOUT), s.layoutType);
    s.imagesOften = qobject_cast<QCheckBox*>(Control(ID_SOFTEN))->isChecked() ? 1 : 0;
    s.deinterlace = ReadDeinterlace(List(ID_DEINTERLACE), s.deinterlace);

    // The gain is kept in tenths, e.g. 35 gives a multiplier of 3.5f.
    if (m_host.setAudioGain)
        m_host.setAudioGain(static_cast<float>(s.audioGain) * 0.1f);
    if (m_host.repaintGsensor)
        m_host.repaintGsensor();
    if (m_host.enableDefaultFrame)
        m_host.enableDefaultFrame(s.layoutType == 1);
    s.layoutInterlock = qobject_cast<QCheckBox*>(Control(ID_INTERLOCK))->isChecked() ? 1 : 0;

    // A recording loaded under the other time source or calibration closes before the change.
    for (auto [id, member] : {std::pair{ID_SMART, &CInfoSetting::smartCalibration},
                              std::pair{ID_DISPLAYTIME, &CInfoSetting::displayTime}}) {
        // E.g. a stored display time of 0 with 1 chosen calls closeData before storing 1. If both
        // values changed, closeData is called twice.
        const int chosen = ReadData(List(id), s.*member);
        if (chosen != s.*member && m_host.closeData)
            m_host.closeData();
        s.*member = chosen;
    }
    // Stopped, nothing else would show the new units and date forms before the next picture.
    if (m_host.redrawViews)
        m_host.redrawViews();
    // A failed save only shows a message. The dialog still closes, and the new values stay in the
    // settings object.
    Saved(s.SaveOptions());
    QDialog::accept();
}

void CDlgViewerSetting::Saved(bool ok)
{
    // The message's placeholder is filled with the user settings file.
    if (!ok)
        ShowMessage(GetLangString("Message", "SETTINGSNOTSAVED", "SETTINGSNOTSAVED").arg(m_settings.userFile));
}

void CDlgViewerSetting::OnLanguageChange()
{
    const int language = List(ID_LANGUAGE)->currentData().toInt();
    // With no selection, currentData is invalid and reads 0, so the index check is needed.
    // Choosing the language already in effect does nothing.
    if (List(ID_LANGUAGE)->currentIndex() < 0 || language == m_settings.language)
        return;
    ApplyLanguage(language);
    // Without the callback the list is empty. Receivers given as 0 are skipped.
    for (platform::HWND receiver : m_host.reloadTextReceivers ? m_host.reloadTextReceivers()
                                                              : std::vector<platform::HWND>())
        if (receiver)
            platform::SendMessage(receiver, platform::WM_USER_RELOAD_TEXT, 0, 0);
}

// Stores and saves the language at once, whether or not OK follows, then relabels and refills the
// language lists.
void CDlgViewerSetting::ApplyLanguage(int language)
{
    m_settings.language = language;
    m_settings.SelectLanguageFile(language);
    Saved(m_settings.SaveLanguage());
    // Kept before the refill because FillList clears the selection. The date, layout and
    // time-source lists are selected again from the stored settings instead, so unsaved choices in
    // those three go back.
    const int deinterlace = List(ID_DEINTERLACE)->currentIndex();
    SetCaptions();
    FillLanguageLists();
    SelectIndex(List(ID_DATE), m_settings.dateFormat);
    LabelPasswordButton();
    SelectIndex(List(ID_LAYOUT), m_settings.layoutType);
    SelectIndex(List(ID_DEINTERLACE), deinterlace);
    SelectIndex(List(ID_DISPLAYTIME), m_settings.displayTime);
    // Brings the save-layout button in line with the layout list as just selected again.
    OnLayoutTypeChange();
}

void CDlgViewerSetting::OnLayoutTypeChange()
{
    Control(ID_SAVELAYOUT)->setEnabled(List(ID_LAYOUT)->currentIndex() == 1);
}

void CDlgViewerSetting::OnChangePassword()
{
    // Virtual, so the modal password dialog can be replaced. The button is relabelled afterwards
    // because a password may now exist.
    RunSetPassword();
    LabelPasswordButton();
}

void CDlgViewerSetting::RunSetPassword()
{
    CDlgSetPassword dialog(m_settings, this);
    dialog.exec();
}

void CDlgViewerSetting::OnSaveLayout()
{
    // Without the host callback nothing is saved and no message is shown.
    if (m_host.currentLayout)
        Saved(m_settings.SaveDefaultLayout(m_host.currentLayout()));
}
