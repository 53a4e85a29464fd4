/*
 * Builds the event search panel in code and drives its searches. Every control is created through
 * one helper that names it by its numeric id and records it in m_controls, and the typed lookups
 * (CheckBox, Button, DateEdit, TimeEdit, GroupBox) read that map back. OnSearch turns the picked
 * range and the checked boxes into the request fields of a CDlgProgressSearchEvent and runs it
 * modally. The rows that reach AppendResultRow carry the recording index, time and file place in
 * hidden columns, which OnGotoVideo reads back to have the host play that moment. m_searching and
 * m_progress are set only for that modal run, so a clear asked for meanwhile cancels the search
 * and is carried out once DoModal returns.
 */
#include "CDlgSearchEvent.h"

#include "CDlgProgressSearchEvent.h"
#include "IEventSearchHost.h"
#include "SearchRange.h"
#include "common/core/Language.h"
#include "common/card/RecordingNames.h"
#include "common/core/TimeBase.h"
#include "platform/UserMessages.h"
#include "roadlens/media/lists/CRecordingLists.h"
#include "roadlens/store/CInfoFrameIdx.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <span>
#include <utility>
#include <vector>

using namespace platform;
using L = IRecordingLists;

namespace {

// The boxes of each group, under its switch.
constexpr int kEventBoxes[] = {CDlgSearchEvent::ID_TURN, CDlgSearchEvent::ID_ACCEL, CDlgSearchEvent::ID_BRAKE,
                               CDlgSearchEvent::ID_SHOCK, CDlgSearchEvent::ID_SPEEDOVER1, CDlgSearchEvent::ID_SPEEDOVER2};
// The record boxes feed eventMask2 in OnSearch, not eventMask, and are in one column under their
// switch.
constexpr int kRecordBoxes[] = {CDlgSearchEvent::ID_PANIC, CDlgSearchEvent::ID_PARKING, CDlgSearchEvent::ID_CONTDRV};
// The same ids as ID_ALARM1 onward in the header; OnSearch gives box k bit k of alarmMask, so this
// order decides which bit each box sets.
constexpr int kAlarmBoxes[] = {1128, 1129, 1130, 1131};
// As with the alarm boxes, box k sets bit k of signalMask, so the order here is the bit order.
constexpr int kSignalBoxes[] = {1148, 1149, 1150, 1151};

// A group box whose title its switch covers: seven spaces before the text leave it room.
constexpr const char* kSwitchRoom = "       ";

} // namespace

// SetCaptions and OnActivate dereference the lookups without a null check, so every control they
// name must go through make before the last three calls below.
CDlgSearchEvent::CDlgSearchEvent(IEventSearchHost& host, QWidget* parent)
    : QDialog(parent), CMessageWindow(this), m_host(host), m_search(host.IndexHost())
{
    setObjectName(QStringLiteral("CDlgSearchEvent"));
    // A control's object name is its id in decimal; an id used twice would leave only the later
    // widget in m_controls.
    auto make = [this](int id, QWidget* w) {
        w->setObjectName(QString::number(id));
        m_controls[id] = w;
        return w;
    };

    // Search range.
    auto* range = static_cast<QGroupBox*>(make(ID_RANGE_GROUP, new QGroupBox(this)));
    auto* rangeLayout = new QGridLayout(range);
    const QDateTime now = QDateTime::currentDateTime();
    // Row 0 is "from", starting at 00:00:00 today; row 1 is "to", ending at 23:59:59 today, so an
    // untouched range covers the current day.
    for (auto [row, dateId, timeId] : {std::tuple{0, ID_FROM_DATE, ID_FROM_TIME}, std::tuple{1, ID_TO_DATE, ID_TO_TIME}}) {
        auto* date = static_cast<QDateEdit*>(make(dateId, new QDateEdit(now.date(), range)));
        date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        date->setCalendarPopup(true);
        date->setMinimumDate(QDate(1970, 1, 2));
        auto* time = static_cast<QTimeEdit*>(make(timeId, new QTimeEdit(row == 0 ? QTime(0, 0, 0) : QTime(23, 59, 59), range)));
        time->setDisplayFormat(QStringLiteral("HH:mm:ss"));
        rangeLayout->addWidget(new QLabel(row == 0 ? QStringLiteral("\u25B6") : QStringLiteral("\u25C0"), range), row, 0);
        rangeLayout->addWidget(date, row, 1);
        rangeLayout->addWidget(time, row, 2);
    }

    // The condition groups: a group box with its switch over the title and its boxes in a grid.
    auto group = [&](int groupId, int switchId, std::span<const int> boxes, int columns,
                     void (CDlgSearchEvent::*toggle)()) {
        // Each group box with its condition boxes laid out in a grid and a switch box drawn over
        // its title.
        auto* box = static_cast<QGroupBox*>(make(groupId, new QGroupBox(this)));
        auto* grid = new QGridLayout(box);
        // The larger top margin keeps the first grid row clear of the switch, which sits at y 0
        // outside the layout.
        grid->setContentsMargins(8, 14, 8, 6);
        int i = 0;
        for (int id : boxes) {
            auto* check = static_cast<QCheckBox*>(make(id, new QCheckBox(box)));
            // Box i goes to row i / columns, column i % columns: with two columns the sixth event
            // box (i 5) lands at row 2, column 1.
            grid->addWidget(check, i / columns, i % columns);
            ++i;
        }
        // The switch is created after the boxes and raised, so it is drawn over the group title;
        // the title's leading spaces from kSwitchRoom leave its room.
        auto* sw = static_cast<QCheckBox*>(make(switchId, new QCheckBox(box)));
        sw->move(8, 0);
        sw->resize(sw->sizeHint());
        sw->raise();
        // clicked, not toggled: setChecked in ResetConditions emits no clicked, so resetting a
        // switch does not run its group toggle.
        connect(sw, &QCheckBox::clicked, this, toggle);
        return box;
    };
    // The four condition groups sit in a 2 by 2 grid inside the search type box.
    auto* type = static_cast<QGroupBox*>(make(ID_TYPE_GROUP, new QGroupBox(this)));
    auto* typeLayout = new QGridLayout(type);
    typeLayout->addWidget(group(ID_EVENT_GROUP, ID_EVENT_SWITCH, kEventBoxes,
                                2, &CDlgSearchEvent::OnToggleEventGroup),
                          0, 0);
    typeLayout->addWidget(group(ID_RECORD_GROUP, ID_RECORD_SWITCH, kRecordBoxes, 1,
                                &CDlgSearchEvent::OnToggleRecordGroup),
                          0, 1);
    typeLayout->addWidget(group(ID_ALARM_GROUP, ID_ALARM_SWITCH, kAlarmBoxes, 2,
                                &CDlgSearchEvent::OnToggleAlarmGroup),
                          1, 0);
    typeLayout->addWidget(group(ID_SIGNAL_GROUP, ID_SIGNAL_SWITCH, kSignalBoxes, 2,
                                &CDlgSearchEvent::OnToggleSignalGroup),
                          1, 1);

    m_results = static_cast<QTreeWidget*>(make(ID_RESULTS, new QTreeWidget(this)));
    m_results->setRootIsDecorated(false);
    m_results->setSelectionMode(QAbstractItemView::SingleSelection);
    m_results->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_results->setAllColumnsShowFocus(true);
    m_results->setUniformRowHeights(true);
    // A double-click goes through OnDblclkResultList, which acts on the selection rather than on
    // the item it is given.
    connect(m_results, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) { OnDblclkResultList(item); });

    // Stays hidden until ShowNotSearched has a line to show; plain text, so file and folder names
    // are not read as markup.
    m_notSearched = new QLabel(this);
    m_notSearched->setObjectName(QStringLiteral("notSearched"));
    m_notSearched->setTextFormat(Qt::PlainText);
    m_notSearched->setWordWrap(true);
    m_notSearched->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_notSearched, 1);
    buttons->addStretch();
    // Search, Go to Video and Close, each connected to its slot in this order, left to right after
    // the stretch.
    for (auto [id, slot] : {std::pair{ID_SEARCH, &CDlgSearchEvent::OnSearch}, std::pair{ID_GOTOVIDEO, &CDlgSearchEvent::OnGotoVideo},
                            std::pair{ID_CLOSE, &CDlgSearchEvent::OnCloseButton}}) {
        auto* b = static_cast<QPushButton*>(make(id, new QPushButton(this)));
        // With auto-default off, focusing a button does not make it the default, so Enter in a
        // picker does not press it.
        b->setAutoDefault(false);
        connect(b, &QPushButton::clicked, this, slot);
        buttons->addWidget(b);
    }

    auto* top = new QHBoxLayout;
    top->addWidget(range, 0, Qt::AlignTop);
    top->addWidget(type, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_results, 1);
    layout->addLayout(buttons);
    resize(820, 560);

    // Order matters: BuildColumns clears the list and sets headings, SetCaptions names the fixed
    // controls, OnActivate the alarm and signal boxes from the host.
    BuildColumns();
    SetCaptions();
    OnActivate();
}

CDlgSearchEvent::~CDlgSearchEvent()
{
    DetachMessages();
}

// Each lookup returns nullptr both for an id never passed to make and for a control of another
// type, since qobject_cast checks the widget's class.
QCheckBox* CDlgSearchEvent::CheckBox(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QCheckBox*>(it->second);
}

QPushButton* CDlgSearchEvent::Button(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QPushButton*>(it->second);
}

QDateEdit* CDlgSearchEvent::DateEdit(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QDateEdit*>(it->second);
}

QTimeEdit* CDlgSearchEvent::TimeEdit(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QTimeEdit*>(it->second);
}

QGroupBox* CDlgSearchEvent::GroupBox(int id) const
{
    auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : qobject_cast<QGroupBox*>(it->second);
}

// Also empties the result list, so calling it for a language reload drops the rows of the last
// search.
void CDlgSearchEvent::BuildColumns()
{
    m_results->clear();
    const QString event = GetLangString("GUI", "EVENT", "EVENT") + QStringLiteral(" & ") + GetLangString("GUI", "RECORD", "RECORD");
    const QStringList headings{GetLangString("GUI", "NO", "NO"),
                               GetLangString("GUI", "DATE/TIME", "DATE/TIME"),
                               event,
                               GetLangString("GUI", "ALARM", "ALARM"),
                               GetLangString("GUI", "SIGNAL", "SIGNAL"),
                               GetLangString("GUI", "RECMODE", "RECMODE"),
                               QStringLiteral("InfoMdx Index"),
                               QStringLiteral("Msec"),
                               QString()};
    // A width of 0 marks a column that is hidden below: COL_INDEX, COL_MSEC and COL_SPARE, which
    // hold what Go to Video reads back.
    static constexpr int kWidths[kColumns] = {50, 130, 160, 120, 120, 100, 0, 0, 0};
    m_results->setColumnCount(kColumns);
    m_results->setHeaderLabels(headings);
    // The time column fits its text in the font this desktop gives it.
    const int timeWidth = m_results->fontMetrics().horizontalAdvance(QStringLiteral("0000.00.00 00:00:00")) + 16;
    for (int c = 0; c < kColumns; ++c) {
        m_results->headerItem()->setTextAlignment(c, Qt::AlignCenter);
        m_results->setColumnWidth(c, c == COL_TIME ? std::max(kWidths[c], timeWidth) : kWidths[c]);
        // The recording index and time that Go to Video reads back are not shown.
        m_results->setColumnHidden(c, kWidths[c] == 0);
    }
}

// Only the fixed captions; the alarm and signal boxes are named from the host in OnActivate.
void CDlgSearchEvent::SetCaptions()
{
    setWindowTitle(GetLangString("ToolTip", "EVENTSEARCH", "EVENTSEARCH"));
    const QString room = QLatin1String(kSwitchRoom);
    GroupBox(ID_RANGE_GROUP)->setTitle(GetLangString("GUI", "SEARCHRANGE", "SEARCHRANGE"));
    // The condition group titles get the spaces of kSwitchRoom in front, so their text starts past
    // the switch drawn over them.
    GroupBox(ID_EVENT_GROUP)->setTitle(room + GetLangString("GUI", "EVENT", "EVENT"));
    GroupBox(ID_RECORD_GROUP)->setTitle(room + GetLangString("GUI", "RECORD", "RECORD"));
    GroupBox(ID_ALARM_GROUP)->setTitle(room + GetLangString("GUI", "ALARM", "ALARM"));
    GroupBox(ID_SIGNAL_GROUP)->setTitle(room + GetLangString("GUI", "SIGNAL", "SIGNAL"));
    GroupBox(ID_TYPE_GROUP)->setTitle(GetLangString("GUI", "SEARCHTYPE", "SEARCHTYPE"));
    CheckBox(ID_TURN)->setText(GetLangString("GUI", "TURN", "TURN"));
    CheckBox(ID_ACCEL)->setText(GetLangString("GUI", "ACCEL", "ACCEL"));
    CheckBox(ID_BRAKE)->setText(GetLangString("GUI", "BRAKE", "BRAKE"));
    CheckBox(ID_SHOCK)->setText(GetLangString("GUI", "SHOCK", "SHOCK"));
    const QString speedover = GetLangString("GUI", "SPEEDOVER", "SPEEDOVER");
    // Both speed boxes share one language string and differ by the suffix.
    CheckBox(ID_SPEEDOVER1)->setText(speedover + QStringLiteral(" 1"));
    CheckBox(ID_SPEEDOVER2)->setText(speedover + QStringLiteral(" 2"));
    CheckBox(ID_PANIC)->setText(GetLangString("GUI", "SWITCH", "SWITCH"));
    CheckBox(ID_PARKING)->setText(GetLangString("GUI", "PARKMODE", "PARKMODE"));
    CheckBox(ID_CONTDRV)->setText(GetLangString("GUI", "CONTDRV", "CONTDRV"));
    Button(ID_SEARCH)->setText(GetLangString("GUI", "SEARCH", "SEARCH"));
    Button(ID_GOTOVIDEO)->setText(GetLangString("GUI", "GOTOVIDEO", "GOTOVIDEO"));
    Button(ID_CLOSE)->setText(GetLangString("GUI", "CLOSE", "CLOSE"));
}

// Called at construction, on show, on each window activation and on a text reload, so the alarm
// and signal boxes pick up the titles of whatever card the host holds now; title k goes to box k.
void CDlgSearchEvent::OnActivate()
{
    // The captions follow the card loaded last.
    const std::array<QString, 4> alarms = m_host.AlarmTitles();
    const std::array<QString, 4> signalTitles = m_host.SignalTitles();
    for (size_t k = 0; k < 4; ++k) {
        CheckBox(kAlarmBoxes[k])->setText(alarms[k]);
        CheckBox(kSignalBoxes[k])->setText(signalTitles[k]);
    }
}

// The base class handles the event first; the captions are then refreshed on activation and the
// base result is returned unchanged.
bool CDlgSearchEvent::event(QEvent* e)
{
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        OnActivate();
    return handled;
}

void CDlgSearchEvent::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    OnActivate();
}

// BuildColumns empties the result list; the label under it is rebuilt in the new language only if
// it was showing.
void CDlgSearchEvent::OnReloadText()
{
    BuildColumns();
    SetCaptions();
    OnActivate();
    if (m_notSearched->isVisible())
        ShowNotSearched();
}

// A cancelled search shows only the cancel line. Otherwise, with five skipped paths, the first
// three file names are joined, SEARCHSKIPPEDMORE adds the count 2, and SEARCHSKIPPED puts 5 before
// that text.
void CDlgSearchEvent::ShowNotSearched()
{
    if (m_cancelled) {
        m_notSearched->setText(GetLangString("Message", "SEARCHCANCELLED", "SEARCHCANCELLED"));
        m_notSearched->show();
        return;
    }
    // Named by their files, the first few only: a damaged card may hold hundreds.
    constexpr qsizetype kNamed = 3;
    const QStringList& paths = m_search.NotSearched();
    QStringList names;
    // mid gives at most kNamed paths, fewer when fewer were skipped; QFileInfo keeps only the file
    // name of each.
    for (const QString& path : paths.mid(0, kNamed))
        names << QFileInfo(path).fileName();
    QString named = names.join(QStringLiteral(", "));
    if (paths.size() > kNamed)
        named = GetLangString("Message", "SEARCHSKIPPEDMORE", "SEARCHSKIPPEDMORE")
                    .arg(named, QString::number(paths.size() - kNamed));
    QStringList lines;
    if (!paths.isEmpty())
        lines << GetLangString("Message", "SEARCHSKIPPED", "SEARCHSKIPPED").arg(QString::number(paths.size()), named);
    if (!m_unreadFolders.empty())
        lines << GetLangString("Message", "SEARCHFOLDERSUNREAD", "SEARCHFOLDERSUNREAD")
                     .arg(UnreadFolderLines(m_unreadFolders, int(kNamed)).join(QStringLiteral("; ")));
    // With no skipped recordings and no unread folders the label is empty and hidden.
    m_notSearched->setText(lines.join(QLatin1Char('\n')));
    m_notSearched->setVisible(!lines.isEmpty());
}

// Only the text reload message is handled; any other message is ignored and 0 is returned.
LRESULT CDlgSearchEvent::OnMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_USER_RELOAD_TEXT)
        OnReloadText();
    return 0;
}

// An unknown id counts as unchecked.
bool CDlgSearchEvent::Checked(int id) const
{
    const QCheckBox* box = CheckBox(id);
    return box && box->isChecked();
}

// Seconds are the finest unit kept; milliseconds stay 0 from the zeroed struct.
SYSTEMTIME CDlgSearchEvent::PickedTime(int dateId, int timeId) const
{
    const QDate d = DateEdit(dateId)->date();
    const QTime t = TimeEdit(timeId)->time();
    SYSTEMTIME st{};
    st.wYear = quint16(d.year());
    st.wMonth = quint16(d.month());
    st.wDay = quint16(d.day());
    // Qt numbers Monday 1 to Sunday 7; the % 7 turns Sunday into 0, as SYSTEMTIME counts from
    // Sunday.
    st.wDayOfWeek = quint16(d.dayOfWeek() % 7);
    st.wHour = quint16(t.hour());
    st.wMinute = quint16(t.minute());
    st.wSecond = quint16(t.second());
    return st;
}

// The progress dialog's loop can deliver calls while DoModal runs; m_searching turns a second
// search into a no-op.
void CDlgSearchEvent::OnSearch()
{
    if (m_searching)
        return;
    m_results->clear();
    m_notSearched->hide();
    CDlgProgressSearchEvent progress(this);
    progress.from = PickedTime(ID_FROM_DATE, ID_FROM_TIME);
    progress.to = PickedTime(ID_TO_DATE, ID_TO_TIME);
    static constexpr std::pair<int, quint16> kEvent[] = {{ID_TURN, 0x4008},       {ID_ACCEL, 0x10},        {ID_BRAKE, 0x20},
                                                         {ID_SHOCK, 0x40},        {ID_SPEEDOVER1, 0x100},  {ID_SPEEDOVER2, 0x1000}};
    static constexpr std::pair<int, quint16> kRecord[] = {{ID_PANIC, 0x400}, {ID_PARKING, 0x800}, {ID_CONTDRV, 0x2000}};
    // Each checked box ORs its table bits into the mask; an unchecked box adds nothing, so with no
    // box checked the mask stays 0.
    for (auto [id, bits] : kEvent)
        if (Checked(id))
            progress.eventMask |= bits;
    for (auto [id, bits] : kRecord)
        if (Checked(id))
            progress.eventMask2 |= bits;
    // Box k sets bit k: alarm boxes 1 and 3 checked (k 0 and 2) give alarmMask 5.
    for (int k = 0; k < 4; ++k) {
        if (Checked(kAlarmBoxes[k]))
            progress.alarmMask |= quint16(1u << k);
        if (Checked(kSignalBoxes[k]))
            progress.signalMask |= quint8(1u << k);
    }
    m_host.HideEventList();
    // The card's folders that could not be read are in no list the search covers.
    const CRecordingLists* lists = m_host.RecordingLists();
    // Taken only when the host has lists and SourceMode() is 2; otherwise the folder list of an
    // earlier search is emptied.
    m_unreadFolders = lists && m_host.SourceMode() == 2 ? lists->UnreadFolders() : std::vector<UnreadFolder>{};
    m_searching = true;
    // The progress dialog lives on this stack frame; m_progress points at it only while DoModal
    // runs, so ClearResults can cancel it.
    m_progress = &progress;
    progress.DoModal();
    m_progress = nullptr;
    m_searching = false;
    // Read before ShowNotSearched, which picks the cancel line or the skipped lines from it.
    m_cancelled = progress.StoppedByCancel();
    ShowNotSearched();
    // A clear that came during the search was held back; the worker has ended by now, so the
    // indexes can be emptied.
    if (m_clearAfterSearch) {
        m_clearAfterSearch = false;
        ClearResults();
    }
}

// The caller's COL_NO entry is replaced by the 1-based row count: the third row added gets 3.
// columns needs at least one entry for that write.
void CDlgSearchEvent::AppendResultRow(const QStringList& columns, quint32 place)
{
    QStringList row = columns;
    row[COL_NO] = QString::number(m_results->topLevelItemCount() + 1);
    auto* item = new QTreeWidgetItem(row);
    // The place goes under kPlaceRole on the hidden COL_MSEC cell, beside the time text that Go to
    // Video also reads there.
    item->setData(COL_MSEC, kPlaceRole, place);
    for (int c = 0; c < kColumns; ++c)
        item->setTextAlignment(c, Qt::AlignCenter);
    m_results->addTopLevelItem(item);
}

// Playback stops before the selection is checked, so with no row selected it stops and nothing
// else happens.
void CDlgSearchEvent::OnGotoVideo()
{
    m_host.StopPlayback();
    const QList<QTreeWidgetItem*> selected = m_results->selectedItems();
    if (selected.isEmpty())
        return;
    QTreeWidgetItem* row = selected.front();
    // The selections of all three recording lists are cleared before the jump; MarkRecording sets
    // the new one at the end.
    if (CRecordingLists* lists = m_host.RecordingLists())
        for (int list : {L::LIST_NORMAL, L::LIST_EVENT, L::LIST_FILES})
            lists->ClearSelection(list);
    m_host.HideEventList();
    const int recording = row->text(COL_INDEX).toInt();
    const SYSTEMTIME time = MsToSystemTime(row->text(COL_MSEC).toLongLong());
    // The hidden COL_INDEX text is the recording's number in m_search; an empty or non-numeric
    // cell reads as 0.
    const CInfoFrameIdx* index = m_search.Index(recording);
    if (!index)
        return; // rows and indexes come from the same search; a clear took both
    const QString path = index->GetFilePath();
    // The jump goes on only when the host's SourceMode() is 2; otherwise nothing is played.
    if (m_host.SourceMode() != 2)
        return;
    // The hit is a picture of its recording: a time the recorder's clock gave twice names the
    // first pass, the place in the file the picture itself.
    const PicturePlace hit{path, row->data(COL_MSEC, kPlaceRole).toUInt(), row->text(COL_MSEC).toLongLong()};
    // When the recording lies in another list path, the host switches to it and GotoVideo gets 1;
    // in the current path it gets 0.
    if (path != m_host.ListPath()) {
        m_host.SetListPath(path);
        m_host.GotoVideo(1, time, hit);
    } else {
        m_host.GotoVideo(0, time, hit);
    }
    // The lists point at the recording shown: the hit's, or, where the hit could not be shown,
    // the one shown before. Marked only now: showing another list first would open its first
    // recording.
    if (CRecordingLists* lists = m_host.RecordingLists())
        lists->MarkRecording(m_host.ShownPath());
}

// The clicks of the double-click select the row under single selection, and OnGotoVideo works from
// that selection.
void CDlgSearchEvent::OnDblclkResultList(QTreeWidgetItem* item)
{
    if (item)
        OnGotoVideo();
}

// Every box of the group copies the switch's new state; the clicked signal has already changed the
// switch when this runs.
void CDlgSearchEvent::ToggleGroup(int switchId, std::span<const int> boxes)
{
    const bool on = Checked(switchId);
    for (int id : boxes)
        CheckBox(id)->setChecked(on);
}

void CDlgSearchEvent::OnToggleEventGroup()
{
    ToggleGroup(ID_EVENT_SWITCH, kEventBoxes);
}

void CDlgSearchEvent::OnToggleRecordGroup()
{
    ToggleGroup(ID_RECORD_SWITCH, kRecordBoxes);
}

void CDlgSearchEvent::OnToggleAlarmGroup()
{
    ToggleGroup(ID_ALARM_SWITCH, kAlarmBoxes);
}

void CDlgSearchEvent::OnToggleSignalGroup()
{
    ToggleGroup(ID_SIGNAL_SWITCH, kSignalBoxes);
}

// Leaves the date and time pickers as they are; setChecked emits no clicked, so no group toggle
// runs.
void CDlgSearchEvent::ResetConditions()
{
    for (int id : {ID_EVENT_SWITCH, ID_RECORD_SWITCH, ID_ALARM_SWITCH, ID_SIGNAL_SWITCH})
        CheckBox(id)->setChecked(false);
    for (std::span<const int> boxes : {std::span<const int>(kEventBoxes), std::span<const int>(kRecordBoxes),
                                       std::span<const int>(kAlarmBoxes), std::span<const int>(kSignalBoxes)})
        for (int id : boxes)
            CheckBox(id)->setChecked(false);
}

// Outside a search this empties the indexes, rows, unread folders and cancel state at once and
// hides the label.
void CDlgSearchEvent::ClearResults()
{
    // The worker writes the indexes while the progress dialog runs: the clear waits for it.
    if (m_searching) {
        // The request is kept for OnSearch to carry out after DoModal; m_progress may be null, in
        // which case no cancel is sent.
        m_clearAfterSearch = true;
        if (m_progress)
            m_progress->OnCancelSearch();
        return;
    }
    m_search.Clear();
    m_results->clear();
    m_unreadFolders.clear();
    m_cancelled = false;
    m_notSearched->hide();
}

// The day of week and milliseconds of t are not used; QDate and QTime are built from the other
// fields.
void CDlgSearchEvent::SetPicked(int dateId, int timeId, const SYSTEMTIME& t)
{
    DateEdit(dateId)->setDate(QDate(t.wYear, t.wMonth, t.wDay));
    TimeEdit(timeId)->setTime(QTime(t.wHour, t.wMinute, t.wSecond));
}

// Only a shown files list, or a shown normal or event list, sets the range; any other list or no
// lists leaves the pickers unchanged.
void CDlgSearchEvent::InitSearchRange()
{
    CRecordingLists* lists = m_host.RecordingLists();
    if (!lists)
        return;
    std::vector<int> groups;
    switch (lists->ShownList()) {
    case L::LIST_FILES: groups = {L::LIST_FILES}; break;
    case L::LIST_NORMAL:
    case L::LIST_EVENT: groups = {L::LIST_NORMAL, L::LIST_EVENT}; break;
    default: return;
    }
    // The search finds the records in the time the lists show; so the range is set in it.
    std::vector<SearchRangeList> shown;
    for (int list : groups)
        shown.push_back({lists->List(list), &lists->ReadAhead(list)});
    ApplySearchRange(FindSearchRange(shown, m_host.IndexOptions()));
}

// The start is in seconds and becomes ms here: 1,000 seconds become 1,000,000 ms. The end is
// already in ms and is set only when above 0; a start of 0 or less changes neither picker.
void CDlgSearchEvent::ApplySearchRange(const SearchRange& range)
{
    if (range.fromSeconds <= 0)
        return;
    SetPicked(ID_FROM_DATE, ID_FROM_TIME, MsToSystemTime(range.fromSeconds * 1000));
    if (range.toMs > 0)
        SetPicked(ID_TO_DATE, ID_TO_TIME, MsToSystemTime(range.toMs));
}

// Hides instead of ending the dialog, so the panel and its controls stay for the next show;
// conditions and results are reset first.
void CDlgSearchEvent::OnCloseButton()
{
    ResetConditions();
    ClearResults();
    hide();
}

// Same reset and clear as the Close button, then the base reject, which hides the dialog.
void CDlgSearchEvent::reject()
{
    // The window's close and Esc: as the Close button, the panel hides.
    ResetConditions();
    ClearResults();
    QDialog::reject();
}
