#include "CCardInitFlow.h"

#include "CFolderCardAccess.h"
#include "CardFormatRules.h"
#include "common/core/FailureText.h"
#include "platform/BlkidLabel.h"
#include "platform/RegularFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace sdcard {

namespace {

QString CleanPath(const QString& path)
{
    QString p = QDir::cleanPath(path);
    while (p.size() > 1 && p.endsWith(QLatin1Char('/')))
        p.chop(1);
    return p;
}

QString FileName(const QString& cardPath)
{
    return cardPath.section(QLatin1Char('/'), -1);
}

} // namespace

CCardInitFlow::CCardInitFlow(CardInitSetup setup, const platform::IVolumeInfo& volumes, ICardInitHost& host)
    : m_setup(std::move(setup)), m_volumes(volumes), m_host(host)
{
}

QStringList CCardInitFlow::BackupFiles(CardFlowVariant variant)
{
    QStringList files{QStringLiteral("config/setting.ini"), QStringLiteral("config/sdid.ini"),
                      QStringLiteral("config/vehicleid.ini"), QStringLiteral("config/version.ini"),
                      QStringLiteral("config/selfadj.ini")};
    if (variant == CardFlowVariant::Configurator)
        files << QStringLiteral("config/time.ini");
    files << QStringLiteral("driver.inf");
    return files;
}

QStringList CCardInitFlow::CardFolders(CardFlowVariant variant)
{
    QStringList folders{QStringLiteral("config"), QStringLiteral("driving"), QStringLiteral("media")};
    if (variant == CardFlowVariant::Configurator)
        folders << QStringLiteral("program");
    folders << QStringLiteral("media/normal") << QStringLiteral("media/event");
    return folders;
}

void CCardInitFlow::Trace(const QString& line) const
{
    if (m_deferredTraces)
        *m_deferredTraces << line;
    else if (m_setup.trace)
        m_setup.trace(line);
}

bool CCardInitFlow::MakeBackupFolder()
{
    if (m_setup.backupBase.isEmpty() || !QDir().mkpath(m_setup.backupBase))
        return false;
    const QString stem = QStringLiteral("card-%1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-hhmmss")));
    const QDir base(m_setup.backupBase);
    for (int n = 0; n < 1000; ++n) {
        const QString name = n == 0 ? stem : QStringLiteral("%1-%2").arg(stem).arg(n);
        // mkdir fails on an existing folder, so a folder of an earlier run is never reused.
        if (!base.exists(name) && base.mkdir(name)) {
            m_backupFolder = base.filePath(name);
            return true;
        }
    }
    return false;
}

void CCardInitFlow::RemoveBackups()
{
    if (!m_backupFolder.isEmpty())
        QDir(m_backupFolder).removeRecursively();
    m_backupFolder.clear();
}

bool CCardInitFlow::KeptAny() const
{
    return !m_backupFolder.isEmpty() && !QDir(m_backupFolder).isEmpty(QDir::Files | QDir::Hidden | QDir::System);
}

void CCardInitFlow::ShowKept()
{
    if (KeptAny()) {
        m_host.ShowMessage(QStringLiteral("INITSDBACKUPKEPT"), QDir::toNativeSeparators(m_backupFolder));
        return;
    }
    RemoveBackups();
    m_host.ShowMessage(QStringLiteral("INITSDNOCONFIGKEPT"), QString());
}

CardInitResult CCardInitFlow::Run(const QString& chosenPath)
{
    const QString path = CleanPath(chosenPath);
    const std::optional<platform::MountInfo> mount = path.isEmpty() ? std::nullopt : m_volumes.MountOf(path);
    if (!mount || CleanPath(mount->mountPoint) != path || !mount->removable || mount->systemDisk
        || mount->device.isEmpty()) {
        m_host.ShowMessage(QStringLiteral("NOTSDDRIVE"), QString());
        return CardInitResult::NotCard;
    }
    if (IsCardTooSmall(m_volumes.DeviceBytes(mount->device))) {
        m_host.ShowMessage(QStringLiteral("NOTSUPORTSD"), QString());
        return CardInitResult::TooSmall;
    }

    const QString unavailable = m_host.FormatUnavailable();
    if (!unavailable.isEmpty()) {
        m_host.ShowMessage(QStringLiteral("FORMATNEEDSUDISKS"), unavailable);
        return CardInitResult::NotFormatted;
    }

    if (m_setup.variant == CardFlowVariant::Roadlens)
        m_host.CloseMedia();
    const std::optional<CCardFingerprint> opened = Fingerprint(path, mount->device);
    if (!opened) {
        Trace(QStringLiteral("Not prepared: the reading of the card on %1 was cancelled").arg(path));
        return CardInitResult::NotFormatted;
    }
    m_opened = *opened;
    // The card this preparation is for: the one mounted there now (a card swapped during the
    // walk holds other files at Start). Its configuration is kept at Start, once the card is
    // known to be still this one.
    m_card = platform::VolumeIdentityOf(m_volumes, *mount);
    m_card.mountPoint = path;
    FormatChecks checks;
    checks.atStart = [this](bool keep) { return AtStart(keep); };
    checks.readCardId = [&volumes = m_volumes, device = mount->device] { return volumes.FileSystemId(device); };
    checks.cardId = m_card.fileSystemId;
    const FormatReport format = m_host.RunFormat(*mount, checks);
    if (format.end == FormatEnd::Closed) {
        RemoveBackups();
        return CardInitResult::NotFormatted;
    }
    if (format.end != FormatEnd::Done && format.end != FormatEnd::FailedAfterStart) {
        // What was done, what failed and where the configuration waits, in one message; the
        // folder is named only when the card had a configuration to keep.
        QString key = format.end == FormatEnd::FormattedNotMounted ? QStringLiteral("INITSDFORMATTEDNOTMOUNTED")
                      : format.end == FormatEnd::FailedErased      ? QStringLiteral("INITSDERASEDUNUSABLE")
                      : format.end == FormatEnd::FailedErasing     ? QStringLiteral("INITSDERASEFAILED")
                      : format.end == FormatEnd::CancelledErased   ? QStringLiteral("INITSDCANCELERASED")
                      : format.end == FormatEnd::CancelledEmptied  ? QStringLiteral("INITSDCANCELEMPTIED")
                      : format.end == FormatEnd::FailedPartlyEmptied ? QStringLiteral("INITSDPARTLYEMPTIED")
                      : format.end == FormatEnd::FailedStartWritten  ? QStringLiteral("INITSDSTARTWRITTEN")
                                                                   : QStringLiteral("INITSDCANCELUNUSABLE");
        QStringList detail;
        if (!format.failure.isEmpty())
            detail << format.failure;
        if (const QString partition = PartitionLine(*mount); !partition.isEmpty())
            detail << partition;
        if (KeptAny()) {
            detail << QDir::toNativeSeparators(m_backupFolder);
        } else {
            key += QStringLiteral("NOCONFIG");
            RemoveBackups();
        }
        m_host.ShowMessage(key, detail.join(QLatin1Char('\n')));
        return CardInitResult::FormatFailed;
    }
    if (format.end == FormatEnd::FailedAfterStart) {
        ShowKept();
        return CardInitResult::FormatFailed;
    }

    // From here on the card is the formatted one: its new file system, where it is mounted now.
    if (!format.mountPoint.isEmpty())
        m_card.mountPoint = CleanPath(format.mountPoint);
    // Known before the card was mounted again: whatever else is mounted now is another card. Not
    // read now, which would take any card in the reader for the formatted one.
    m_card.fileSystemId = format.cardId;
    // The card is written on a job of its own while the host shows that this step runs to its
    // end: stopped half-way, the card would be left neither prepared nor told to be. The job is
    // waited for, so it may use this flow; what it would say is said once it has ended.
    enum class Finish { Done, NoCard, OtherCard };
    Finish finish = Finish::Done;
    QStringList failed;
    bool restored = false;
    QStringList traces;
    {
        CCardWalk job(CCardWalk::Kind::Writing, [&](const std::function<bool(qint64)>& going) {
            const TraceBuffer buffer(m_deferredTraces, traces);
            going(0);
            const std::unique_ptr<ICardAccess> card = m_host.OpenCard(m_card.mountPoint);
            if (!card) {
                finish = Finish::NoCard;
                return;
            }
            if (!StillTheCard()) {
                finish = Finish::OtherCard;
                return;
            }
            for (const QString& folder : CardFolders(m_setup.variant)) {
                if (!card->MakeFolder(folder))
                    failed << folder;
            }
            if (!StillTheCard()) {
                finish = Finish::OtherCard;
                return;
            }
            restored = Restore(*card, format.options, failed);
            if (!StillTheCard()) {
                finish = Finish::OtherCard;
                return;
            }
            CopyPrograms(*card, format.options, failed);
        }, m_setup.holdWalk);
        m_host.WaitForWalk(job);
        job.Wait();
    }
    for (const QString& line : std::as_const(traces))
        Trace(line);
    if (finish == Finish::NoCard) {
        ShowKept();
        return CardInitResult::FormatFailed;
    }
    if (finish == Finish::OtherCard)
        return OtherCardAfterFormat(*mount);

    if (restored)
        RemoveBackups();
    QStringList lines;
    if (const QString partition = PartitionLine(*mount); !partition.isEmpty())
        lines << partition;
    // The system mounted the card again elsewhere than the user had it: where it is now.
    if (m_card.mountPoint != path)
        lines << m_host.MessageText(QStringLiteral("INITSDMOUNTEDNOW")).arg(QDir::toNativeSeparators(m_card.mountPoint));
    if (failed.isEmpty() && restored) {
        m_host.ShowMessage(QStringLiteral("INITSDCARDOK"), lines.join(QLatin1Char('\n')));
        return CardInitResult::Completed;
    }
    // The files that failed first, under the box's own words; then where the card was worked on.
    const QString detail = (failed + lines).join(QLatin1Char('\n'));
    if (!restored)
        m_host.ShowMessage(QStringLiteral("INITSDBACKUPKEPT"), QDir::toNativeSeparators(m_backupFolder));
    m_host.ShowMessage(QStringLiteral("INITSDCARDFAIL"), detail);
    return CardInitResult::CompletedWithFailures;
}

bool CCardInitFlow::StillTheCard() const
{
    const std::optional<platform::MountInfo> now = m_volumes.MountOf(m_card.mountPoint);
    return now && CleanPath(now->mountPoint) == m_card.mountPoint && platform::VolumeIdentityOf(m_volumes, *now) == m_card;
}

std::optional<CCardFingerprint> CCardInitFlow::Fingerprint(const QString& cardRoot, const QString& device) const
{
    // The device's identity is read first on the walk's thread, where a slow card keeps no window
    // waiting, so that the window thread's read after the walk finds it cached.
    std::function<void()> first;
    if (!device.isEmpty())
        first = [device] { platform::ReadBlkidFileSystemId(device); };
    CCardWalk walk(cardRoot, std::move(first), m_setup.holdWalk);
    if (!m_host.WaitForWalk(walk)) {
        walk.Cancel();
        return std::nullopt;
    }
    return walk.Result();
}

QString CCardInitFlow::OnCard(const QString& cardPath) const
{
    return QDir::toNativeSeparators(cardPath.isEmpty() ? m_card.mountPoint : m_card.mountPoint + QLatin1Char('/') + cardPath);
}

QStringList CCardInitFlow::MountedElsewhere() const
{
    QStringList folders;
    if (!m_card.fileSystemId)
        return folders;
    for (const platform::MountInfo& mount : m_volumes.Mounts()) {
        if (!mount.removable || mount.systemDisk || mount.device.isEmpty())
            continue;
        const platform::VolumeIdentity there = platform::VolumeIdentityOf(m_volumes, mount);
        if (platform::SameFileSystem(there, m_card) && !(there.device == m_card.device && there.mountPoint == m_card.mountPoint))
            folders << there.mountPoint;
    }
    return folders;
}

bool CCardInitFlow::RefuseNotTheCard()
{
    const QString place = QDir::toNativeSeparators(m_card.mountPoint);
    const std::optional<platform::MountInfo> now = m_volumes.MountOf(m_card.mountPoint);
    Trace(QStringLiteral("Not formatted: %1 no longer holds the card %2 (%3)")
              .arg(m_card.mountPoint, m_card.device, m_card.fileSystemId.value_or(QStringLiteral("no identity"))));
    // Mounted again elsewhere (or on its folder as another device): refused too, as the dialog
    // formats the device it was opened on, named in it; the user opens it again for the card
    // where it is now. A block copy carries the same identity: one that holds other files than
    // the card did is not told to be the card; with the card and its copies mounted at once, the
    // one that holds what the card held is named.
    if (const QStringList elsewhere = MountedElsewhere(); !elsewhere.isEmpty()) {
        QString moved;
        for (const QString& folder : elsewhere) {
            const std::optional<CCardFingerprint> there = Fingerprint(folder);
            if (!there)
                return false; // the user cancelled the reading: nothing more is said
            if (*there == m_opened) {
                moved = folder;
                break;
            }
        }
        m_host.ShowMessage(moved.isEmpty() ? QStringLiteral("INITSDCARDCHANGED") : QStringLiteral("INITSDCARDMOVED"),
                           QDir::toNativeSeparators(moved.isEmpty() ? elsewhere.front() : moved));
        return false;
    }
    // A mount left on the folder by a card pulled out: its device, whose identity was read
    // before, has none to read now.
    const bool pulled = now && m_card.fileSystemId && now->device == m_card.device
                        && !platform::VolumeIdentityOf(m_volumes, *now).fileSystemId;
    if (now && CleanPath(now->mountPoint) == m_card.mountPoint && !pulled)
        m_host.ShowMessage(QStringLiteral("INITSDOTHERCARD"), place);
    else
        m_host.ShowMessage(QStringLiteral("INITSDCARDGONE"), place);
    return false;
}

bool CCardInitFlow::AtStart(bool keep)
{
    // The same identity, or none on either, says nothing of a block copy or of another card
    // without one: what the card holds must be what it held when the dialog opened.
    const std::optional<CCardFingerprint> now = Fingerprint(m_card.mountPoint, m_card.device);
    if (!now) {
        Trace(QStringLiteral("Not formatted: the reading of the card on %1 was cancelled").arg(m_card.mountPoint));
        return false;
    }
    // Whether the card is still there is asked once it was read: taken out (or another card put
    // in) before Start or while it was read, what was read is not the card.
    if (!StillTheCard())
        return RefuseNotTheCard();
    if (*now != m_opened) {
        // A card that could not be read the same way twice is not shown to be another: what
        // failed is named, as for the other read errors, and nothing is done.
        if (const std::vector<CardReadError> errors = CCardFingerprint::ReadErrorsBetween(m_opened, *now); !errors.empty())
            return RefuseUnread(errors);
        Trace(QStringLiteral("Not formatted: the card on %1 (%2) holds other files than when the preparation was opened "
                             "(%3 entries, %4 unreadable then; %5, %6 now)")
                  .arg(m_card.mountPoint, m_card.fileSystemId.value_or(QStringLiteral("no identity")))
                  .arg(m_opened.Entries())
                  .arg(m_opened.Unreadable())
                  .arg(now->Entries())
                  .arg(now->Unreadable()));
        m_host.ShowMessage(QStringLiteral("INITSDCARDCHANGED"), QDir::toNativeSeparators(m_card.mountPoint));
        return false;
    }
    return KeepConfiguration(keep);
}

bool CCardInitFlow::RefuseUnread(const std::vector<CardReadError>& errors)
{
    QStringList lines;
    for (const CardReadError& e : errors) {
        const QString line = FailureLine(OnCard(e.path), SystemWords(e.error));
        lines << (e.earlier ? m_host.MessageText(QStringLiteral("INITSDREADATOPENING")).arg(line) : line);
        Trace(QStringLiteral("Not formatted: %1").arg(lines.back()));
    }
    m_host.ShowMessage(QStringLiteral("INITSDCARDUNREAD"), lines.join(QLatin1Char('\n')));
    return false;
}

bool CCardInitFlow::KeepConfiguration(bool keep)
{
    // A second Start, after a format that left the card as it was: its files are kept already,
    // unless the first left out what it could not read and the user asks for all of it now.
    if (!m_backupFolder.isEmpty()) {
        if (keep && !m_unread.isEmpty()) {
            m_host.ShowMessage(QStringLiteral("INITSDKEEPUNREADABLE"), m_unread.join(QLatin1Char('\n')));
            return false;
        }
        return true;
    }
    // Kept in a folder made for this run; a card file that is not there leaves no copy.
    if (!MakeBackupFolder()) {
        m_host.ShowMessage(QStringLiteral("INITSDBACKUPFAIL"), m_setup.backupBase);
        return false;
    }
    m_unread.clear();
    // Read on a job of its own while the host waits, as a slow card takes a while even for a few
    // files. It may outlive this flow when cancelled while a read blocks: it owns what it uses.
    const std::shared_ptr<ICardAccess> card = m_host.OpenCard(m_card.mountPoint);
    struct Read {
        QStringList unread, failed;
    };
    const auto read = std::make_shared<Read>();
    if (card) {
        CCardWalk job(
            CCardWalk::Kind::Reading,
            [card, read, keep, files = BackupFiles(m_setup.variant), backupFolder = m_backupFolder,
             root = m_card.mountPoint](const std::function<bool(qint64)>& going) {
                const auto onCard = [&root](const QString& cardPath) {
                    return QDir::toNativeSeparators(cardPath.isEmpty() ? root : root + QLatin1Char('/') + cardPath);
                };
                if (keep) {
                    // The folders that hold the kept files: one that cannot be listed may hold any
                    // of them. A root that cannot be listed is named alone, as nothing under it is
                    // read then.
                    for (const QString& folder : {QString(), QStringLiteral("config")}) {
                        if (const CardPathLook look = card->Look(folder); look.presence == platform::Presence::Unreadable) {
                            read->unread << FailureLine(onCard(folder), look.words);
                            return;
                        }
                    }
                }
                qint64 done = 0;
                for (const QString& file : files) {
                    if (!going(done++))
                        break;
                    const CardPathLook look = card->Look(file);
                    if (look.presence == platform::Presence::NotThere)
                        continue;
                    if (look.presence == platform::Presence::Unreadable) {
                        read->unread << FailureLine(onCard(file), look.words);
                        continue;
                    }
                    const QString backup = backupFolder + QLatin1Char('/') + FileName(file);
                    CopyFailure failure;
                    if (!card->CopyFromCard(file, backup, &failure))
                        (failure.cardSide ? read->unread : read->failed)
                            << FailureLine(failure.cardSide ? onCard(file) : backup, failure.words);
                }
                // Cancelled: what it copied goes with it, once nothing more is written there.
                if (!going(done))
                    QDir(backupFolder).removeRecursively();
            },
            m_setup.holdWalk);
        if (!m_host.WaitForWalk(job)) {
            job.Cancel();
            Trace(QStringLiteral("Not formatted: the reading of the configuration on %1 was cancelled").arg(m_card.mountPoint));
            // A job still in a read removes the folder itself when it ends.
            if (job.Done())
                RemoveBackups();
            m_backupFolder.clear();
            return false;
        }
    }
    const QStringList unread = read->unread, failed = read->failed;
    if (!card || !failed.isEmpty() || (keep && !unread.isEmpty())) {
        // Nothing was formatted: the card still holds everything.
        RemoveBackups();
        if (keep && !unread.isEmpty())
            m_host.ShowMessage(QStringLiteral("INITSDKEEPUNREADABLE"), (unread + failed).join(QLatin1Char('\n')));
        else
            m_host.ShowMessage(QStringLiteral("INITSDBACKUPFAIL"), failed.join(QLatin1Char('\n')));
        return false;
    }
    // Not asked to keep the configuration: what could not be read is left out, and the card gets
    // the default configuration.
    for (const QString& line : unread)
        Trace(QStringLiteral("Not kept, as it could not be read: %1").arg(line));
    m_unread = unread;
    return true;
}

CardInitResult CCardInitFlow::OtherCardAfterFormat(const platform::MountInfo& card)
{
    Trace(QStringLiteral("Left unfinished: %1 no longer holds the formatted card %2 (%3)")
              .arg(m_card.mountPoint, m_card.device, m_card.fileSystemId.value_or(QStringLiteral("no identity"))));
    QStringList detail{QDir::toNativeSeparators(m_card.mountPoint)};
    if (const QString partition = PartitionLine(card); !partition.isEmpty())
        detail << partition;
    if (KeptAny()) {
        detail << QDir::toNativeSeparators(m_backupFolder);
        m_host.ShowMessage(QStringLiteral("INITSDOTHERCARDFORMATTED"), detail.join(QLatin1Char('\n')));
    } else {
        RemoveBackups();
        m_host.ShowMessage(QStringLiteral("INITSDOTHERCARDFORMATTEDNOCONFIG"), detail.join(QLatin1Char('\n')));
    }
    return CardInitResult::FormatFailed;
}

QString CCardInitFlow::PartitionLine(const platform::MountInfo& card) const
{
    const QStringList others = m_volumes.OtherPartitions(card.device);
    if (others.isEmpty())
        return {};
    return m_host.MessageText(QStringLiteral("INITSDPARTITIONONLY")).arg(card.device, others.join(QStringLiteral(", ")));
}

bool CCardInitFlow::Restore(ICardAccess& card, const CardInitOptions& options, QStringList& failed)
{
    if (options.noConfig)
        return true;
    if (!options.backup) {
        CopyDefaultConfig(card, failed);
        return true;
    }

    const QStringList files = BackupFiles(m_setup.variant);
    const QString backupSetting = m_backupFolder + QStringLiteral("/setting.ini");
    if (!QFileInfo(backupSetting).isFile()) {
        // The card had no configuration: the default one, and the other backups are dropped.
        if (m_setup.variant == CardFlowVariant::Roadlens)
            Trace(QStringLiteral("Backup config fail"));
        CopyDefaultConfig(card, failed);
        return true;
    }
    bool complete = true;
    for (const QString& file : files) {
        const QString backup = m_backupFolder + QLatin1Char('/') + FileName(file);
        if (!QFileInfo(backup).isFile())
            continue;
        if (!card.CopyToCard(backup, file)) {
            failed << file;
            complete = false;
        }
    }
    return complete;
}

bool CCardInitFlow::CopyDefaultConfig(ICardAccess& card, QStringList& failed)
{
    if (m_setup.copyDefaultConfig)
        return m_setup.copyDefaultConfig(card, failed);
    const QDir program(m_setup.programFolder);
    QStringList sources;
    if (m_setup.variant == CardFlowVariant::Roadlens)
        sources << program.filePath(QStringLiteral("setting.ini"));
    else
        sources << program.filePath(QStringLiteral("config/setting.ini")) << program.filePath(QStringLiteral("config/selfadj.ini"));
    bool ok = true;
    for (const QString& source : sources) {
        const QString target = QStringLiteral("config/") + QFileInfo(source).fileName();
        if (!card.CopyToCard(source, target)) {
            if (m_setup.variant == CardFlowVariant::Roadlens)
                Trace(QStringLiteral("Copy Failed"));
            failed << target;
            ok = false;
        }
    }
    return ok;
}

QString CCardInitFlow::CardProgramsFolder(const QString& programFolder)
{
    // Programs for one architecture: an installation keeps them in lib/roadlens beside its
    // modules, not with the data in share/roadlens; a build keeps them in its program folder.
    const QString data = QDir::cleanPath(programFolder);
    const QString installedData = QStringLiteral("/share/roadlens");
    if (data.endsWith(installedData))
        return data.chopped(installedData.size()) + QStringLiteral("/lib/roadlens/card-programs");
    return QDir(data).filePath(QStringLiteral("card-programs"));
}

QStringList CCardInitFlow::CardPrograms(const QString& programFolder)
{
    if (programFolder.isEmpty())
        return {};
    const QDir folder(CardProgramsFolder(programFolder));
    QStringList names;
    for (const QFileInfo& entry : folder.entryInfoList(QDir::Files | QDir::Hidden, QDir::Name)) {
        if (platform::IsRegularFile(entry.filePath()))
            names << entry.fileName();
    }
    return names;
}

void CCardInitFlow::CopyPrograms(ICardAccess& card, const CardInitOptions& options, QStringList& failed)
{
    const bool tool = options.copyTool && m_setup.variant == CardFlowVariant::Configurator;
    if (!options.copyPlayer && !tool)
        return;
    if (!card.MakeFolder(QStringLiteral("pcsw"))) {
        failed << QStringLiteral("pcsw");
        return;
    }
    const QStringList programs = CardPrograms(m_setup.programFolder);
    if (programs.isEmpty())
        failed << QDir::toNativeSeparators(CardProgramsFolder(m_setup.programFolder));
    const QDir folder(CardProgramsFolder(m_setup.programFolder));
    for (const QString& name : programs) {
        if (!card.CopyToCard(folder.filePath(name), QStringLiteral("pcsw/") + name))
            failed << QStringLiteral("pcsw/") + name;
    }
}

} // namespace sdcard
