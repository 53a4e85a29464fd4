/*
 * Lets the user pick a backup range, memo texts and a category folder, then builds a BackupRequest
 * and runs CBackupWriter::Run on a worker thread. The dialog is also the writer's progress sink,
 * since m_writer is built on *this. The progress callbacks (CategoryCreated, CopyingChanged,
 * SetProgressRange, SetProgressPos) are meant for the worker thread, so each one posts its work to
 * the dialog's thread as a queued call. The range start is fixed at the position the dialog opened
 * on, and the end may lie up to an hour after it. While a run is going, closing is refused; the
 * destructor cancels and joins the worker, and OnBackupDone joins it, shows the outcome and
 * unlocks the controls.
 */
#include "CDlgBackup.h"

#include "BackupNames.h"
#include "common/CPathDialog.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "platform/Folders.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/SaveFolder.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/control/CRangeTimeEdit.h"
#include "common/MessageBoxTitle.h"
#include "common/PathField.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTextCursor>
#include <QTimeEdit>
#include <algorithm>

namespace {

// Looks up a GUI-section text by key, falling back to the key itself when no translation exists.
QString Gui(const char* key) { return GetLangString(QStringLiteral("GUI"), QString::fromLatin1(key), QString::fromLatin1(key)); }

// Display times are calendar fields; they are handled as UTC so no zone moves them.
QDateTime ToDateTime(const SYSTEMTIME& t)
{
    // Milliseconds are dropped; the result is whole seconds.
    return QDateTime(QDate(t.wYear, t.wMonth, t.wDay), QTime(t.wHour, t.wMinute, t.wSecond), Qt::UTC);
}

// The day-of-week field is left 0; OnStart passes 0 milliseconds for the range start and 999 for
// the range end.
SYSTEMTIME ToSystemTime(const QDateTime& t, int milliseconds)
{
    const QDate d = t.date();
    const QTime h = t.time();
    return SYSTEMTIME{uint16_t(d.year()), uint16_t(d.month()), 0, uint16_t(d.day()), uint16_t(h.hour()), uint16_t(h.minute()), uint16_t(h.second()),
                      uint16_t(milliseconds)};
}

// A picture's time as the range gives times, as the dialog shows them.
QString PictureTimeText(qint64 ms)
{
    // Uses UTC, like ToDateTime, so the text matches the dialog's date and time fields.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

} // namespace

// m_writer gets this dialog as its progress, the context's following-list function as its `listed`
// check, and the password host; m_source is fixed to the playing index's path at open.
CDlgBackup::CDlgBackup(Context context, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)),
      m_source(m_context.playing ? m_context.playing->GetFilePath() : QString()),
      m_writer(*this, m_context.following, m_context.host)
{
    setWindowTitle(GetLangString("ToolTip", "BACKUP", "BACKUP"));

    m_camera1 = new QCheckBox(QStringLiteral("CAM1"), this);
    // Although hidden, its checked state, set in InitControls, still becomes request.camera1.
    m_camera1->setVisible(false); // the only channel; never offered
    m_camera1->setEnabled(false);
    m_startDate = new QDateEdit(this);
    m_startTime = new QTimeEdit(this);
    m_endDate = new QDateEdit(this);
    m_endTime = new CRangeTimeEdit(this);
    for (QDateTimeEdit* edit : {static_cast<QDateTimeEdit*>(m_startDate), static_cast<QDateTimeEdit*>(m_endDate)})
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    m_startTime->setDisplayFormat(QStringLiteral("HH:mm:ss"));
    // UTC spec so the shown fields and StartMoment hold the same calendar fields ToDateTime
    // produced.
    for (QDateTimeEdit* edit : {static_cast<QDateTimeEdit*>(m_startDate), static_cast<QDateTimeEdit*>(m_startTime),
                                static_cast<QDateTimeEdit*>(m_endDate)})
        edit->setTimeSpec(Qt::UTC);
    // A typed end date takes effect when it is complete (Enter, leaving the field, START).
    m_endDate->setKeyboardTracking(false);
    m_seconds = new QLineEdit(this);
    m_seconds->setReadOnly(true);
    m_seconds->setAlignment(Qt::AlignCenter);
    m_vehicle = new QLineEdit(this);
    m_vehicle->setReadOnly(true);
    m_driver = new QLineEdit(this);
    m_driver->setReadOnly(true);
    m_memoTitle = new QLineEdit(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setTabChangesFocus(true);
    // Five text lines tall plus a margin.
    m_memo->setFixedHeight(m_memo->fontMetrics().lineSpacing() * 5 + 12);
    m_folder = new QLineEdit(this);
    m_folder->setReadOnly(true);
    m_browse = new QPushButton(QStringLiteral("..."), this);
    m_category = new QComboBox(this);
    m_category->setEditable(true);
    // A typed name is not added to the list; CategoryCreated adds it once the writer has made the
    // folder.
    m_category->setInsertPolicy(QComboBox::NoInsert);
    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    m_start = new QPushButton(Gui("START"), this);
    m_cancel = new QPushButton(Gui("CANCEL"), this);
    m_close = new QPushButton(Gui("CLOSE"), this);
    // Keeps Enter from clicking any button; together with eventFilter, Enter never closes the
    // dialog.
    for (QPushButton* b : {m_browse, m_start, m_cancel, m_close})
        b->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    int row = 0;
    // Puts a label in column 0 and one or two widgets in columns 1 and 2, then advances to the
    // next row.
    auto pair = [&](const char* label, QWidget* a, QWidget* b) {
        grid->addWidget(new QLabel(Gui(label), this), row, 0);
        grid->addWidget(a, row, 1);
        if (b)
            grid->addWidget(b, row, 2);
        ++row;
    };
    pair("FROM", m_startDate, m_startTime);
    pair("TO", m_endDate, m_endTime);
    auto* length = new QHBoxLayout;
    length->addWidget(m_seconds);
    length->addWidget(new QLabel(Gui("SECOND"), this));
    grid->addLayout(length, row++, 1);
    pair("VEHICLEID", m_vehicle, nullptr);
    pair("DRIVERID", m_driver, nullptr);
    pair("MEMOTITLE", m_memoTitle, nullptr);
    pair("MEMOCONTENT", m_memo, nullptr);
    pair("BACKUPFOLDER", m_folder, m_browse);
    pair("ACCIDENTTYPE", m_category, nullptr);
    grid->addWidget(m_progress, row++, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    grid->addLayout(buttons, row++, 0, 1, 3);
    grid->addWidget(m_camera1, row, 0);

    connect(m_start, &QPushButton::clicked, this, &CDlgBackup::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, [this] { m_writer.Cancel(); });
    connect(m_close, &QPushButton::clicked, this, &CDlgBackup::reject);
    connect(m_browse, &QPushButton::clicked, this, &CDlgBackup::OnBrowse);
    connect(m_endDate, &QDateEdit::dateChanged, this, [this] { OnEndDateChange(); });
    connect(m_endTime, &CRangeTimeEdit::Changed, this, [this] { OnEndChange(); });
    // Cuts the memo to kMemoLimit characters; setPlainText fires this handler again, but the text
    // is then within the limit, so it stops there.
    connect(m_memo, &QPlainTextEdit::textChanged, this, [this] {
        const QString text = m_memo->toPlainText();
        if (text.size() > kMemoLimit) {
            m_memo->setPlainText(text.left(kMemoLimit));
            m_memo->moveCursor(QTextCursor::End);
        }
    });

    InitControls();
    // Filters the dialog and every child that exists now, for the Enter and Escape handling in
    // eventFilter.
    installEventFilter(this);
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
}

CDlgBackup::~CDlgBackup()
{
    // The worker captures this, so it must end before the dialog goes; Cancel makes Run return
    // early.
    if (m_worker.joinable()) {
        m_writer.Cancel();
        m_worker.join();
    }
}

void CDlgBackup::InitControls()
{
    const CInfoFrameIdx* playing = m_context.playing;
    m_camera1->setChecked(playing && playing->ChannelCount() >= 1);

    // Example: opened at 10:15:30, the end may range over 10:15:30 to 11:15:30 and starts at
    // 10:16:29, which UpdateSeconds shows as 60 seconds.
    m_first = ToDateTime(m_context.position);
    m_last = m_first.addSecs(3600);
    // The time field holds the end moment within the hour; the date field offers the hour's days.
    m_endDate->setDateRange(m_first.date(), m_last.date());
    m_endTime->SetLimits(m_first, m_last);
    m_endTime->SetClamped(m_first.addSecs(59));
    {
        // Blocked so that syncing the date does not run OnEndDateChange, which would push the date
        // back into the time edit.
        const QSignalBlocker blockDate(m_endDate);
        m_endDate->setDate(m_endTime->date());
    }
    m_startDate->setDate(m_first.date());
    m_startTime->setTime(m_first.time());
    m_startDate->setEnabled(false);
    m_startTime->setEnabled(false);
    UpdateSeconds();

    const QString vehicle = playing ? playing->GetVehicleId() : QString();
    const QString driver = playing ? playing->GetUserId() : QString();
    // These placeholder texts are what OnStart puts into request.vehicle and request.driver when
    // the index has no ids.
    m_vehicle->setText(vehicle.isEmpty() ? QStringLiteral("Vheicle ID") : vehicle);
    m_driver->setText(driver.isEmpty() ? QStringLiteral("Driver ID") : driver);
    ShowPath(m_folder, m_context.settings ? m_context.settings->backupFolder : QString());
    FillCategories();
    m_memoTitle->setMaxLength(kMemoTitleLimit);
    m_cancel->setEnabled(false);
}

void CDlgBackup::FillCategories()
{
    m_category->clear();
    // Offers the backup folder's existing subfolders by name, selecting the first, or nothing when
    // there are none.
    const QStringList names = QDir(m_folder->text()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    m_category->addItems(names);
    m_category->setCurrentIndex(names.isEmpty() ? -1 : 0);
}

QDateTime CDlgBackup::StartMoment() const
{
    return QDateTime(m_startDate->date(), m_startTime->time(), Qt::UTC);
}

QDateTime CDlgBackup::EndMoment() const
{
    return m_endTime->dateTime();
}

void CDlgBackup::OnEndDateChange()
{
    // The date field sets the end's day; OnEndChange then mirrors whatever date the time edit
    // settled on and updates the length.
    m_endTime->SetDate(m_endDate->date());
    OnEndChange();
}

void CDlgBackup::OnEndChange()
{
    // The time edit can move the end to another day; the date field follows without its signal
    // re-entering OnEndDateChange.
    if (m_endDate->date() != m_endTime->date()) {
        const QSignalBlocker blockDate(m_endDate);
        m_endDate->setDate(m_endTime->date());
    }
    UpdateSeconds();
}

void CDlgBackup::UpdateSeconds()
{
    // End is the last second, through its 999th millisecond.
    m_seconds->setText(QString::number(StartMoment().secsTo(EndMoment()) + 1));
}

void CDlgBackup::OnBrowse()
{
    const platform::IVolumeInfo& volumes = m_context.volumes ? *m_context.volumes : platform::SystemVolumeInfo();
    CPathDialog browser(Gui("SELECTFOLDER"), 0, this, volumes);
    // The browser is told, for each chosen path, whether IsUnusableSaveFolder rejects it as a save
    // folder; only a dialog result of 1 with a non-empty path is taken and saved to the settings.
    browser.SetSelectionCheck([&volumes](const QString& path) { return IsUnusableSaveFolder(path, true, volumes) != 0; });
    browser.SetInitialPath(m_folder->text());
    if (browser.DoModal() != 1 || browser.GetPathName().isEmpty())
        return;
    ShowPath(m_folder, browser.GetPathName());
    if (m_context.settings)
        m_context.settings->SaveBackupFolder(m_folder->text());
}

void CDlgBackup::OnStart()
{
    // Guards against a second run while the worker is still going.
    if (m_running)
        return;
    // An end still being typed counts as typed.
    m_endDate->interpretText();
    m_endTime->Commit();
    const QString category = m_category->currentText().trimmed();
    // The trimmed name must be non-empty and a single folder name, or the user is told which and
    // sent back to the field.
    if (category.isEmpty() || !IsSingleName(category)) {
        ShowMessage(category.isEmpty() ? GetLangString("Message", "ENTERACCIDENTTYPE", "ENTERACCIDENTTYPE")
                                       : GetLangString("Message", "INVALIDNAME", "INVALIDNAME"));
        m_category->setFocus();
        return;
    }
    const QDateTime start = StartMoment(), end = EndMoment();

    BackupRequest request;
    request.backupFolder = m_folder->text();
    request.category = category;
    request.vehicle = m_vehicle->text();
    request.driver = m_driver->text();
    request.memoTitle = m_memoTitle->text();
    request.memo = m_memo->toPlainText();
    request.rangeStart = ToSystemTime(start, 0);
    request.rangeEnd = ToSystemTime(end, 999);
    // From as the dialog opened it is the picture on screen: of a time the recorder's clock gave
    // twice, the pass the user was watching.
    if (start == m_first && m_context.shown.path == m_source
        && m_context.shown.ms / 1000 == SystemTimeToTime(request.rangeStart).value_or(-1))
        request.from = m_context.shown;
    request.camera1 = m_camera1->isChecked();
    // Without settings, the options and the mask keep their defaults.
    if (const CInfoSetting* s = m_context.settings) {
        request.options.displayTime = s->displayTime;
        request.options.smartCalibration = s->smartCalibration;
        request.options.audioChannel = s->audioChannel;
        request.options.scramble = s->scramble;
        request.mask = s->mosaic;
    }

    // Set before the worker starts so reject and closeEvent refuse to close while it runs.
    m_running = true;
    m_start->setEnabled(false);
    const CInfoFrameIdx* playing = m_context.playing;
    request.source = m_source;
    // Taken now on this thread, so the request holds the list as it was at Start.
    if (playing && m_context.following)
        request.following = m_context.following(m_source);
    // The request is copied into the worker; `playing` must stay valid until Run returns, and
    // without it the result is an error with nothing written.
    m_worker = std::thread([this, request, playing] {
        const int result = playing ? m_writer.Run(request, *playing) : int(BACKUP_RESULT_ERROR);
        QMetaObject::invokeMethod(this, [this, result] { OnBackupDone(result); }, Qt::QueuedConnection);
    });
}

void CDlgBackup::EnableControls(bool busy)
{
    m_busy = busy;
    // `busy` comes from the writer through CopyingChanged; Start stays disabled while m_running,
    // even once copying has ended.
    for (QWidget* w : std::initializer_list<QWidget*>{m_endDate, m_endTime, m_vehicle, m_driver, m_memo, m_memoTitle,
                                                     m_browse, m_category, m_close})
        w->setEnabled(!busy);
    m_start->setEnabled(!busy && !m_running);
    m_cancel->setEnabled(busy);
}

void CDlgBackup::OnBackupDone(int result)
{
    // The worker's last act is posting this call, so the join returns promptly.
    if (m_worker.joinable())
        m_worker.join();
    emit BackupFinished(result);
    switch (result) {
    case BACKUP_RESULT_ERROR: {
        // What became of the files, then why: the card gone, or the file and the system's words.
        QString why = m_writer.Reason();
        if (m_writer.CardRemoved())
            why = WithDetail(GetLangString("Message", "BACKUPCARDREMOVED", "BACKUPCARDREMOVED"), why);
        ShowMessage(WithDetail(GetLangString("Message", "BACKUPERROR", "BACKUPERROR"), why));
        break;
    }
    case BACKUP_RESULT_CANCELLED: ShowMessage(GetLangString("Message", "BACKUPCANCEL", "BACKUPCANCEL")); break;
    default: ShowMessage(DoneText()); break;
    }
    // A category folder the run made and removed again is no longer offered; the typed name stays.
    if (result != BACKUP_RESULT_DONE) {
        const QString typed = m_category->currentText();
        const int item = m_category->findText(typed.trimmed());
        if (item >= 0 && !QFileInfo(platform::JoinPath(m_folder->text(), typed.trimmed())).isDir()) {
            m_category->removeItem(item);
            m_category->setEditText(typed);
        }
    }
    // Cleared before EnableControls so Start is enabled again.
    m_running = false;
    EnableControls(false);
}

QString CDlgBackup::DoneText() const
{
    // Everything the card holds of the range is copied. A recording cut off leaves the backup
    // short of what its index says was recorded: at its end, or in a gap before a later one.
    const QStringList& cut = m_writer.CutRecordings();
    const auto& leftOut = m_writer.LeftOutFiles();
    const auto& stop = m_writer.ReadStopped();
    if (cut.isEmpty() && leftOut.empty() && !stop)
        return GetLangString("Message", "BACKUPOK", "BACKUPOK");
    QStringList lines;
    // A read stop is told first, with the last picture saved if any, then the reason, then each
    // cut recording.
    if (stop) {
        // Saved up to where a failing card's reads stopped: up to which picture, and why.
        lines << (stop->last.path.isEmpty()
                      ? GetLangString("Message", "BACKUPNOREAD", "BACKUPNOREAD")
                      : GetLangString("Message", "BACKUPREADSTOP", "BACKUPREADSTOP")
                            .arg(PictureTimeText(stop->last.ms), QDir::toNativeSeparators(stop->last.path)));
        lines << stop->reason;
        for (const QString& path : cut)
            lines << GetLangString("Message", "BACKUPCUTOFF", "BACKUPCUTOFF").arg(QDir::toNativeSeparators(path));
    } else if (cut.size() == 1 && m_writer.EndsAtCut()) {
        lines << GetLangString("Message", "BACKUPCUT", "BACKUPCUT").arg(QDir::toNativeSeparators(cut.front()));
    } else if (!cut.isEmpty()) {
        lines << GetLangString("Message", "BACKUPPART", "BACKUPPART");
        for (const QString& path : cut)
            lines << GetLangString("Message", "BACKUPCUTOFF", "BACKUPCUTOFF").arg(QDir::toNativeSeparators(path));
    } else {
        lines << GetLangString("Message", "BACKUPSAVED", "BACKUPSAVED");
    }
    // The files passed over hold nothing the backup could copy.
    for (const CBackupWriter::LeftOut& file : leftOut) {
        // NoPictures is told as an empty file; every other load failure as a file that is not a
        // recording.
        const QString text = file.reason == CInfoFrameIdx::LoadFailure::NoPictures
                                 ? GetLangString("Message", "BACKUPLEFTEMPTY", "BACKUPLEFTEMPTY")
                                 : GetLangString("Message", "BACKUPLEFTNOTREC", "BACKUPLEFTNOTREC");
        lines << text.arg(QDir::toNativeSeparators(file.path));
    }
    return lines.join(QLatin1Char('\n'));
}

void CDlgBackup::ShowMessage(const QString& text)
{
    const QString caption = GetLangString("ToolTip", "BACKUP", "BACKUP");
    // A message hook from the context, when present, replaces the message box.
    if (m_context.message) {
        m_context.message(this, text, caption);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    WidenToTitle(box);
    box.exec();
}

void CDlgBackup::reject()
{
    if (m_running)
        return; // the writer uses this dialog until its result is shown
    QDialog::reject();
}

void CDlgBackup::closeEvent(QCloseEvent* event)
{
    // Ignored while running, for the same reason as reject.
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

bool CDlgBackup::eventFilter(QObject* watched, QEvent* event)
{
    // Enter and Escape are swallowed everywhere except Enter in the memo, which returning false
    // passes on as a new line; in the end fields, Enter first commits the typed value.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
        if (enter && watched == m_memo)
            return false; // a new line in the memo
        if (enter && watched == m_endDate)
            m_endDate->interpretText(); // takes the typed end
        if (enter && watched == m_endTime)
            m_endTime->Commit();
        if (enter || key == Qt::Key_Escape)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgBackup::CategoryCreated(const QString& category)
{
    // Queued to the dialog's thread; selects the name of the folder the writer just made.
    QMetaObject::invokeMethod(this, [this, category] {
        m_category->addItem(category);
        m_category->setCurrentIndex(m_category->count() - 1);
    }, Qt::QueuedConnection);
}

void CDlgBackup::CopyingChanged(bool copying)
{
    // Queued because the writer calls this from its worker thread.
    QMetaObject::invokeMethod(this, [this, copying] { EnableControls(copying); }, Qt::QueuedConnection);
}

void CDlgBackup::SetProgressRange(int maximum)
{
    QMetaObject::invokeMethod(this, [this, maximum] { m_progress->setRange(0, maximum); }, Qt::QueuedConnection);
}

void CDlgBackup::SetProgressPos(int position)
{
    QMetaObject::invokeMethod(this, [this, position] { m_progress->setValue(position); }, Qt::QueuedConnection);
}
