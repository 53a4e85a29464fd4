#include "CDlgOpenSD.h"

#include "CKeyFilter.h"
#include "common/CPathDialog.h"
#include "common/core/Language.h"
#include "common/MessageBoxTitle.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// A card read sooner than this shows no progress window; the count is looked at every
// kFollowEveryMs. The walk's end comes at once, as a queued call.
constexpr int kProgressAfterMs = 300;
constexpr int kFollowEveryMs = 50;
constexpr int kLeastWidth = 287;

} // namespace

CDlgOpenSD::CDlgOpenSD(const platform::IVolumeInfo& volumes, QWidget* parent) : QDialog(parent), m_volumes(volumes)
{
    setObjectName(QStringLiteral("CDlgOpenSD"));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setMinimumSize(kLeastWidth, 229);

    m_listGroup = new QGroupBox(this);
    auto* list = new QVBoxLayout(m_listGroup);
    for (size_t i = 0; i < m_boxes.size(); ++i) {
        m_boxes[i] = new QCheckBox(m_listGroup);
        m_boxes[i]->setEnabled(false);
        list->addWidget(m_boxes[i]);
        connect(m_boxes[i], &QCheckBox::clicked, this, [this, i] { OnCheckCard(int(i)); });
    }
    m_open = new QPushButton(m_listGroup);
    m_open->setAutoDefault(false);
    list->addWidget(m_open, 0, Qt::AlignRight);
    connect(m_open, &QPushButton::clicked, this, &CDlgOpenSD::OnOpenCard);
    m_note = new QLabel(m_listGroup);
    m_note->setTextFormat(Qt::PlainText); // mount points and devices are shown as named
    m_note->setWordWrap(true);
    m_note->hide();
    list->addWidget(m_note);

    m_folderGroup = new QGroupBox(this);
    auto* folder = new QVBoxLayout(m_folderGroup);
    m_folder = new QPushButton(m_folderGroup);
    m_folder->setAutoDefault(false);
    folder->addWidget(m_folder, 0, Qt::AlignRight);
    connect(m_folder, &QPushButton::clicked, this, &CDlgOpenSD::OnSelectFolder);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_listGroup);
    layout->addWidget(m_folderGroup);
    layout->addStretch();

    (new CKeyFilter({Qt::Key_Return, Qt::Key_Enter}, this))->Install(this);
}

CDlgOpenSD::~CDlgOpenSD() = default;

int CDlgOpenSD::DoModal()
{
    m_initialised = false;
    m_goneMount.clear();
    m_after.reset();
    return exec();
}

bool CDlgOpenSD::StopReadingOn(const QString& mountPoint)
{
    if (!m_scanLoop || !platform::PathOnMount(m_walkRoot, mountPoint))
        return false;
    m_walkGone = true;
    m_goneMount = mountPoint;
    m_scanLoop->quit();
    return true;
}

bool CDlgOpenSD::event(QEvent* event)
{
    const bool handled = QDialog::event(event);
    if (event->type() == QEvent::WindowActivate)
        OnActivate();
    return handled;
}

void CDlgOpenSD::OnActivate()
{
    if (m_initialised)
        return;
    m_initialised = true;
    m_cardChosen = false;
    m_cardsListed = false;

    setWindowTitle(GetLangString("ToolTip", "LOADSD", "LOADSD"));
    m_listGroup->setTitle(GetLangString("GUI", "SDCARDLIST", "SDCARDLIST"));
    m_open->setText(GetLangString("GUI", "OPENSDCARD", "OPENSDCARD"));
    m_folderGroup->setTitle(GetLangString("GUI", "DATAFOLDER", "DATAFOLDER"));
    m_folder->setText(GetLangString("GUI", "SELECTFOLDER", "SELECTFOLDER"));
    for (QCheckBox* box : m_boxes) {
        box->setEnabled(false);
        box->setChecked(false);
        box->setText(QString());
    }

    m_chosenRoot.clear();
    m_cardRoots.fill(QString());
    m_note->clear();
    m_note->hide();
    // The cards' labels, master marks and sizes are read on a worker: the chooser shows at once
    // and lists them when they are read; a card that does not answer holds nothing.
    m_cardListReads.erase(std::remove_if(m_cardListReads.begin(), m_cardListReads.end(),
                                         [](const std::unique_ptr<CCardListRead>& read) { return read->Finished(); }),
                          m_cardListReads.end());
    m_cardListReads.push_back(std::make_unique<CCardListRead>(m_volumes, cardListHook));
    const int run = ++m_cardListRun;
    CCardListRead* read = m_cardListReads.back().get();
    connect(read, &CCardListRead::Ended, this, [this, run] { OnCardsRead(run); }, Qt::QueuedConnection);
    // One that ended before it was connected.
    if (read->Finished())
        QMetaObject::invokeMethod(this, [this, run] { OnCardsRead(run); }, Qt::QueuedConnection);
}

void CDlgOpenSD::OnCardsRead(int run)
{
    // Only the reading of this run lists its cards.
    if (run != m_cardListRun || m_cardsListed || !isVisible())
        return;
    const CCardListRead::Result& found = m_cardListReads.back()->Outcome();
    m_note->setText(UnidentifiedVolumesNote(found.unidentified, GetLangString("Message", "OPENSDBYFOLDER", "OPENSDBYFOLDER")));
    m_note->setVisible(!found.unidentified.empty());
    for (size_t n = 0; n < found.cards.size() && n < m_boxes.size(); ++n) {
        m_boxes[n]->setText(CardEntryText(found.cards[n], true));
        m_boxes[n]->setEnabled(true);
        m_cardRoots[n] = found.cards[n].mountPoint;
    }
    m_cardsListed = true;
    // Long mount points widen the window rather than being cut. The window is shown already,
    // and a window manager may keep the size it gave it: the width is asked as its least.
    m_listGroup->updateGeometry();
    setMinimumWidth(std::max(kLeastWidth, sizeHint().width()));
    adjustSize();
}

void CDlgOpenSD::OnCheckCard(int index)
{
    if (index < 0 || index >= int(m_boxes.size()) || !m_boxes[size_t(index)]->isChecked())
        return; // clearing a box keeps the card chosen before
    for (size_t i = 0; i < m_boxes.size(); ++i)
        if (int(i) != index)
            m_boxes[i]->setChecked(false);
    m_cardChosen = true;
    m_chosenRoot = m_cardRoots[size_t(index)];
}

void CDlgOpenSD::OnOpenCard()
{
    if (!m_cardChosen) {
        ShowMessage(GetLangString("Message", "SELECTSDCARD", "SELECTSDCARD"), GetLangString("ToolTip", "LOADSD", "LOADSD"));
        return;
    }
    Open(m_chosenRoot);
}

void CDlgOpenSD::OnSelectFolder()
{
    const std::optional<QString> path = ChooseFolder();
    if (!path)
        return;
    if (!path->isEmpty())
        m_chosenRoot = *path;
    Open(m_chosenRoot);
}

void CDlgOpenSD::Open(const QString& root)
{
    if (m_progress)
        return;
    m_cancelled.erase(std::remove_if(m_cancelled.begin(), m_cancelled.end(),
                                     [](const std::unique_ptr<CCardScan>& scan) { return scan->Finished(); }),
                      m_cancelled.end());
    CCardScan::Setup setup;
    setup.options = listTextOptions;
    setup.beforeFolder = scanHook;
    setup.readAfter = readAfterWalk;
    setup.volumes = &m_volumes;
    // The dialog outlives every walk it starts (it joins them at its end).
    setup.finished = [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_scanLoop && m_scan && m_scan->Finished())
                    m_scanLoop->quit();
            },
            Qt::QueuedConnection);
    };
    auto scan = std::make_unique<CCardScan>(root, std::move(setup));

    // The chooser takes no clicks while its card is read; the progress window comes when the
    // reading takes long enough to be seen.
    m_listGroup->setEnabled(false);
    m_folderGroup->setEnabled(false);
    const QString reading = GetLangString("Message", "READINGCARD", "READINGCARD");
    const QString readingTimes = GetLangString("Message", "READINGCARDTIMES", "READINGCARDTIMES");
    QProgressDialog progress(reading.arg(0), GetLangString("GUI", "CANCEL", "CANCEL"), 0, 0, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoReset(false);
    progress.setAutoClose(false);
    QEventLoop loop;
    m_progress = &progress;
    m_scanLoop = &loop;
    m_scan = scan.get();
    m_walkRoot = root;
    m_walkGone = false;
    QTimer follow;
    follow.setInterval(kFollowEveryMs);
    QElapsedTimer since;
    since.start();
    connect(&follow, &QTimer::timeout, &loop, [&] {
        const int found = scan->Found(), read = scan->EntriesRead();
        progress.setLabelText(read > 0 ? readingTimes.arg(read).arg(found) : reading.arg(found));
        if (!progress.isVisible() && !progress.wasCanceled() && since.elapsed() >= kProgressAfterMs)
            progress.show();
    });
    connect(&progress, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
    follow.start();
    // The walk may have ended before the loop runs: its queued call waits for the loop.
    loop.exec();
    follow.stop();
    m_progress = nullptr;
    m_scanLoop = nullptr;
    m_scan = nullptr;
    m_listGroup->setEnabled(true);
    m_folderGroup->setEnabled(true);

    const bool gone = m_walkGone || (scan->Finished() && scan->Outcome().gone);
    if (gone && m_goneMount.isEmpty())
        m_goneMount = scan->Outcome().mountPoint;
    if (gone || !scan->Finished() || progress.wasCanceled()) {
        // Cancelled, the card taken out, or the program is ending: nothing is opened.
        scan->Cancel();
        m_cancelled.push_back(std::move(scan));
        if (gone)
            done(CardGone);
        return;
    }
    // Taken over, not copied: a card of tens of thousands of recordings is handed on at once.
    CCardScan::Result found = scan->TakeOutcome();
    m_normal = std::move(found.normal);
    m_event = std::move(found.event);
    m_normalEntries = std::move(found.normalEntries);
    m_eventEntries = std::move(found.eventEntries);
    m_unread = std::move(found.unread);
    m_after = std::move(found.after);
    accept();
}

void CDlgOpenSD::reject()
{
    if (m_progress) {
        m_progress->cancel();
        m_scanLoop->quit();
        return;
    }
    QDialog::reject();
}

void CDlgOpenSD::ShowMessage(const QString& text, const QString& caption)
{
    QMessageBox box(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
    WidenToTitle(box);
    box.exec();
}

std::optional<QString> CDlgOpenSD::ChooseFolder()
{
    CPathDialog browser(GetLangString("GUI", "SELECTSDFOLDER", "SELECTSDFOLDER"), 0, this, m_volumes);
    if (browser.DoModal() != 1)
        return std::nullopt;
    return browser.GetPathName();
}
