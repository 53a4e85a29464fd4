#include "CMediaChoosers.h"

#include "CCardInitCommand.h"
#include "CMountNotices.h"
#include "COpenMedia.h"
#include "CPlaybackHandler.h"
#include "CSideWindows.h"
#include "FrameDialogs.h"
#include "common/cardprep/CSystemFormatSystem.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/card/CardTitles.h"
#include "common/card/CardVersion.h"
#include "roadlens/app/TextConvert.h"
#include "roadlens/media/search/SearchRange.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "common/core/TraceLog.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/StoreCardTitles.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"

#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>
#include <any>

namespace {

// What a card's load reads of the card besides its lists, read on the walk's worker.
struct CardEndReads {
    CardTitles titles;
    QString firmware;
    QStringList notRead; // the card's files that were not read as the card's, each with why
    SearchRange range;
};

} // namespace

CMediaChoosers::CMediaChoosers(CRoadlensApp& app, COpenMedia& media, CPlaybackHandler& playback,
                               CSideWindows& sideWindows, Platform platform)
    : m_app(app), m_media(media), m_playback(playback), m_sideWindows(sideWindows), m_platform(platform),
      m_volumes(platform.volumes ? *platform.volumes : platform::SystemVolumeInfo()),
      m_trace([](const QString& line) { TraceLog(LogLocation(__LINE__, "MainFrame"), "%s", qUtf8Printable(line)); })
{
}

CMediaChoosers::~CMediaChoosers()
{
    Unwatch();
}

void CMediaChoosers::Create(QWidget& frame, FrameDialogs& dialogs)
{
    m_frame = &frame;
    m_dialogs = &dialogs;
    // Loading a card or files, and ejecting a card: every load begins with no data.
    dialogs.loadCard = [this] { OnLoadSD(); };
    dialogs.loadFiles = [this] { OnLoadFile(); };
    dialogs.removeDrive = [this] { OnRemoveDrive(); };
    dialogs.initCard = [this] { OnInitCard(); };
    m_cardChooser = new CDlgOpenSD(m_volumes, &frame);
    m_ejectChooser = new CDlgDisconnect(m_volumes, &frame);
    m_cardChooser->hide();
    m_ejectChooser->hide();
}

void CMediaChoosers::Watch()
{
    Unwatch();
    m_notices = m_platform.mountNotices;
    if (!m_notices) {
        if (!m_ownNotices)
            m_ownNotices = std::make_unique<CMountNotices>();
        m_notices = m_ownNotices.get();
    }
    m_notices->Subscribe(
        [this](const platform::MountInfo& mount) {
            OnDeviceChange();
            OnShellNotify(kMediaInserted, mount.mountPoint);
        },
        [this](const platform::MountInfo& mount) {
            OnDeviceChange();
            OnShellNotify(kMediaRemoved, mount.mountPoint);
        });
}

void CMediaChoosers::Unwatch()
{
    if (m_notices)
        m_notices->Unsubscribe();
    m_notices = nullptr;
}

void CMediaChoosers::OnDeviceChange()
{
    m_trace(QStringLiteral("Device Changed"));
}

void CMediaChoosers::OnShellNotify(int event, const QString& path)
{
    switch (event) {
    case kMediaInserted: m_trace(QStringLiteral("Media Inserted")); break;
    case kMediaRemoved:
    case kDriveRemoved: CheckRemovedDrive(path); break;
    case kDriveAdded: m_trace(QStringLiteral("Drive Added")); break;
    default: break;
    }
}

bool CMediaChoosers::CheckRemovedDrive(const QString& mountPoint)
{
    m_trace(QStringLiteral("Removed : %1").arg(mountPoint));
    const bool logs = removedElsewhere && removedElsewhere(mountPoint);
    // The card the chooser reads: nothing of it opens, and the user is told once the chooser
    // has ended (OnLoadSD).
    if (m_cardChooser && m_cardChooser->StopReadingOn(mountPoint))
        return true;
    if (!platform::PathOnMount(m_media.chosenRoot, mountPoint)) {
        if (logs)
            m_app.ShowMessage(GetLangString(QStringLiteral("Message"), QStringLiteral("DRVLOGSREMOVED"),
                                            QStringLiteral("DRVLOGSREMOVED")));
        return logs;
    }
    CloseRemovedCard();
    ShowRemoved();
    return true;
}

void CMediaChoosers::CloseRemovedCard()
{
    // No data, and the lists keep no recording of a card that is gone.
    m_playback.BeginLoad();
}

void CMediaChoosers::ShowRemoved()
{
    m_app.ShowMessage(GetLangString(QStringLiteral("Message"), QStringLiteral("REMOVEOK"), QStringLiteral("REMOVEOK")));
}

int CMediaChoosers::RunCardChooser()
{
    if (m_cardChooser) {
        m_cardChooser->listTextOptions = {m_app.settings.displayTime, m_app.settings.dateFormat};
        // The rest of the card's load is read with its walk, under the settings of this run.
        const FrameIndexOptions options = CMgrLocalSearch::IndexOptions(&m_app.settings);
        const bool searchRange = m_dialogs && m_dialogs->applySearchRange;
        m_cardChooser->readAfterWalk = [options, searchRange](const QString& root, const CardScanResult& walked,
                                                              const std::atomic<bool>& cancel) -> std::any {
            CardEndReads reads;
            QString notRead;
            reads.titles = ::ReadCardTitles(root, &notRead);
            if (!notRead.isEmpty())
                reads.notRead << notRead;
            reads.firmware = ReadCardFirmware(root, AnsiToString, &notRead);
            if (!notRead.isEmpty())
                reads.notRead << notRead;
            if (cancel)
                return reads;
            CPlaybackHandler::ReadFirstRecordingAhead(walked.normal, walked.event, options);
            if (searchRange)
                reads.range = FindSearchRange({{walked.normal, &walked.normalEntries}, {walked.event, &walked.eventEntries}},
                                              options, &cancel);
            return reads;
        };
    }
    const int result = m_cardChooser ? m_cardChooser->DoModal() : QDialog::Rejected;
    if (result == QDialog::Accepted)
        m_media.chosenRoot = m_cardChooser->ChosenRoot();
    return result;
}

int CMediaChoosers::RunEjectChooser()
{
    return m_ejectChooser ? m_ejectChooser->DoModal() : QDialog::Rejected;
}

QString CMediaChoosers::EjectText(const QString& mount)
{
    const platform::VolumeResult r = mount.isEmpty() ? platform::VolumeResult{false, QStringLiteral("no card chosen")}
                                                     : m_volumes.Eject(mount);
    if (!r.ok)
        m_trace(QStringLiteral("Eject %1: %2").arg(mount, r.error));
    // Without udisks2 no program's use of the card is to blame: the text names the service.
    const QString key = r.ok ? QStringLiteral("REMOVEOK")
                        : r.serviceMissing ? QStringLiteral("EJECTNEEDSUDISKS")
                                           : QStringLiteral("REMOVEFAIL");
    QString text = QStringLiteral("%1 %2 ").arg(mount, GetLangString(QStringLiteral("Message"), key, key));
    if (r.serviceMissing)
        text += QLatin1Char('\n') + r.error;
    return text;
}

void CMediaChoosers::FollowSource()
{
    if (m_dialogs && m_dialogs->initSearchRange)
        m_dialogs->initSearchRange();
}

void CMediaChoosers::OnLoadSD()
{
    // What plays stays open until a card or folder is chosen: a cancelled chooser changes nothing.
    const int chosen = RunCardChooser();
    if (chosen == CDlgOpenSD::CardGone) {
        // The card was taken out while it was read: what is open closes only when it was on it.
        const QString mount = m_cardChooser->GoneMount();
        m_trace(QStringLiteral("Not opened, the card was taken out: %1").arg(mount));
        if (platform::PathOnMount(m_media.chosenRoot, mount))
            CloseRemovedCard();
        ShowRemoved();
        return;
    }
    if (chosen != QDialog::Accepted)
        return;
    // Everything of the card was read with the walk: what follows only shows it.
    const CardEndReads* reads = std::any_cast<CardEndReads>(&m_cardChooser->AfterWalk());
    const CardEndReads none;
    if (!reads)
        reads = &none;
    m_playback.BeginLoad();
    ApplyCardTitles(reads->titles);
    if (!m_playback.LoadCard(m_cardChooser->ChosenRoot(), reads->firmware, m_cardChooser->NormalPaths(),
                             m_cardChooser->EventPaths(), m_cardChooser->UnreadFolders(),
                             std::move(m_cardChooser->NormalEntries()), std::move(m_cardChooser->EventEntries())))
        return;
    if (m_dialogs && m_dialogs->applySearchRange)
        m_dialogs->applySearchRange(reads->range);
    // A configuration file that is a link off the card is not the card's: the titles shown are
    // the program's own, and the user is told which file and why.
    if (!reads->notRead.isEmpty()) {
        for (const QString& line : reads->notRead)
            m_trace(QStringLiteral("Not read as the card's: %1").arg(line));
        m_app.ShowMessage(WithDetail(GetLangString(QStringLiteral("Message"), QStringLiteral("CARDFILESNOTREAD"),
                                                   QStringLiteral("CARDFILESNOTREAD")),
                                     reads->notRead.join(QLatin1Char('\n'))),
                          GetLangString("ToolTip", "LOADSD", "LOADSD"));
    }
}

void CMediaChoosers::OnLoadFile()
{
    // What plays stays open until new files are chosen: a cancelled dialog changes nothing.
    QFileDialog dialog(m_frame, GetLangString("ToolTip", "LOADFILE", "LOADFILE"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    dialog.setNameFilter(QStringLiteral("MDT Files (*.mdt)"));
    // Recorders and copies write the extension in either case.
    dialog.setFilter(dialog.filter() & ~QDir::CaseSensitive);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_playback.BeginLoad();
    if (m_playback.LoadFiles(dialog.selectedFiles()))
        FollowSource();
}

void CMediaChoosers::OnRemoveDrive()
{
    m_playback.CloseData();
    if (RunEjectChooser() == QDialog::Accepted)
        EjectDrive(m_ejectChooser->Result());
}

void CMediaChoosers::OnInitCard()
{
    sdcard::IFormatSystem* formats = m_platform.formats;
    if (!formats) {
        if (!m_ownFormats)
            m_ownFormats = std::make_unique<sdcard::CSystemFormatSystem>(m_volumes);
        formats = m_ownFormats.get();
    }
    CCardInitCommand::Context context;
    context.volumes = &m_volumes;
    context.formats = formats;
    context.programFolder = m_app.settings.programFolder;
    context.backupBase = QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("card-backups"));
    context.closeMedia = [this] { m_playback.CloseData(); };
    context.showMessage = [this](const QString& text, const QString& caption) { m_app.ShowMessage(text, caption); };
    context.trace = [](const QString& line) { TraceLog(LogLocation(__LINE__, "MainFrame"), "%s", qUtf8Printable(line)); };
    CCardInitCommand(std::move(context), m_frame).Run();
}

void CMediaChoosers::EjectDrive(const QString& mountPoint)
{
    m_app.ShowMessage(EjectText(mountPoint), GetLangString("ToolTip", "REMOVEDRIVE", "REMOVEDRIVE"));
}

void CMediaChoosers::ReadCardTitles(const QString& root)
{
    ApplyCardTitles(::ReadCardTitles(root));
}

void CMediaChoosers::ApplyCardTitles(const CardTitles& titles)
{
    StoreCardTitles(titles, m_app.settings);
    m_media.eventPreRecordSeconds = titles.eventPreRecordSeconds;
    m_sideWindows.TitlesChanged();
}
