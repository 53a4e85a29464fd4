/*
 * Runs the video export dialog. It builds the pickers, sets the first range from the frame on
 * screen, and keeps the end pickers, the length and the name in step while the user edits. On
 * START it turns the range into a SaveAviJob and runs SaveAviThreadProc on a QThread. QueuedSink
 * and a final queued call carry progress and the outcome back to this thread. OnSaveAviDone then
 * joins the thread and frees the output and sink. The worker shares only m_stop with the dialog,
 * and a non-null m_thread marks a running export, which blocks a second START, reject and close.
 */
#include "CDlgSaveAVI.h"

#include "CExportOverlayBoxes.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/codec/CCodecModule.h"
#include "CRangeDateTimeEdit.h"
#include "roadlens/control/CRangeTimeEdit.h"
#include "ExportDialogParts.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "common/PathField.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QDateTimeEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalBlocker>
#include <QThread>

namespace {

// Calendar values without a zone: no daylight-saving gap can move them.
QDateTime ToDateTime(const SYSTEMTIME& st)
{
    // Milliseconds are dropped, and the UTC spec matches the pickers, which are set to Qt::UTC, so
    // the fields show the values unchanged.
    return QDateTime(QDate(st.wYear, st.wMonth, st.wDay), QTime(st.wHour, st.wMinute, st.wSecond), Qt::UTC);
}

// The caller supplies the milliseconds: RangeStart passes 0 and RangeEnd passes 999, so the end
// second is counted in full.
SYSTEMTIME Compose(const QDate& d, const QTime& t, int milliseconds)
{
    SYSTEMTIME st{};
    st.wYear = uint16_t(d.year());
    st.wMonth = uint16_t(d.month());
    st.wDay = uint16_t(d.day());
    st.wHour = uint16_t(t.hour());
    st.wMinute = uint16_t(t.minute());
    st.wSecond = uint16_t(t.second());
    st.wMilliseconds = uint16_t(milliseconds);
    return st;
}

qint64 Seconds(const SYSTEMTIME& st)
{
    // A time that cannot be converted counts as second 0.
    return SystemTimeToTime(st).value_or(0);
}

// Progress from the export thread, queued to the dialog.
class QueuedSink : public ISaveAviSink {
public:
    QueuedSink(QObject* dialog, std::function<void(int)> begin, std::function<void(int, int)> progress)
        : m_dialog(dialog), m_begin(std::move(begin)), m_progress(std::move(progress))
    {
    }
    // This runs on the export thread; the functor is copied into a lambda posted to the dialog, so
    // the widget updates run on the dialog's thread.
    void Begin(int count) override
    {
        QMetaObject::invokeMethod(m_dialog, [f = m_begin, count] { f(count); }, Qt::QueuedConnection);
    }
    void Progress(int position, int percent) override
    {
        QMetaObject::invokeMethod(m_dialog, [f = m_progress, position, percent] { f(position, percent); },
                                  Qt::QueuedConnection);
    }

private:
    QObject* m_dialog;
    std::function<void(int)> m_begin;
    std::function<void(int, int)> m_progress;
};

} // namespace

// The default message box and folder chooser set here can later be replaced through SetMessageBox
// and SetFolderChooser. BuildControls must run before any widget is used below.
CDlgSaveAVI::CDlgSaveAVI(Context context, const SYSTEMTIME& initialStart, QWidget* parent)
    : QDialog(parent), m_context(std::move(context)), m_initialStart(initialStart)
{
    setObjectName(QStringLiteral("CDlgSaveAVI"));
    m_messageBox = [this](const QString& text, bool question) {
        return ShowExportMessage(this, GetLangString("ToolTip", "SAVEAVI", "SAVEAVI"), text, question);
    };
    m_chooseFolder = [this](const QString& current) { return ChooseExportFolder(this, current); };
    BuildControls();

    CInfoSetting& settings = *m_context.settings;
    m_boxes->SetMask(settings.exportOverlayMask);
    // The folder resolved at start is written back into the settings before it is shown.
    settings.saveAviFolder = ExportFolderAtStart(settings, settings.saveAviFolder, "VIDEO");
    ShowPath(m_folder, settings.saveAviFolder);

    // The range starts at the frame on screen; it ends 29.999 s later or at the last picture.
    const QDateTime start = ToDateTime(m_initialStart);
    m_fromDate->setDateTime(start);
    m_fromTime->setDateTime(start);
    const qint64 startMs = SystemTimeToMs(m_initialStart).value_or(0);
    // When the last picture's time cannot be converted it falls back to the start, so the end
    // equals the start. For example, with a start of 10:00:00 and a last picture at 10:00:20 the
    // end is 10:00:20; with the last picture at 10:05:00 it is 10:00:29, plus the 999 ms from
    // RangeEnd.
    const qint64 lastMs = SystemTimeToMs(m_context.lastVideo).value_or(startMs);
    const qint64 endMs = std::min(startMs + 29000, lastMs);
    const QDateTime last = ToDateTime(m_context.lastVideo);
    // The std::max calls keep the end and the upper limits no earlier than the start, even when
    // the last picture precedes it.
    const QDateTime end = ToDateTime(MsToSystemTime(std::max(endMs, startMs)));
    m_toDate->SetLimits(start, std::max(start, last));
    m_toDate->SetClamped(end);
    m_toTime->SetLimits(start, std::max(start, last));
    m_toTime->SetClamped(end);
    UpdateLengthAndName();
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    m_cancel->setEnabled(false);
    // Holds the last end that gave a valid range; OnToTimeChange rolls back to it.
    m_acceptedTo = m_toTime->dateTime();
    m_audio->setChecked(false);

    // These are connected only after the initial values are set, so those values pass through
    // neither handler.
    connect(m_toDate, &CRangeDateTimeEdit::Changed, this, [this] { OnToDateChange(); });
    connect(m_toTime, &CRangeTimeEdit::Changed, this, [this] { OnToTimeChange(); });
}

CDlgSaveAVI::~CDlgSaveAVI()
{
    // The worker uses m_stop, the output and the sink that this object owns, so it is told to stop
    // and joined before anything is destroyed.
    if (m_thread) {
        m_stop = true;
        m_thread->wait();
        delete m_thread;
    }
}

void CDlgSaveAVI::BuildControls()
{
    setWindowTitle(GetLangString("ToolTip", "SAVEAVI", "SAVEAVI"));
    auto* grid = new QGridLayout(this);
    auto picker = [this](const char* name, const char* format) {
        auto* edit = new QDateTimeEdit(this);
        edit->setObjectName(QLatin1String(name));
        // Same UTC spec as ToDateTime, so the values set on the start pickers come back unchanged.
        edit->setTimeSpec(Qt::UTC);
        edit->setDisplayFormat(QLatin1String(format));
        return edit;
    };
    m_fromDate = picker("fromDate", "yyyy-MM-dd");
    m_fromTime = picker("fromTime", "HH:mm:ss");
    // The end pickers take every moment from the start to the last picture.
    auto limited = [this](const char* name, const char* format) {
        auto* edit = new CRangeDateTimeEdit(this);
        edit->setObjectName(QLatin1String(name));
        edit->setDisplayFormat(QLatin1String(format));
        return edit;
    };
    m_toDate = limited("toDate", "yyyy-MM-dd");
    // The time picker holds the whole end, date included, and RangeEnd reads both from it; the
    // date picker only mirrors it.
    m_toTime = new CRangeTimeEdit(this);
    m_toTime->setObjectName(QStringLiteral("toTime"));
    m_toDate->setCalendarPopup(true);
    // The start is fixed at the frame on screen.
    m_fromDate->setEnabled(false);
    m_fromTime->setEnabled(false);
    grid->addWidget(new QLabel(GetLangString("GUI", "FROM", "FROM"), this), 0, 0);
    grid->addWidget(m_fromDate, 0, 1);
    grid->addWidget(m_fromTime, 0, 2);
    grid->addWidget(new QLabel(GetLangString("GUI", "TO", "TO"), this), 1, 0);
    grid->addWidget(m_toDate, 1, 1);
    grid->addWidget(m_toTime, 1, 2);
    m_length = new QLineEdit(this);
    m_length->setObjectName(QStringLiteral("length"));
    m_length->setReadOnly(true);
    m_length->setAlignment(Qt::AlignCenter);
    grid->addWidget(m_length, 2, 1);
    grid->addWidget(new QLabel(GetLangString("GUI", "SECOND", "SECOND"), this), 2, 2);

    m_boxes = new CExportOverlayBoxes(this);
    grid->addWidget(m_boxes, 3, 0, 1, 3);
    m_audio = new QCheckBox(GetLangString("GUI", "AUDIO", "AUDIO"), this);
    m_audio->setObjectName(QStringLiteral("audio"));
    grid->addWidget(m_audio, 4, 0, 1, 3);

    grid->addWidget(new QLabel(GetLangString("GUI", "AVIFOLDER", "AVIFOLDER"), this), 5, 0);
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("folder"));
    m_folder->setReadOnly(true);
    grid->addWidget(m_folder, 5, 1);
    m_browse = new QPushButton(GetLangString("GUI", "BROWSE", "BROWSE"), this);
    m_browse->setAutoDefault(false); // Enter in the end time takes the time, it opens no folder browser
    grid->addWidget(m_browse, 5, 2);
    grid->addWidget(new QLabel(GetLangString("GUI", "AVINAME", "AVINAME"), this), 6, 0);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("name"));
    grid->addWidget(m_name, 6, 1, 1, 2);

    m_progress = new QProgressBar(this);
    m_progress->setTextVisible(false);
    grid->addWidget(m_progress, 7, 0, 1, 2);
    m_percent = new QLabel(this);
    m_percent->setObjectName(QStringLiteral("percent"));
    grid->addWidget(m_percent, 7, 2);

    auto* buttons = new QHBoxLayout;
    m_start = new QPushButton(GetLangString("GUI", "START", "START"), this);
    m_cancel = new QPushButton(GetLangString("GUI", "CANCEL", "CANCEL"), this);
    m_close = new QPushButton(GetLangString("GUI", "CLOSE", "CLOSE"), this);
    // No button is auto-default, so Enter in a field presses none of them.
    for (QPushButton* b : {m_start, m_cancel, m_close}) {
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    grid->addLayout(buttons, 8, 0, 1, 3);

    connect(m_browse, &QPushButton::clicked, this, &CDlgSaveAVI::OnBrowse);
    connect(m_start, &QPushButton::clicked, this, &CDlgSaveAVI::OnStart);
    connect(m_cancel, &QPushButton::clicked, this, &CDlgSaveAVI::OnCancelExport);
    connect(m_close, &QPushButton::clicked, this, &QDialog::accept);
}

SYSTEMTIME CDlgSaveAVI::RangeStart() const
{
    return Compose(m_fromDate->date(), m_fromTime->time(), 0);
}

SYSTEMTIME CDlgSaveAVI::RangeEnd() const
{
    return Compose(m_toTime->date(), m_toTime->time(), 999);
}

// Used both for the length shown and for START, which adds the folder, name, audio, mask and
// output fields afterwards.
SaveAviJob CDlgSaveAVI::RangeJob() const
{
    SaveAviJob job;
    job.recordingPath = m_context.recordingPath;
    job.startSecond = Seconds(RangeStart());
    job.endSecond = Seconds(RangeEnd());
    // The start is the picture on screen: of a time the recorder's clock gave twice, the pass
    // the user was watching.
    if (m_context.shown.path == job.recordingPath && m_context.shown.ms / 1000 == job.startSecond)
        job.from = m_context.shown;
    job.options = m_context.options;
    job.host = m_context.host;
    if (m_context.following)
        job.following = m_context.following(job.recordingPath);
    return job;
}

void CDlgSaveAVI::UpdateLengthAndName()
{
    const SYSTEMTIME start = RangeStart();
    // The movie's length where its recordings can be walked; else the time the range spans.
    const int movie = m_context.recordingPath.isEmpty() ? -1 : SaveAviMovieSeconds(RangeJob());
    m_length->setText(QString::number(movie >= 0 ? movie : qint32(Seconds(RangeEnd()) - Seconds(start) + 1)));
    // The start as yyyyMMdd_HHmmss, with every field but the year zero-padded to two digits.
    m_name->setText(QString::asprintf("%d%.2d%.2d_%.2d%.2d%.2d", start.wYear, start.wMonth, start.wDay, start.wHour,
                                      start.wMinute, start.wSecond));
}

bool CDlgSaveAVI::IsRangeValid() const
{
    // Valid when the end second is not before the start second; equal seconds give a length of 1.
    return qint32(Seconds(RangeEnd()) - Seconds(RangeStart()) + 1) > 0;
}

void CDlgSaveAVI::OnToDateChange()
{
    // The time field holds the whole end: another day keeps its time of day within the limits.
    m_toTime->SetDate(m_toDate->date());
    m_toDate->SetClamped(m_toTime->dateTime());
}

void CDlgSaveAVI::OnToTimeChange()
{
    if (!IsRangeValid()) {
        // An invalid end is rolled back, and the length and name keep their last values.
        m_toTime->SetClamped(m_acceptedTo);
    } else {
        UpdateLengthAndName();
        m_acceptedTo = m_toTime->dateTime();
    }
    // A time typed across midnight moves the date with it.
    m_toDate->SetClamped(m_toTime->dateTime());
}

void CDlgSaveAVI::OnBrowse()
{
    const QString folder = m_chooseFolder(m_folder->text());
    // An empty result means nothing was chosen, and the field and settings stay unchanged.
    if (folder.isEmpty())
        return;
    ShowPath(m_folder, folder);
    m_context.settings->SaveAviFolder(folder);
}

bool CDlgSaveAVI::Ask(const QString& text, bool question)
{
    return m_messageBox(text, question);
}

void CDlgSaveAVI::OnStart()
{
    // A START while an export runs is ignored.
    if (m_thread)
        return;
    m_toTime->Commit(); // an end still being typed counts as typed
    const QString folder = ExportFolderAtPress(*m_context.settings, m_folder->text(), "VIDEO");
    const QString name = AcceptedExportName(
        m_name, [&](const QString& n) { return SaveAviPath(folder, n); },
        [this](const QString& text, bool question) { return Ask(text, question); });
    // AcceptedExportName may question the user through Ask; an empty name stops START.
    if (name.isEmpty())
        return;
    // A length field of zero or not a number (toInt gives 0) blocks the export.
    if (m_length->text().toInt() <= 0) {
        Ask(GetLangString("Message", "AVIERROR", "AVIERROR"), false);
        return;
    }

    SaveAviJob job = RangeJob();
    job.folder = folder;
    job.name = name;
    job.audio = m_audio->isChecked();
    job.overlayMask = m_boxes->Mask();
    // Channel 0 carries audio; -1 leaves it out.
    job.options.audioChannel = job.audio ? 0 : -1;
    // job.following already holds the list taken in RangeJob; listed keeps the callback for the
    // worker to ask again.
    job.listed = m_context.following;
    job.playingClosed = m_context.playingClosed;
    // The mask is stored before the output is made, so a failed writer still keeps the choice.
    m_context.settings->exportOverlayMask = job.overlayMask;

    if (m_context.makeOutput) {
        m_output = m_context.makeOutput();
    } else {
        QString error;
        m_output = CCodecModule::CreateMovieWriter(m_context.overlay, &error);
        // When no writer is made, its error is shown and no thread starts.
        if (!m_output) {
            Ask(error, false);
            return;
        }
    }
    m_sink = std::make_unique<QueuedSink>(
        this, [this](int count) { m_progress->setRange(0, std::max(count, 1)); },
        [this](int position, int percent) { OnProgress(position, percent); });
    EnableControls(true);
    m_stop = false;
    // The raw pointers stay valid because the unique_ptrs are reset only in OnSaveAviDone, after
    // the thread is joined.
    IMovieOutput* output = m_output.get();
    ISaveAviSink* sink = m_sink.get();
    // The job is captured by value; the worker reads m_stop through this, and as its last step it
    // posts OnSaveAviDone to the dialog's thread.
    m_thread = QThread::create([this, job, output, sink] {
        const SaveAviOutcome outcome = SaveAviThreadProc(job, *output, m_stop, *sink);
        QMetaObject::invokeMethod(this, [this, outcome] { OnSaveAviDone(outcome); }, Qt::QueuedConnection);
    });
    m_thread->start();
}

void CDlgSaveAVI::OnProgress(int position, int percent)
{
    // A position past the range's maximum is clamped to it.
    m_progress->setValue(std::min(position, m_progress->maximum()));
    m_percent->setText(QStringLiteral("%1 %").arg(percent));
}

void CDlgSaveAVI::OnCancelExport()
{
    // Only raises the flag; the export ends when the worker notices it, and its outcome still
    // arrives through OnSaveAviDone.
    m_stop = true;
}

void CDlgSaveAVI::OnSaveAviDone(const SaveAviOutcome& outcome)
{
    switch (outcome.result) {
    case SaveAviResult::Failed: {
        // What became of the movie, then why: the card gone, or the file and the system's words.
        QString why = outcome.reason;
        // A removed card puts its own text in front of the reason.
        if (outcome.cardRemoved)
            why = WithDetail(GetLangString("Message", "AVICARDREMOVED", "AVICARDREMOVED"), why);
        Ask(WithDetail(GetLangString("Message", "AVIERROR", "AVIERROR"), why), false);
        break;
    }
    case SaveAviResult::Stopped: Ask(GetLangString("Message", "AVICANCEL", "AVICANCEL"), false); break;
    case SaveAviResult::Finished:
        // A read stop outranks an early end: its message gives the last picture's time and path.
        if (!outcome.readStop.isEmpty())
            // Saved up to where a failing card's reads stopped: up to which picture, and why.
            Ask(WithDetail(GetLangString("Message", "AVIREADSTOP", "AVIREADSTOP")
                               .arg(QDateTime::fromMSecsSinceEpoch(outcome.lastPictureMs, Qt::UTC)
                                        .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")),
                                    QDir::toNativeSeparators(outcome.lastPicturePath)),
                           outcome.readStop),
                false);
        else if (outcome.endedEarlyAt.isEmpty())
            Ask(GetLangString("Message", "AVIOK", "AVIOK"), false);
        else
            Ask(GetLangString("Message", "AVICUT", "AVICUT").arg(QDir::toNativeSeparators(outcome.endedEarlyAt)), false);
        break;
    case SaveAviResult::None: break;
    }
    if (m_thread) {
        // The worker posted this call as its final step, so this wait ends once its lambda
        // returns.
        m_thread->wait();
        delete m_thread;
        m_thread = nullptr;
    }
    m_output.reset();
    m_sink.reset();
    // The controls come back only after the output and sink are freed.
    EnableControls(false);
    m_progress->setValue(0);
    m_percent->clear();
    emit exportEnded(int(outcome.result));
}

void CDlgSaveAVI::EnableControls(bool running)
{
    // Cancel is enabled exactly when everything else is disabled; the start pickers and folder
    // field are not touched.
    m_cancel->setEnabled(running);
    for (QWidget* w : std::initializer_list<QWidget*>{m_toDate, m_toTime, m_boxes, m_browse, m_name, m_start,
                                                      m_close, m_audio})
        w->setEnabled(!running);
}

void CDlgSaveAVI::reject()
{
    // Escape does nothing while an export runs.
    if (!m_thread)
        QDialog::reject();
}

void CDlgSaveAVI::closeEvent(QCloseEvent* event)
{
    // Closing the window is refused while an export runs.
    if (m_thread)
        event->ignore();
    else
        QDialog::closeEvent(event);
}
