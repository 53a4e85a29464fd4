/*
 * Lists the backups in a backup folder, grouped by category, and opens, exports or deletes the
 * rows the user checks. Each listing runs as a CCardWalk job on its own, with its results gathered
 * in a shared Listing. ReadListing waits for the job: silently for a short while, then under a
 * progress box whose Cancel abandons the job. FillCategoriesAndFirst lists both the categories and
 * the sets of the first category in one job, while FillBackupList reads one category alone. Both
 * clear the tree, and ShowSets refills it with rows whose checkboxes and stored paths drive OnOK,
 * OnExport and OnDelete.
 */
#include "CDlgBackupView.h"

#include "common/CPathDialog.h"
#include "common/cardprep/CCardWalk.h"
#include "common/DialogKeys.h"
#include "common/DialogUnits.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/core/TraceLog.h"
#include "platform/Folders.h"
#include "platform/PathPresence.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/DateTimeText.h"
#include "roadlens/app/SaveFolder.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "common/MessageBoxTitle.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <thread>

namespace {

// Looks the key up in the GUI section and falls back to the key itself, so a missing translation
// shows the key.
QString BrowserText(const char* key) { return GetLangString(QStringLiteral("GUI"), QString::fromLatin1(key), QString::fromLatin1(key)); }
QString Caption() { return GetLangString("ToolTip", "BACKUPVIEW", "BACKUPVIEW"); }

// A message with the files it concerns, one a line, each with the system's words beside it
// when given; `first` (a folder and why it failed) before them.
QString WithFiles(const char* key, const QStringList& files, const QStringList& reasons, const QString& first = {})
{
    QStringList lines;
    if (!first.isEmpty())
        lines << first;
    // reasons.value(i) gives an empty string when reasons is shorter than files, so that file's
    // line carries no words.
    for (qsizetype i = 0; i < files.size(); ++i)
        lines << FailureLine(files[i], reasons.value(i));
    return GetLangString("Message", key, key) + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

// Why the recording list refused a backup's recording that could be opened.
QString RefusalWords(CInfoFrameIdx::LoadFailure reason)
{
    // Any reason not listed here gives an empty string, and FailureLine then gets no words for
    // that file.
    switch (reason) {
    case CInfoFrameIdx::LoadFailure::Missing: return SystemWords(ENOENT);
    case CInfoFrameIdx::LoadFailure::Unreadable: return QStringLiteral("its headers could not be read");
    case CInfoFrameIdx::LoadFailure::NotARecording: return QStringLiteral("not a recording");
    default: return {};
    }
}

// A backup's start in the user's date order, as the player shows its recordings' times.
QString StartText(const SYSTEMTIME& t, int dateFormat)
{
    // A year of zero marks an unset start, which leaves the date cell empty.
    if (t.wYear == 0)
        return {};
    // The time is appended straight after whatever FormatDate returns, zero-padded. For example,
    // 9:05:03 becomes "09:05:03".
    return FormatDate(t.wYear, t.wMonth, t.wDay, dateFormat) + QString::asprintf("%02d:%02d:%02d", t.wHour, t.wMinute, t.wSecond);
}

// A listing of a few folders ends before anything shows.
constexpr int kListingBoxAfterMs = 300;

} // namespace

CDlgBackupView::CDlgBackupView(Context context, QWidget* parent) : QDialog(parent), m_context(std::move(context))
{
    setWindowTitle(Caption());

    m_folder = new QLineEdit(this);
    m_folder->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_category = new QComboBox(this);
    m_list = new QTreeWidget(this);
    m_list->setRootIsDecorated(false);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setUniformRowHeights(true);
    m_list->setColumnCount(COL_COUNT);
    m_list->setHeaderLabels({BrowserText("NO"), BrowserText("DATE/TIME"), BrowserText("VEHICLEID"), BrowserText("DRIVERID"), BrowserText("MEMOTITLE")});
    const int widths[COL_COUNT] = {60, 140, 70, 110, 230};
    for (int c = 0; c < COL_COUNT; ++c) {
        m_list->setColumnWidth(c, widths[c]);
        m_list->headerItem()->setTextAlignment(c, Qt::AlignCenter);
    }
    // The five column widths add up to 610, so the list is at least 634 pixels wide.
    m_list->setMinimumWidth(60 + 140 + 70 + 110 + 230 + 24);
    m_unread = new QLabel(this);
    // Plain text keeps file names and system messages from being read as rich text.
    m_unread->setTextFormat(Qt::PlainText);
    m_unread->setWordWrap(true);
    m_unread->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The label stays hidden until ShowUnread or ShowCancelled gives it lines.
    m_unread->hide();
    m_ok = new QPushButton(BrowserText("OK"), this);
    m_cancel = new QPushButton(BrowserText("CANCEL"), this);
    m_export = new QPushButton(BrowserText("EXPORT"), this);
    m_delete = new QPushButton(BrowserText("DELETE"), this);
    // Enter presses no button.
    for (QPushButton* b : {m_browse, m_ok, m_cancel, m_export, m_delete}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(BrowserText("BACKUPFOLDER"), this), 0, 0);
    grid->addWidget(m_folder, 0, 1);
    grid->addWidget(m_browse, 0, 2);
    grid->addWidget(new QLabel(BrowserText("ACCIDENTTYPE"), this), 1, 0);
    grid->addWidget(m_category, 1, 1, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_export);
    buttons->addWidget(m_delete);
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    auto* top = new QVBoxLayout(this);
    top->addLayout(grid);
    top->addWidget(m_list, 1);
    top->addWidget(m_unread);
    top->addLayout(buttons);

    // activated is emitted only on a user's choice, so the setCurrentIndex in
    // FillCategoriesAndFirst does not read the listing a second time.
    connect(m_category, &QComboBox::activated, this, &CDlgBackupView::OnSelChangeCategory);
    connect(m_browse, &QPushButton::clicked, this, &CDlgBackupView::OnBrowse);
    connect(m_ok, &QPushButton::clicked, this, &CDlgBackupView::OnOK);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_export, &QPushButton::clicked, this, &CDlgBackupView::OnExport);
    connect(m_delete, &QPushButton::clicked, this, &CDlgBackupView::OnDelete);

    // An unusable (or missing) backup folder: the output root's BACKUP, for this run only.
    if (CInfoSetting* s = m_context.settings) {
        // A null volumes pointer means the system's volumes are used.
        const platform::IVolumeInfo& volumes = m_context.volumes ? *m_context.volumes : platform::SystemVolumeInfo();
        if (IsUnusableSaveFolder(s->backupFolder, false, volumes) != 0) {
            // Only the in-memory setting changes here; unlike OnBrowse, nothing calls
            // SaveBackupFolder.
            s->CreateOutputFolders();
            s->backupFolder = platform::JoinPath(s->outputRoot, QStringLiteral("BACKUP"));
        }
        // Without settings, m_inUse stays empty, and so does the folder field.
        m_inUse = s->backupFolder;
    }
    m_folder->setText(m_inUse);
    // The listing is read during construction, so building the dialog can wait on the job and even
    // show the reading box.
    FillCategoriesAndFirst();
}

// Ids 1 and 2 map to OK and Cancel, and the ID_ constants map to the other buttons. An unknown id
// gives null.
QPushButton* CDlgBackupView::Button(int id) const
{
    switch (id) {
    case 1: return m_ok;
    case 2: return m_cancel;
    case ID_BROWSE: return m_browse;
    case ID_EXPORT: return m_export;
    case ID_DELETE: return m_delete;
    default: return nullptr;
    }
}

bool CDlgBackupView::ReadListing(const std::shared_ptr<Listing>& listing)
{
    // The display time is read once and captured by value, along with the folder, so the job never
    // reads the dialog.
    const int displayTime = m_context.settings ? m_context.settings->displayTime : 0;
    // The job owns what it touches: cancelled, it ends on its own, after this dialog perhaps.
    sdcard::CCardWalk walk(
        sdcard::CCardWalk::Kind::Reading,
        [listing, folder = m_inUse, displayTime](const std::function<bool(qint64)>& going) {
            Listing& l = *listing;
            // A job cancelled before it starts lists nothing.
            if (!going(0))
                return;
            if (l.withCategories) {
                l.categories = ListBackupCategories(folder, &l.folderUnread);
                // value(0) gives an empty category when the folder has none, and the check below
                // then skips listing sets.
                l.category = l.categories.value(0);
            }
            if (!l.category.isEmpty())
                l.sets = ListBackupSets(platform::JoinPath(folder, l.category), displayTime, &l.unread, going);
        },
        m_context.holdListing);

    // The quit is queued, so it runs on the loop's own thread inside exec, whichever thread
    // finishes the job.
    QEventLoop loop;
    walk.WhenDone([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    // A short listing shows nothing: the windows paint, and input waits under the wait cursor.
    QTimer showing;
    showing.setSingleShot(true);
    // The single-shot timer bounds the silent wait to kListingBoxAfterMs, after which the progress
    // box takes over.
    QObject::connect(&showing, &QTimer::timeout, &loop, &QEventLoop::quit);
    showing.start(kListingBoxAfterMs);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!walk.Done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    showing.stop();
    if (!walk.Done()) {
        const QString text = GetLangString("GUI", "READINGBACKUPS", "Reading the backups: %1 found so far.");
        // The box goes over the active modal widget if there is one, else over this dialog once it
        // is visible, else over its parent. During construction the dialog is not yet visible.
        QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget()
                        : isVisible()                      ? static_cast<QWidget*>(this)
                                                           : parentWidget();
        // As wide as a count of thousands and as its title from the start: a box that grew as
        // it counted would be laid out and placed again.
        QProgressDialog box(text.arg(QLocale().toString(99999)), BrowserText("CANCEL"), 0, 0, over);
        // The label was built with 99999 only to size the box; the real count replaces it below.
        box.setWindowTitle(Caption());
        box.setMinimumWidth(std::max(box.sizeHint().width(), titlebar::Width(Caption())));
        // A range of 0 to 0 makes a busy indicator. With auto reset and auto close off, the box
        // stays until this function ends.
        box.setWindowModality(Qt::ApplicationModal);
        box.setAutoReset(false);
        box.setAutoClose(false);
        box.setMinimumDuration(0);
        QTimer count;
        // Every 100 ms the label shows how many entries the walk has met so far.
        QObject::connect(&count, &QTimer::timeout, &box, [&] { box.setLabelText(text.arg(QLocale().toString(walk.Entries()))); });
        QObject::connect(&box, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
        box.setLabelText(text.arg(QLocale().toString(walk.Entries())));
        count.start(100);
        box.show();
        if (!walk.Done())
            loop.exec();
        // The loop ends either when the job finishes or on Cancel. The callback is cleared before
        // Cancel so a late finish cannot reach the local loop, and the shared Listing lives on
        // with the job.
        if (!walk.Done() || box.wasCanceled()) {
            walk.WhenDone({});
            walk.Cancel();
            return false;
        }
    }
    // The callback is cleared on success too, since the loop it points to is about to go out of
    // scope.
    walk.WhenDone({});
    return true;
}

bool CDlgBackupView::FillCategoriesAndFirst()
{
    // Everything is cleared first, so a cancelled read leaves an empty combo box and list under
    // the cancelled line.
    m_category->clear();
    m_folderUnread.clear();
    m_list->clear();
    ShowUnread({});
    const auto listing = std::make_shared<Listing>();
    listing->withCategories = true;
    if (!ReadListing(listing)) {
        ShowCancelled();
        return false;
    }
    // The folder's unread lines are kept, because FillBackupList shows them again for every
    // category.
    m_folderUnread = listing->folderUnread;
    m_category->addItems(listing->categories);
    ShowUnread(m_folderUnread);
    if (m_category->count() > 0) {
        m_category->setCurrentIndex(0);
        // The first category's sets were read in the same job, so no second listing is needed.
        ShowSets(*listing);
    }
    return true;
}

void CDlgBackupView::ShowUnread(const QStringList& lines)
{
    m_unread->setText(lines.isEmpty() ? QString() : BrowserText("BACKUPUNREAD") + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
    // An empty list hides the label instead of leaving a bare heading.
    m_unread->setVisible(!lines.isEmpty());
}

void CDlgBackupView::ShowCancelled()
{
    // An empty list after a Cancel is not an empty folder: the line says so.
    QStringList lines = m_folderUnread;
    // The cancel line comes first, followed by whatever the folder listing could not read.
    lines.prepend(BrowserText("BACKUPLISTCANCELLED"));
    m_unread->setText(lines.join(QLatin1Char('\n')));
    m_unread->setVisible(true);
}

void CDlgBackupView::FillBackupList(int index)
{
    m_list->clear();
    // The folder's unread lines replace the previous category's, before the new read adds its own.
    ShowUnread(m_folderUnread);
    const QString category = m_category->itemText(index);
    // An index of -1 gives an empty item text, so an empty combo box reads nothing.
    if (index < 0 || category.isEmpty())
        return;
    // withCategories stays false, so the job lists only this category's sets.
    const auto listing = std::make_shared<Listing>();
    listing->category = category;
    if (!ReadListing(listing)) {
        ShowCancelled();
        return;
    }
    ShowSets(*listing);
}

void CDlgBackupView::ShowSets(const Listing& listing)
{
    ShowUnread(m_folderUnread + listing.unread);
    const int dateFormat = m_context.settings ? m_context.settings->dateFormat : 0;
    const QList<BackupSet>& sets = listing.sets;
    for (qsizetype r = 0; r < sets.size(); ++r) {
        const BackupSet& set = sets[r];
        auto* item = new QTreeWidgetItem(
            {QString::asprintf("%04d", int(r + 1)), StartText(set.start, dateFormat), set.vehicle, set.driver, set.memoTitle});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(COL_NO, Qt::Unchecked);
        for (int c = 0; c < COL_COUNT; ++c)
            item->setTextAlignment(c, Qt::AlignCenter);
        // The paths and memo text ride on the number column's item, where CheckedSets reads them
        // back.
        item->setData(COL_NO, ROLE_MEMO_PATH, set.memoPath);
        item->setData(COL_NO, ROLE_DATA_PATH, set.dataPath);
        item->setData(COL_NO, ROLE_MEMO_TEXT, set.memoText);
        m_list->addTopLevelItem(item);
    }
}

void CDlgBackupView::SetChecked(int row, bool checked)
{
    // A row outside the list gives a null item, and nothing changes.
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        item->setCheckState(COL_NO, checked ? Qt::Checked : Qt::Unchecked);
}

QList<BackupSet> CDlgBackupView::CheckedSets() const
{
    QList<BackupSet> sets;
    for (int r = 0; r < m_list->topLevelItemCount(); ++r) {
        const QTreeWidgetItem* item = m_list->topLevelItem(r);
        if (item->checkState(COL_NO) != Qt::Checked)
            continue;
        // Only memoPath, dataPath and memoText are filled from the row; the set's other fields
        // keep their defaults.
        BackupSet set;
        set.memoPath = item->data(COL_NO, ROLE_MEMO_PATH).toString();
        set.dataPath = item->data(COL_NO, ROLE_DATA_PATH).toString();
        set.memoText = item->data(COL_NO, ROLE_MEMO_TEXT).toString();
        sets << set;
    }
    return sets;
}

bool CDlgBackupView::Message(const QString& text, bool question)
{
    // An injected message function answers for the box, including the question case.
    if (m_context.message)
        return m_context.message(this, text, Caption(), question);
    QMessageBox box(QMessageBox::NoIcon, Caption(), text,
                    question ? QMessageBox::Ok | QMessageBox::Cancel : QMessageBox::Ok, this);
    WidenToTitle(box);
    return box.exec() == QMessageBox::Ok;
}

QString CDlgBackupView::ChooseFolder(const QString& initial)
{
    const QString title = BrowserText("SELECTFOLDER");
    if (m_context.chooseFolder)
        return m_context.chooseFolder(title, initial);
    const platform::IVolumeInfo& volumes = m_context.volumes ? *m_context.volumes : platform::SystemVolumeInfo();
    CPathDialog browser(title, 0, this, volumes);
    // The browser judges each selection with IsUnusableSaveFolder, the same test the constructor
    // applies to the saved folder.
    browser.SetSelectionCheck([&volumes](const QString& path) { return IsUnusableSaveFolder(path, true, volumes) != 0; });
    browser.SetInitialPath(initial);
    // The chosen path comes back only when DoModal returns 1; anything else gives an empty string.
    return browser.DoModal() == 1 ? browser.GetPathName() : QString();
}

void CDlgBackupView::OnBrowse()
{
    m_inUse = m_folder->text();
    // The categories are cleared before the browser opens, so a cancelled choice returns with the
    // combo box empty.
    m_category->clear();
    const QString chosen = ChooseFolder(m_inUse);
    if (chosen.isEmpty())
        return;
    m_inUse = chosen;
    m_folder->setText(chosen);
    if (m_context.settings)
        m_context.settings->SaveBackupFolder(chosen);
    // A cancelled listing returns false and shows no box. An empty but readable folder gets
    // NOTVALIDFOLDER; a folder with unread entries gets BACKUPFOLDERUNREAD with those entries.
    if (FillCategoriesAndFirst() && m_category->count() == 0) {
        m_list->clear();
        // A folder that could not be read is not one without categories.
        if (m_folderUnread.isEmpty())
            Message(GetLangString("Message", "NOTVALIDFOLDER", "NOTVALIDFOLDER"));
        else
            Message(WithDetail(GetLangString("Message", "BACKUPFOLDERUNREAD", "BACKUPFOLDERUNREAD"),
                               m_folderUnread.join(QLatin1Char('\n'))));
    }
}

void CDlgBackupView::OnOK()
{
    const QList<BackupSet> checked = CheckedSets();
    CDlgSDList* panel = m_context.panel;
    // With nothing checked or no panel, the dialog simply stays open.
    if (checked.isEmpty() || !panel)
        return;
    // A backup whose recording cannot be read is named with the reason, the others opened.
    QList<BackupSet> sets;
    QStringList unopened;
    for (const BackupSet& set : checked) {
        const platform::PathLook look = platform::LookAtFileContent(set.dataPath);
        // Only sets whose data file is there go on to the panel. For example, of three checked
        // sets with one missing, two go on and one failure line is kept.
        if (look.presence == platform::Presence::There)
            sets << set;
        else
            unopened << FailureLine(set.dataPath, platform::LookWords(look));
    }
    int listed = 0;
    if (!sets.isEmpty()) {
        SortBackupSetsByTime(sets);
        // The data and memo lists are filled in the same sorted order, so entry i of each belongs
        // to the same backup.
        QStringList data, memos;
        for (const BackupSet& set : sets) {
            data << set.dataPath;
            memos << set.memoPath;
        }
        panel->SetFilePaths(data);
        panel->SetMemoPaths(memos);
        panel->SetMemoMode(1);
        // FillFileList returns how many recordings were listed; the ones the model refused are
        // added to the failure lines with their reasons.
        listed = panel->FillFileList();
        for (const CRecordingLists::RefusedFile& file : panel->Model().RefusedFiles())
            unopened << FailureLine(file.path, RefusalWords(file.reason));
    }
    for (const QString& line : unopened)
        TraceLog(LogLocation(__LINE__, __FILE_NAME__), "Cannot open the backup %s", qUtf8Printable(line));
    if (!unopened.isEmpty()) {
        // If some recordings were listed the box says which were left out; if none were, it says
        // none could be opened.
        const char* key = listed > 0 ? "BACKUPSLEFTOUT" : "BACKUPSNOTOPENED";
        Message(WithDetail(GetLangString("Message", key, key), unopened.join(QLatin1Char('\n'))));
    }
    // When nothing was listed, the dialog stays open.
    if (listed <= 0)
        return;
    if (m_context.showPanel)
        m_context.showPanel();
    // Showing the list opens its first row when another list was shown; else it is opened here.
    const bool shownBefore = panel->ShownList() == IRecordingLists::LIST_FILES;
    panel->ShowFileList();
    if (shownBefore)
        panel->OnSelChangeFileList();
    panel->show();
    panel->activateWindow();
    // The dialog closes only after the panel has been shown and activated.
    accept();
}

void CDlgBackupView::OnExport()
{
    // The time is taken at the press, before the folder is chosen, and passed to the export.
    const QDateTime now = QDateTime::currentDateTime();
    const QList<BackupSet> sets = CheckedSets();
    if (sets.isEmpty())
        return;
    QString documents = m_context.documents.isEmpty() ? platform::DocumentsFolder() : m_context.documents;
    // The documents folder is created so the browser can start in it.
    QDir().mkpath(documents);
    const QString target = ChooseFolder(documents);
    if (target.isEmpty())
        return;

    // The copy runs beside the interface thread, so the progress window paints; the user's
    // input waits for its end.
    ShowProgress(1, BrowserText("SAVING"));
    BackupExportResult result;
    std::atomic<bool> done{false};
    // The worker captures locals by reference; the wait and join below keep them alive until it
    // ends.
    std::thread worker([&] {
        result = ExportBackupSets(sets, target, now, [](int percent) { SetProgressPos(percent); });
        done = true;
        // WaitForMoreEvents blocks until some event arrives; this empty queued call is that event,
        // so the loop sees done without waiting for unrelated input.
        QMetaObject::invokeMethod(this, [] {}, Qt::QueuedConnection); // wakes the wait below
    });
    while (!done)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    worker.join();
    ShowProgress(0);

    if (result.failed.isEmpty())
        Message(GetLangString("Message", "SAVEBACKUPASOK", "SAVEBACKUPASOK"));
    else
        Message(WithFiles("SAVEBACKUPASFAIL", result.failed, result.reasons, result.folderFailure));
    // The category is read again after the export, under the same rules as a category change.
    FillBackupList(m_category->currentIndex());
}

void CDlgBackupView::OnDelete()
{
    if (m_list->topLevelItemCount() == 0)
        return;
    // The question is asked before anything is deleted; any answer other than OK leaves the files
    // alone.
    if (!Message(GetLangString("Message", "DELETEFILE", "DELETEFILE"), true))
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    QStringList reasons;
    // Only the checked rows are deleted. Failed files come back with their reasons in matching
    // order, for WithFiles.
    const QStringList failed = DeleteBackupSets(CheckedSets(), &reasons);
    QApplication::restoreOverrideCursor();
    if (!failed.isEmpty())
        Message(WithFiles("DELETEFAIL", failed, reasons));
    // The category is read again, so deleted rows disappear and failed ones remain.
    FillBackupList(m_category->currentIndex());
}

void CDlgBackupView::keyPressEvent(QKeyEvent* event)
{
    // Keys that SwallowDialogKeys takes never reach QDialog's own handling; the others do.
    if (!SwallowDialogKeys(event))
        QDialog::keyPressEvent(event);
}
