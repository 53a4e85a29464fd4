#include "CDlgFormatSD.h"

#include "CDlgMessage.h"
#include "MessageBoxTitle.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QDir>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QTimer>
#include <QEventLoop>
#include <QLocale>
#include <QPushButton>
#include <memory>

using namespace platform;
using sdcard::CardFlowVariant;

namespace {

QString Gui(const char* key, const char* def)
{
    return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QLatin1String(def));
}

QString Tip(const char* key)
{
    return GetLangString(QStringLiteral("ToolTip"), QLatin1String(key), QLatin1String(key));
}

} // namespace

// The worker's side: percent and the wait box go over by posted calls.
class CDlgFormatSD::Progress : public sdcard::IFormatProgress {
public:
    explicit Progress(CDlgFormatSD* dialog) : m_dialog(dialog), m_handle(dialog->Handle()) {}
    void Percent(int percent) override
    {
        QMetaObject::invokeMethod(m_dialog, [d = m_dialog, percent] { d->SetPercent(percent); }, Qt::QueuedConnection);
    }
    void WaitShow() override { PostMessage(m_handle, WM_USER_FORMAT_WAIT); }
    void WaitClose() override
    {
        QMetaObject::invokeMethod(m_dialog, [d = m_dialog] { d->CloseWait(); }, Qt::QueuedConnection);
    }

private:
    QPointer<CDlgFormatSD> m_dialog;
    HWND m_handle;
};

CDlgFormatSD::CDlgFormatSD(Setup setup, sdcard::IFormatSystem& system, QWidget* parent)
    : QDialog(parent), CMessageWindow(this), m_setup(std::move(setup)), m_formatter(system)
{
    OnInitDialog();
}

CDlgFormatSD::~CDlgFormatSD()
{
    m_formatter.Cancel();
    JoinWorker();
    DetachMessages();
}

void CDlgFormatSD::JoinWorker()
{
    if (m_worker.joinable())
        JoinServingMessages(m_worker);
}

void CDlgFormatSD::OnInitDialog()
{
    const bool older = m_setup.variant == CardFlowVariant::Roadlens;
    setWindowTitle(Gui("FORMATSDCARD", "Format SD card"));
    auto* drive = new QLabel(QStringLiteral("%1 : %2").arg(Gui("DISKDRIVE", "Drive"), m_setup.driveName), this);
    auto* fs = new QLabel(Gui("FILESYSTEM", "File system: FAT32"), this);
    m_quick = new QCheckBox(Gui("QUICKFORMAT", "Quick format"), this);
    m_backup = new QCheckBox(Gui("BACKUPCONFIGFILE", "Back up the configuration file"), this);
    m_copyPlayer = new QCheckBox(older ? Gui("COPYSETUPFILE", "Copy setup file") : Gui("COPYROADLENS", "Copy the player"), this);
    m_copyTool = new QCheckBox(Gui("COPYSETKIT", "Copy the configuration tool"), this);
    m_masterSd = new QCheckBox(Gui("MASTERSD", "Master SD"), this);
    m_noConfig = new QCheckBox(Gui("NOCONFIGFILE", "No configuration file"), this);
    m_progress = new QProgressBar(this);
    m_percent = new QLineEdit(this);
    m_percent->setReadOnly(true);
    m_percent->setAlignment(Qt::AlignCenter);
    m_percent->setMaximumWidth(60);
    m_start = new QPushButton(Gui("START", "Start"), this);
    m_cancel = new QPushButton(Gui("CANCEL", "Cancel"), this);
    m_close = new QPushButton(Gui("CLOSE", "Close"), this);
    m_start->setAutoDefault(false);
    m_cancel->setAutoDefault(false);
    m_close->setAutoDefault(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(drive, 0, 0, 1, 2);
    grid->addWidget(fs, 1, 0, 1, 2);
    grid->addWidget(m_quick, 2, 0);
    grid->addWidget(m_backup, 3, 0);
    grid->addWidget(m_noConfig, 3, 1);
    grid->addWidget(m_copyPlayer, 4, 0);
    grid->addWidget(m_copyTool, 4, 1);
    grid->addWidget(m_masterSd, 5, 0);
    auto* bar = new QHBoxLayout;
    bar->addWidget(m_progress, 1);
    bar->addWidget(m_percent);
    grid->addLayout(bar, 6, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_start);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_close);
    grid->addLayout(buttons, 7, 0, 1, 2);

    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_progress->setTextVisible(false);  // the percent field beside it tells the number
    m_backup->setChecked(true);
    if (!older) {
        // Vendors 3 and 4 ship without the programs; 5 with the player.
        m_copyPlayer->setChecked(m_setup.vendor == 5 && HaveCardPrograms());
        m_copyTool->setChecked(false);
    }
    // What the copies put on the card, or why there is nothing to copy.
    const QString copyTip = HaveCardPrograms()
        ? QStringLiteral("%1\n%2").arg(Tip("COPYCARDPROGRAMS"), m_setup.cardPrograms.join(QLatin1Char('\n')))
        : QStringLiteral("%1\n%2").arg(Tip("NOCARDPROGRAMS"), QDir::toNativeSeparators(m_setup.cardProgramsFolder));
    for (QCheckBox* copy : {m_copyPlayer, m_copyTool}) {
        copy->setToolTip(copyTip);
        copy->setEnabled(HaveCardPrograms());
    }
    m_masterSd->hide();
    if (older) {
        m_copyTool->hide();
        m_noConfig->hide();
    }
    m_cancel->setEnabled(false);
    m_wait = new CDlgMessage(this);

    connect(m_start, &QPushButton::clicked, this, &CDlgFormatSD::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgFormatSD::OnCancelFormat);
    connect(m_close, &QPushButton::clicked, this, &CDlgFormatSD::reject);
    if (!older) {
        connect(m_backup, &QCheckBox::clicked, this, &CDlgFormatSD::OnBackupClicked);
        connect(m_noConfig, &QCheckBox::clicked, this, &CDlgFormatSD::OnNoConfigClicked);
    }
}

void CDlgFormatSD::OnBackupClicked()
{
    if (m_backup->isChecked())
        m_noConfig->setChecked(false);
}

void CDlgFormatSD::OnNoConfigClicked()
{
    if (m_noConfig->isChecked())
        m_backup->setChecked(false);
}

void CDlgFormatSD::SetIdle(bool idle)
{
    for (QWidget* w : {static_cast<QWidget*>(m_quick), static_cast<QWidget*>(m_backup), static_cast<QWidget*>(m_noConfig),
                       static_cast<QWidget*>(m_copyPlayer), static_cast<QWidget*>(m_copyTool),
                       static_cast<QWidget*>(m_masterSd), static_cast<QWidget*>(m_start), static_cast<QWidget*>(m_close)})
        w->setEnabled(idle && (HaveCardPrograms() || (w != m_copyPlayer && w != m_copyTool)));
    // A quick format cannot stop once it runs.
    m_cancel->setEnabled(!idle && !m_quick->isChecked());
}

void CDlgFormatSD::OnStart()
{
    if (m_formatting)
        return;
    // The card flow's word first: the card may have been swapped since the dialog opened.
    if (m_setup.atStart && !m_setup.atStart(m_backup->isChecked()))
        return;
    JoinWorker();
    SetIdle(false);
    m_formatting = true;
    m_waitEnded = false;
    m_quickRun = m_quick->isChecked();
    m_worker = std::thread([this] { FormatCard(); });
}

void CDlgFormatSD::OnCancelFormat()
{
    m_formatter.Cancel();
}

void CDlgFormatSD::FormatCard()
{
    // Worker thread.
    Progress progress(this);
    sdcard::FormatTarget target = m_setup.target;
    target.emptyBigCards = m_setup.variant == CardFlowVariant::Configurator;
    const sdcard::FormatOutcome out = m_formatter.Format(target, m_quickRun, progress);
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        m_outcome = out;
    }
    const HWND self = Handle();
    SendMessage(self, WM_USER_FORMAT_RESULT, WPARAM(out.state));
    if (out.state == sdcard::FormatState::Success)
        SendMessage(self, WM_USER_FORMAT_DONE);
}

LRESULT CDlgFormatSD::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_USER_FORMAT_DONE:
        OnFormatDone();
        return 0;
    case WM_USER_FORMAT_RESULT:
        OnFormatResult(int(wParam));
        return 0;
    case WM_USER_FORMAT_CLOSE:
        OnFormatClose();
        return 0;
    case WM_USER_FORMAT_WAIT:
        if (m_setup.variant == CardFlowVariant::Configurator)
            OnFormatWait();
        return 0;
    default:
        return 0;
    }
}

void CDlgFormatSD::OnFormatResult(int result)
{
    sdcard::FormatOutcome outcome;
    {
        std::lock_guard<std::mutex> lock(m_outcomeMutex);
        outcome = m_outcome;
    }
    m_began = m_began || outcome.began;
    m_mountPoint = outcome.mountPoint;
    m_cardId = outcome.cardId;
    if (result == 0)
        return;
    m_formatting = false;
    m_ended = EndedBy(outcome);
    if (m_ended) {
        // The card lost its files: nothing here can go on. The card flow says what was done,
        // what failed and where the card's configuration is kept, in one box.
        m_failureDetail = outcome.step == sdcard::FormatStep::None ? QString() : FailureText(outcome);
        done(QDialog::Rejected);
        return;
    }
    SetIdle(true);
    m_progress->setValue(0);
    m_percent->clear();
    // A cancel has a detail only when the card could not be mounted again.
    m_failureDetail = result == 2 && outcome.step == sdcard::FormatStep::None ? QString() : FailureText(outcome);
    Message(result == 2 ? QStringLiteral("FORMATCANCEL") : QStringLiteral("FORMATFAIL"));
}

std::optional<sdcard::FormatEnd> CDlgFormatSD::EndedBy(const sdcard::FormatOutcome& outcome)
{
    if (outcome.state == sdcard::FormatState::Success)
        return std::nullopt;
    // A failure that left the card neither as it was nor readable: part of its files deleted,
    // or its start overwritten.
    if (outcome.state == sdcard::FormatState::Failed && !outcome.formatted && !outcome.erased) {
        if (outcome.emptied)
            return sdcard::FormatEnd::FailedPartlyEmptied;
        if (outcome.startWritten)
            return sdcard::FormatEnd::FailedStartWritten;
    }
    if (!outcome.erased && !outcome.formatted)
        return std::nullopt;
    // Erasing that stopped part way: mkfs.fat never ran, and the card was not erased whole.
    if (outcome.state == sdcard::FormatState::Failed && outcome.step == sdcard::FormatStep::Erase)
        return sdcard::FormatEnd::FailedErasing;
    if (outcome.state == sdcard::FormatState::Cancelled)
        return outcome.emptied     ? sdcard::FormatEnd::CancelledEmptied
               : outcome.formatted ? sdcard::FormatEnd::CancelledErased
                                   : sdcard::FormatEnd::CancelledUnusable;
    return outcome.formatted ? sdcard::FormatEnd::FormattedNotMounted : sdcard::FormatEnd::FailedErased;
}

namespace {

// Keeps a box open that may not be closed (a step that runs to its end): neither Escape nor a
// close request reaches it.
class KeepOpen : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        return event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape;
    }
};

} // namespace

bool CDlgFormatSD::WaitForWalk(QWidget* owner, sdcard::CCardWalk& walk)
{
    QEventLoop loop;
    QProgressDialog* box = nullptr;
    const sdcard::CCardWalk::Kind kind = walk.GetKind();
    const auto text = [kind](qint64 entries) {
        switch (kind) {
        case sdcard::CCardWalk::Kind::Reading:
            return Gui("READINGCARDCONFIG", "Reading the card's configuration.");
        case sdcard::CCardWalk::Kind::Writing:
            return Gui("WRITINGCARDSTEP", "Putting the folders, the configuration and the programs on the card. This step "
                                          "runs to its end; it cannot be cancelled.");
        case sdcard::CCardWalk::Kind::Walk:
            break;
        }
        return Gui("READINGCARDENTRIES", "Reading the card: %1 files and folders so far.").arg(QLocale().toString(entries));
    };
    walk.WhenDone([&loop] { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); });
    // The count shown, a few times a second; the end comes by WhenDone.
    QTimer poll;
    poll.setInterval(100);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (box)
            box->setLabelText(text(walk.Entries()));
    });
    // A card of few files is read before anything shows: meanwhile the windows paint, and the
    // user's input waits under the wait cursor.
    QTimer showing;
    showing.setSingleShot(true);
    QObject::connect(&showing, &QTimer::timeout, &loop, &QEventLoop::quit);
    showing.start(300);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!walk.Done())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
    showing.stop();
    if (walk.Done()) {
        walk.WhenDone({});
        return true;
    }

    QWidget* over = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : owner;
    QProgressDialog progress(over);
    box = &progress;
    progress.setWindowTitle(Gui("INITSDCARD", "Prepare SD card"));
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setRange(0, 0);
    progress.setMinimumDuration(0);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    const bool canCancel = walk.CanCancel();
    KeepOpen keepOpen;
    if (canCancel) {
        progress.setCancelButtonText(Gui("CANCEL", "Cancel"));
    } else {
        progress.setCancelButton(nullptr);
        progress.installEventFilter(&keepOpen);
    }
    // As wide as a card of millions of files needs from the start: a box that grew with the
    // count would be laid out and placed again as it reads.
    progress.setLabelText(text(9999999));
    progress.setMinimumWidth(progress.sizeHint().width());
    progress.setLabelText(text(walk.Entries()));
    bool cancelled = false;
    QObject::connect(&progress, &QProgressDialog::canceled, &loop, [&] {
        if (!canCancel)
            return; // a step that runs to its end: the box stays until it has
        cancelled = true;
        walk.Cancel();
        loop.quit();
    });
    progress.show();
    poll.start();
    if (!walk.Done())
        loop.exec();
    walk.WhenDone({});
    box = nullptr;
    return !cancelled;
}

QString CDlgFormatSD::FailureText(const sdcard::FormatOutcome& outcome)
{
    // The step, the reason the system gave, a failed remount after it, and whether the card
    // still holds its files: one line each.
    const auto text = [](const QString& key) { return GetLangString(QStringLiteral("Message"), key, key); };
    QStringList lines;
    if (outcome.refused != sdcard::FormatRefusal::None) {
        // Refused before anything was done: why, then the system's words where it gave any.
        lines << text(sdcard::FormatRefusalKey(outcome.refused));
        if (!outcome.error.isEmpty())
            lines << outcome.error;
    } else {
        const QString key = sdcard::FormatStepKey(outcome.step);
        lines << (key.isEmpty() ? outcome.error : QStringLiteral("%1: %2").arg(text(key), outcome.error));
    }
    if (!outcome.remountError.isEmpty())
        lines << QStringLiteral("%1: %2").arg(text(sdcard::FormatStepKey(sdcard::FormatStep::Mount)), outcome.remountError);
    // The write-protected card's own words say that nothing was changed.
    if (!outcome.began && outcome.refused != sdcard::FormatRefusal::WriteProtected)
        lines << text(QStringLiteral("FORMATNOTHINGDELETED"));
    return lines.join(QLatin1Char('\n')).trimmed();
}

void CDlgFormatSD::OnFormatDone()
{
    m_formatting = false;
    m_options.backup = m_backup->isChecked();
    m_options.copyPlayer = m_copyPlayer->isChecked();
    const bool older = m_setup.variant == CardFlowVariant::Roadlens;
    m_options.copyTool = !older && m_copyTool->isChecked();
    m_options.masterSd = !older && m_masterSd->isChecked();
    m_options.noConfig = !older && m_noConfig->isChecked();
    m_done = true;
    done(QDialog::Accepted);
}

void CDlgFormatSD::OnFormatWait()
{
    // The emptying may have ended before this message came: then there is nothing to wait for.
    if (!m_waitEnded)
        m_wait->exec();
}

void CDlgFormatSD::CloseWait()
{
    m_waitEnded = true;
    if (m_wait->isVisible())
        m_wait->close();
}

void CDlgFormatSD::OnFormatClose()
{
    if (!m_formatting)
        done(QDialog::Rejected);
}

void CDlgFormatSD::SetPercent(int percent)
{
    m_progress->setValue(percent);
    m_percent->setText(QString::number(percent));
}

void CDlgFormatSD::reject()
{
    // Neither Escape nor a close request ends the dialog while the worker runs.
    if (!m_formatting)
        QDialog::reject();
}

void CDlgFormatSD::closeEvent(QCloseEvent* event)
{
    if (m_formatting)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

void CDlgFormatSD::Message(const QString& key)
{
    if (showMessage) {
        showMessage(key);
        return;
    }
    const bool older = m_setup.variant == CardFlowVariant::Roadlens;
    QString text;
    if (older)
        text = GetLangString(QStringLiteral("Message"), key == QLatin1String("FORMATCANCEL") ? QStringLiteral("FormatCancel") : QStringLiteral("FormatFail"),
                             key == QLatin1String("FORMATCANCEL") ? QStringLiteral("Format Cancel") : QStringLiteral("Format Fail"));
    else
        text = GetLangString(QStringLiteral("Message"), key, key);
    const QString caption = older ? GetLangString(QStringLiteral("GUI"), QStringLiteral("Setting"), QStringLiteral("Setting"))
                                  : QCoreApplication::applicationName();
    if (!m_failureDetail.isEmpty())
        text += QLatin1Char('\n') + m_failureDetail;
    // An OK-only box: no icon.
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    WidenToTitle(box);
    box.exec();
}

sdcard::FormatReport CDlgFormatSD::Report() const
{
    sdcard::FormatReport report;
    report.end = m_done    ? sdcard::FormatEnd::Done
                 : m_ended ? *m_ended
                 : m_began ? sdcard::FormatEnd::FailedAfterStart
                           : sdcard::FormatEnd::Closed;
    report.options = m_options;
    report.mountPoint = m_mountPoint;
    report.cardId = m_cardId;
    if (m_ended)
        report.failure = m_failureDetail;
    return report;
}
