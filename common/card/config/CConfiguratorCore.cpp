#include "CConfiguratorCore.h"

#include "CConfigSaveSet.h"
#include "IConfiguratorHost.h"
#include "IdentityFile.h"
#include "common/core/FailureText.h"
#include "common/core/TraceLog.h"
#include "platform/DeviceWriteProtected.h"
#include "platform/PathPresence.h"
#include "platform/PrivateProfile.h"
#include "platform/RegularFile.h"
#include "platform/VolumeInfo.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool SameFile(const QString& a, const QString& b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    const QFileInfo fa(a), fb(b);
    if (fa.exists() && fb.exists())
        return fa.canonicalFilePath() == fb.canonicalFilePath();
    return QDir::cleanPath(fa.absoluteFilePath()) == QDir::cleanPath(fb.absoluteFilePath());
}

QString WithSeparator(const QString& folder)
{
    return folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
}

// How the file system a file is on now stands to the one it was on when it was read.
enum class Kinship {
    Same,    // the same identity, or neither read and the same device on the same folder
    Other,   // another identity
    Unsure,  // the identity read once only: nothing tells
    Untold,  // neither read, and another device or folder: only what is on it can tell
};

Kinship KinshipOf(const std::optional<platform::VolumeIdentity>& then, const std::optional<platform::VolumeIdentity>& now)
{
    if (!then || !now)
        return then || now ? Kinship::Other : Kinship::Same;
    if (then->fileSystemId.has_value() != now->fileSystemId.has_value())
        return Kinship::Unsure;
    if (!then->fileSystemId)
        return platform::SameFileSystem(*then, *now) ? Kinship::Same : Kinship::Untold;
    return platform::SameFileSystem(*then, *now) ? Kinship::Same : Kinship::Other;
}

// Where `path` lies inside the file system `volume` ("config/setting.ini" for a card's root);
// empty when it is not inside it.
QString PlaceOnVolume(const QString& path, const std::optional<platform::VolumeIdentity>& volume)
{
    if (!volume || path.isEmpty())
        return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    const QString full = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    const QString place = QDir(volume->mountPoint).relativeFilePath(full);
    return place.startsWith(QLatin1String("..")) || QDir::isAbsolutePath(place) ? QString() : place;
}

} // namespace

QString SettingFileOf(const QString& root)
{
    return WithSeparator(root) + QStringLiteral("config/setting.ini");
}

QString DefaultConfigFolder(const QString& configFolder, int vendor)
{
    return QDir(configFolder).filePath(QStringLiteral("vendor%1").arg(vendor));
}

QString EditionConfigFolder(const QString& configFolder, int vendor)
{
    const QString own = DefaultConfigFolder(configFolder, vendor);
    if (platform::IsRegularFile(QDir(own).filePath(QStringLiteral("setting.ini"))))
        return own;
    return DefaultConfigFolder(configFolder, 0);
}

CConfiguratorCore::CConfiguratorCore(ConfiguratorSetup setup, const platform::IVolumeInfo& volumes,
                                     const ITimeZoneSource& zones, IConfiguratorHost& host)
    : device(setup.vendor),
      record(setup.vendor),
      system(setup.vendor, setup.language, zones, setup.now),
      connectivity(setup.vendor, host, system),
      legacyEvent(record),
      m_setup(std::move(setup)),
      m_volumes(volumes),
      m_host(host)
{
    device.AddPowerTypeSink(&event);
    device.AddPowerTypeSink(&dms4);
    device.AddSecondCameraSink(&record);
    device.AddSecondCameraSink(&dms4);
    device.SetVideoTypeSink(&record);
    system.SetSpeedUnitSink(&event);
}

QString CConfiguratorCore::DefaultSettingFile() const
{
    // The user's own, also when it could not be read: the load says so.
    const QString own = SettingFileOf(m_setup.defaultsFolder);
    if (platform::LookAtPath(own).presence != platform::Presence::NotThere || m_setup.installedConfig.isEmpty())
        return own;
    const QString installed = QDir(m_setup.installedConfig).filePath(QStringLiteral("setting.ini"));
    return platform::LookAtPath(installed).presence != platform::Presence::NotThere ? installed : own;
}

bool CConfiguratorCore::Start()
{
    m_loadedSource = m_setup.defaultsFolder;
    return LoadConfig(false);
}

void CConfiguratorCore::Trace(const QString& line) const
{
    if (m_setup.trace)
        m_setup.trace(line);
    else
        TraceLog(LogLocation(__LINE__, "CConfiguratorCore.cpp"), "%s", qUtf8Printable(line));
}

void CConfiguratorCore::NoteLoadedFile(const FolderRead& read)
{
    m_loadedVolume = read.volume;
    m_loadedPlace = read.place;
    m_loadedSnapshot = read.snapshot;
}

namespace {

// A line of a file that could not be read, with the field left blank in its place where it has
// one: selfadj.ini fills none.
QString WithField(const QString& line, const QString& folder)
{
    static const struct {
        const char* file;
        const char* label;
    } kFields[] = {{"time.ini", "MANUALTIMESET"}, {"vehicleid.ini", "VEHICLEID"}, {"sdid.ini", "DRIVERID"}};
    for (const auto& field : kFields) {
        const QString path = QDir(folder).filePath(QLatin1String(field.file));
        const bool copy = qstrcmp(field.file, "vehicleid.ini") == 0
                          && line.startsWith(QDir::toNativeSeparators(VehicleIdCopyFile(folder)) + QLatin1Char(':'));
        if (copy || line.startsWith(QDir::toNativeSeparators(path) + QLatin1Char(':'))) {
            QString note = GetLangString(LangKey{"Message", "CONFIGUNREADFIELD"});
            note.replace(QStringLiteral("%1"), GetLangString(LangKey{"GUI", field.label}));
            return line + QStringLiteral(" (") + note + QLatin1Char(')');
        }
    }
    return line;
}

} // namespace

CConfiguratorCore::FolderRead CConfiguratorCore::ReadFolder(const QString& settingPath, const QString& home,
                                                            const platform::IVolumeInfo& volumes, bool forOpen)
{
    FolderRead read;
    read.settingPath = settingPath;
    read.home = home;
    if (forOpen) {
        // Loaded, a file that could not be read would show the program's defaults as what it holds.
        read.refusal = CConfigSaveSet::LinkedFolderLine(settingPath);
        if (read.refusal.isEmpty())
            read.refusal = CConfigSaveSet::UnreadLine(settingPath, true);
        if (!read.refusal.isEmpty())
            return read;
    }
    // Taken before the pages' files are read: a change made meanwhile is a change since.
    read.volume = platform::VolumeIdentityOfPath(volumes, home);
    read.place = PlaceOnVolume(home, read.volume);
    read.snapshot = CConfigSnapshot::Take(home);
    const QString folder = QFileInfo(settingPath).path();
    // Nothing in a config folder that is a link is read: it is named instead.
    const bool linkedFolder = !CConfigSaveSet::LinkedFolderLine(settingPath).isEmpty();
    if (!linkedFolder) {
        read.setting = platform::CHeldProfile::Read(settingPath, platform::Links::Refuse);
        read.time = platform::CHeldProfile::Read(QDir(folder).filePath(QStringLiteral("time.ini")), platform::Links::Refuse);
        read.identities = CSystemPageModel::IdentityReads::Read(settingPath);
    } else {
        // Stand-ins read as nothing: every page at its defaults, every field unread.
        platform::PathLook link;
        link.presence = platform::Presence::Unreadable;
        link.link = true;
        read.identities.vehicleLook = read.identities.driverLook = link;
    }
    read.unread = CConfigSaveSet::UnreadFiles(settingPath);
    if (!linkedFolder
        && platform::LookAtPathUnfollowed(QDir(folder).filePath(QStringLiteral("vehicleid.ini"))).presence == platform::Presence::NotThere) {
        read.copyUnread = CConfigSaveSet::UnreadLine(VehicleIdCopyFile(folder), false);
    }
    return read;
}

void CConfiguratorCore::LoadPages(const FolderRead& read)
{
    const QString& settingPath = read.settingPath;
    NoteLoadedFile(read);
    m_host.SetServiceTabs({});
    {
        // The pages read the files as they were read, not the card again; a setting.ini that
        // could not be read, or is a link, reads as empty: the program's defaults.
        const platform::CHeldProfile::Scope setting(read.setting);
        const platform::CHeldProfile::Scope time(read.time);
        // The order carries the pushes: the Device page tells the Event and DMS4 pages its power
        // type before they load, and the System page, last, switches the Event page's speed unit.
        device.LoadConfig(settingPath);
        record.LoadConfig(settingPath);
        event.LoadConfig(settingPath);
        connectivity.LoadConfig(settingPath);
        dms4.LoadConfig(settingPath);
        system.LoadConfig(settingPath, read.identities);
    }
    m_loadedFile = read.home;
    // What the pages could not read they show blank and greyed out, or at the program's
    // defaults: the user is told which files and why, and a save back waits for them to be read.
    // The recorder's copy is named but holds back no save: nothing writes it.
    m_unreadAtLoad = settingPath == read.home ? read.unread : QStringList();
    QStringList unread = read.unread;
    if (!read.copyUnread.isEmpty())
        unread << read.copyUnread;
    if (unread.isEmpty())
        return;
    for (const QString& line : unread)
        Trace(QStringLiteral("Not read, not shown: %1").arg(line));
    // setting.ini itself (the user's default at start-up): the pages hold the program's defaults.
    const QString folder = QFileInfo(settingPath).path();
    const bool setting = unread.first().startsWith(QDir::toNativeSeparators(settingPath) + QLatin1Char(':'))
                         || unread.first().startsWith(QDir::toNativeSeparators(folder) + QLatin1Char(':'));
    QStringList lines;
    for (const QString& line : unread)
        lines << WithField(line, folder);
    m_host.ShowMessage(setting ? LangKey{"Message", "CONFIGUNREADSETTING"} : LangKey{"Message", "CONFIGUNREAD"},
                       lines.join(QLatin1Char('\n')));
}

bool CConfiguratorCore::LoadConfig(bool opened)
{
    QString settingPath, home;
    if (opened) {
        settingPath = home = m_loadedSource;
    } else if (m_loadedSource == m_setup.defaultsFolder) {
        settingPath = DefaultSettingFile();
        home = SettingFileOf(m_setup.defaultsFolder); // the installed copy's home too
    } else {
        settingPath = home = SettingFileOf(m_loadedSource);
    }
    return LoadRead(ReadFolder(settingPath, home, m_volumes, false));
}

bool CConfiguratorCore::LoadRead(const FolderRead& read)
{
    LoadPages(read);
    if (record.password.text.isEmpty())
        return true;
    if (m_host.AskPassword(FieldNumber(record.password.text)))
        return true;
    m_host.ShowMessage(LangKey{"Message", "CANCELCONFIG"});
    // No reader fills the field: emptied, the reload passes the gate and repeated cancels end.
    record.password.text.clear();
    m_loadedSource = m_setup.defaultsFolder;
    LoadConfig(false);
    return false;
}

bool CConfiguratorCore::Open(const QString& settingPath)
{
    return OpenRead(ReadFolder(settingPath, settingPath, m_volumes, true));
}

bool CConfiguratorCore::OpenRead(const FolderRead& read)
{
    const QString& settingPath = read.settingPath;
    // A card is ejected by its mount; anything else is named by the folder the file came from,
    // which Eject tells is on no card.
    const auto mount = m_volumes.MountOf(settingPath);
    m_ejectRoot = mount && mount->removable && !mount->systemDisk ? WithSeparator(mount->mountPoint)
                                                                   : WithSeparator(QFileInfo(settingPath).absolutePath());
    if (!read.refusal.isEmpty()) {
        Trace(QStringLiteral("Not opened: %1").arg(read.refusal));
        m_host.ShowMessage(LangKey{"Message", "CONFIGNOTOPENED"}, read.refusal);
        return false;
    }
    m_loadedSource = settingPath;
    return LoadRead(read);
}

bool CConfiguratorCore::OnSave()
{
    const QString& text = record.password.text;
    if (text.startsWith(QLatin1Char('0'))) {
        m_host.ShowMessage(LangKey{"Message", "INVALIDPASSWORD"});
        return false;
    }
    const int n = FieldNumber(text);
    if (n != 0) {
        if (n < 1000 || n > 9999) {
            m_host.ShowMessage(LangKey{"Message", "INVALIDPASSWORD"});
            return false;
        }
        if (!m_host.AskPassword(n)) {
            m_host.ShowMessage(LangKey{"Message", "SAVECONFIGCANCEL"});
            return false;
        }
    }
    return SaveConfig();
}

namespace {

// Whether the target is on the file system it was on when it was chosen (`now`, read since):
// the card of a button as it was listed, the one under a browsed folder.
bool StillOn(const QString& target, const std::optional<platform::MountInfo>& card,
             const std::optional<platform::VolumeIdentity>& chosen, const std::optional<platform::VolumeIdentity>& now)
{
    if (!card && !chosen)
        return true;
    return chosen ? now && *now == *chosen
                  : now && WithSeparator(now->mountPoint) == WithSeparator(card->mountPoint) && now->device == card->device;
}

// What a save reads of its target before it decides, in the order it needs it; the reading
// stops where a refusal is certain.
struct TargetLook {
    std::optional<platform::VolumeIdentity> now; // the file system the target is on now
    std::optional<platform::MountInfo> mount;
    bool writeProtected = false;
    QStringList unread;
    // The card and its configuration as they are when the save is decided.
    std::optional<platform::VolumeIdentity> seenVolume;
    CConfigSnapshot seen;
    QStringList seenUnread;
    Kinship kin = Kinship::Same;
    bool samePath = false;
    QString place; // the setting file's path inside seenVolume
    bool exists = false;
    bool onCard = false;
    std::optional<platform::MountInfo> settingMount;
};

// What a save's write did, and what it read of the card after.
struct WriteResult {
    bool stillOn = true;
    bool madeConfig = false;
    bool saved = false;
    QString failure;
    CConfigSaveSet::Outcome outcome = CConfigSaveSet::Outcome::NothingChanged;
    bool masterKept = false;
    bool sourceWasLoaded = false; // the loaded source was the loaded file
    std::optional<platform::VolumeIdentity> volume; // the file saved back into, read again
    QString place;
    CConfigSnapshot snapshot;
};

} // namespace

bool CConfiguratorCore::SaveConfig()
{
    QString target = m_host.ChooseTarget();
    if (target.isEmpty()) {
        m_host.ShowMessage(LangKey{"Message", "SAVECONFIGCANCEL"});
        return false;
    }
    target = WithSeparator(target);
    const std::optional<platform::MountInfo> card = m_host.ChosenCard();
    const std::optional<platform::VolumeIdentity> chosen = m_host.ChosenVolume();
    const QString settingFile = SettingFileOf(target);
    const QString masterFile = target + QStringLiteral("config/master.ini");
    const platform::IVolumeInfo& volumes = m_volumes;
    // The card is read and written off the window thread; the questions come between.
    const auto cancelled = [this, &settingFile] {
        Trace(QStringLiteral("Not saved: the read of %1 was cancelled").arg(settingFile));
        m_host.ShowMessage(LangKey{"Message", "SAVECONFIGCANCEL"});
        return false;
    };
    // What the user agreed to is checked again once the save holds the config folder: another
    // save may have changed it while this one waited, and is then asked about anew.
    bool changedWhileWaiting = false;
    for (;;) {
        // A read the user cancels is left to end on its own: it owns what it touches.
        const auto look = std::make_shared<TargetLook>();
        const bool read = m_host.RunOnCard(
            [look, target, settingFile, card, chosen, &volumes, loadedVolume = m_loadedVolume, loadedFile = m_loadedFile] {
                TargetLook& l = *look;
                l.now = platform::VolumeIdentityOfPath(volumes, target);
                if (!StillOn(target, card, chosen, l.now))
                    return;
                l.mount = volumes.MountOf(target);
                if (l.mount && l.mount->readOnly) {
                    l.writeProtected = platform::DeviceWriteProtected(l.mount->device);
                    return;
                }
                l.unread = CConfigSaveSet::UnreadFiles(settingFile);
                if (!l.unread.isEmpty())
                    return;
                l.seenVolume = platform::VolumeIdentityOfPath(volumes, settingFile);
                l.seen = CConfigSnapshot::Take(settingFile);
                l.seenUnread = l.seen.UnreadLines(settingFile);
                if (!l.seenUnread.isEmpty())
                    return;
                l.kin = KinshipOf(loadedVolume, l.seenVolume);
                // Without identities a card still mounted where it was read is not the one at the target.
                if (l.kin == Kinship::Untold) {
                    const auto there = platform::VolumeIdentityOfPath(volumes, loadedVolume->mountPoint);
                    if (there && *there == *loadedVolume)
                        l.kin = Kinship::Other;
                }
                l.samePath = SameFile(settingFile, loadedFile);
                l.place = PlaceOnVolume(settingFile, l.seenVolume);
                l.exists = platform::LookAtPath(settingFile).presence != platform::Presence::NotThere;
                l.settingMount = volumes.MountOf(settingFile);
                l.onCard = l.seenVolume && l.settingMount && l.settingMount->removable;
            },
            false);
        if (!read)
            return cancelled();
        if (!TargetStillThere(target, look->now))
            return false;
        if (look->mount && look->mount->readOnly) {
            // A card the system mounted read-only is not a write-protected one: the box says which.
            m_host.ShowMessage(LangKey{"Message", look->writeProtected ? "WRITEPROTECTEDMEDIA" : "READONLYMOUNTMEDIA"});
            return false;
        }
        m_saveTarget = target;
        m_ejectRoot = target;

        // A file that could not be read (or a link, which is not followed) is neither replaced
        // nor removed, and no question promises what becomes of what it holds.
        if (!look->unread.isEmpty()) {
            SaveFailed(settingFile, CConfigSaveSet::UnreadDetail(look->unread));
            return false;
        }
        // A file the comparison could not read is a read error, never a difference.
        if (!look->seenUnread.isEmpty()) {
            SaveFailed(settingFile, CConfigSaveSet::UnreadDetail(look->seenUnread));
            return false;
        }
        // Saving back to the file that was loaded keeps the keys no page writes, and asks
        // nothing while it is that file still: on the card it was read from, wherever that is
        // mounted now (the same reader at the same folder can hold another card, and the same
        // card can come back at another folder), and as it was read. Another card's file is
        // replaced by a fresh one, and that card stops being a master, only on Yes. Where the
        // card cannot be told from another (a copy has the same identity; a card without one
        // may come back at another folder), what is on it decides: as read, it is saved back;
        // else, as where its identity was read once only, the question says so, and Yes puts the
        // pages' values over the file's lines and keeps its master mark: nothing the user has
        // not seen goes.
        const Kinship kin = look->kin;
        const bool samePath = look->samePath;
        const bool moved = !samePath && kin != Kinship::Other && !m_loadedPlace.isEmpty() && look->place == m_loadedPlace;
        // Another card's or folder's configuration is replaced by a fresh file, on Yes.
        const bool exists = look->exists;
        const bool fresh = exists && ((!samePath && !moved) || kin == Kinship::Other);
        if (!fresh && (samePath || moved) && !m_unreadAtLoad.isEmpty()) {
            SaveFailed(settingFile, UnseenDetail());
            return false;
        }
        if (exists) {
            const QString file = QDir::toNativeSeparators(settingFile);
            bool yes = true;
            if (!samePath && !moved) {
                yes = m_host.AskOverwrite();
            } else if (kin == Kinship::Other) {
                const auto& now = look->settingMount;
                yes = m_host.AskOverwrite(LangKey{"Message", "OVERWRITEOTHERCARD"},
                                          QDir::toNativeSeparators(now ? now->mountPoint : target));
            } else if (kin == Kinship::Unsure) {
                yes = m_host.AskOverwrite(LangKey{"Message", "OVERWRITEUNIDENTIFIED"}, file);
            } else if (changedWhileWaiting || look->seen != m_loadedSnapshot) {
                // A folder off any card cannot have been swapped for a copy: it changed.
                yes = m_host.AskOverwrite(look->onCard ? LangKey{"Message", "OVERWRITECHANGEDORCOPY"}
                                                       : LangKey{"Message", "OVERWRITECHANGED"},
                                          file);
            }
            if (!yes) {
                m_host.ShowMessage(LangKey{"Message", "SAVECONFIGCANCEL"});
                return false;
            }
        }
        // The write, waited for to its end: it reads and writes the pages and the core, which
        // the window thread leaves alone meanwhile.
        WriteResult w;
        const CConfigSnapshot seen = look->seen;
        const std::optional<platform::VolumeIdentity> seenVolume = look->seenVolume;
        m_host.RunOnCard(
            [&] {
                // The card may have gone while the question was open: a folder left in its place,
                // the disk under it, or another card on its folder, is not the card.
                w.stillOn = StillOn(target, card, chosen, platform::VolumeIdentityOfPath(volumes, target));
                if (!w.stillOn)
                    return;
                // A folder this save makes goes again when the save fails.
                const QString config = target + QStringLiteral("config");
                if (::mkdir(QFile::encodeName(config).constData(), 0777) == 0) {
                    w.madeConfig = true;
                } else {
                    const int error = errno;
                    if (error != EEXIST || !QFileInfo(config).isDir())
                        w.failure = FailureLine(config, SystemWords(error == EEXIST ? ENOTDIR : error));
                }
                // A file unread now is not "as chosen" either: asked about again, it is refused above.
                const auto asChosen = [&] {
                    const CConfigSnapshot now = CConfigSnapshot::Take(settingFile);
                    return platform::VolumeIdentityOfPath(volumes, settingFile) == seenVolume && now == seen
                           && now.UnreadLines(settingFile).isEmpty();
                };
                w.saved = w.failure.isEmpty() && WriteAll(settingFile, fresh, &w.failure, &w.outcome, asChosen);
                if (!w.saved) {
                    if (w.madeConfig)
                        ::rmdir(QFile::encodeName(config).constData());
                    return;
                }
                w.masterKept = fresh && platform::LookAtPath(masterFile).presence != platform::Presence::NotThere
                               && !QFile::remove(masterFile);
                w.sourceWasLoaded = moved && SameFile(m_loadedSource, m_loadedFile);
                // What a save back compares with next: the file as this save left it.
                if (samePath || moved) {
                    const QString home = moved ? settingFile : m_loadedFile;
                    w.volume = platform::VolumeIdentityOfPath(volumes, home);
                    w.place = PlaceOnVolume(home, w.volume);
                    w.snapshot = CConfigSnapshot::Take(home);
                }
            },
            true);
        if (!w.stillOn) {
            TargetStillThere(target, std::nullopt);
            return false;
        }
        if (!w.saved) {
            if (w.outcome == CConfigSaveSet::Outcome::NotAsChosen) {
                Trace(QStringLiteral("%1 changed while the save waited for the folder: nothing written, asked again").arg(settingFile));
                changedWhileWaiting = true;
                continue;
            }
            SaveFailed(settingFile, w.failure, FailureMessage(w.outcome, LangKey{"Message", "SAVECONFIGFAIL"}));
            return false;
        }
        // The file read is now the one saved: a save back asks nothing until it changes again.
        // A card that came back at another folder is followed there.
        if (moved) {
            if (w.sourceWasLoaded)
                m_loadedSource = settingFile;
            m_loadedFile = settingFile;
        }
        if (samePath || moved) {
            m_loadedVolume = w.volume;
            m_loadedPlace = w.place;
            m_loadedSnapshot = w.snapshot;
        }
        if (w.masterKept) {
            m_host.ShowMessage(LangKey{"Message", "MASTERNOTREMOVED"});
            return false;
        }
        // Which card or folder got it: the chooser may have changed under the pointer.
        if (card)
            m_host.ShowMessage(LangKey{"Message", "SAVECONFIGOKCARD"}, QDir::toNativeSeparators(card->mountPoint));
        else
            m_host.ShowMessage(LangKey{"Message", "SAVECONFIGOK"}, QDir::toNativeSeparators(target + QStringLiteral("config")));
        return true;
    }
}

bool CConfiguratorCore::TargetStillThere(const QString& target, const std::optional<platform::VolumeIdentity>& now)
{
    const std::optional<platform::MountInfo> card = m_host.ChosenCard();
    const std::optional<platform::VolumeIdentity> chosen = m_host.ChosenVolume();
    if (StillOn(target, card, chosen, now))
        return true;
    if (card) {
        Trace(QStringLiteral("Not saved: the card %1 is no longer mounted on %2").arg(card->device, card->mountPoint));
        m_host.ShowMessage(LangKey{"Message", "SAVECARDGONE"}, QDir::toNativeSeparators(card->mountPoint));
        return false;
    }
    Trace(QStringLiteral("Not saved: %1 is no longer on %2 mounted on %3").arg(target, chosen->device, chosen->mountPoint));
    // The folder, and where its card was mounted when that is not the folder itself.
    QString folder = QDir::cleanPath(target);
    QString detail = QDir::toNativeSeparators(folder);
    if (folder != chosen->mountPoint)
        detail += QLatin1Char('\n') + GetLangString(LangKey{"Message", "SAVEFOLDERGONEMOUNT"}).arg(QDir::toNativeSeparators(chosen->mountPoint));
    m_host.ShowMessage(LangKey{"Message", "SAVEFOLDERGONE"}, detail);
    return false;
}

QString CConfiguratorCore::UnseenDetail() const
{
    return GetLangString(LangKey{"Message", "CONFIGREOPEN"}) + QLatin1Char('\n') + m_unreadAtLoad.join(QLatin1Char('\n'));
}

void CConfiguratorCore::SaveFailed(const QString& settingFile, const QString& reason, const LangKey& message)
{
    QString traced = reason.isEmpty() ? QStringLiteral("no reason given") : reason;
    Trace(QStringLiteral("Saving %1 failed: %2").arg(settingFile, traced.replace(QLatin1Char('\n'), QLatin1Char(' '))));
    m_host.ShowMessage(message, reason);
}

LangKey CConfiguratorCore::FailureMessage(CConfigSaveSet::Outcome outcome, const LangKey& nothingChanged)
{
    switch (outcome) {
    case CConfigSaveSet::Outcome::Busy:
        return LangKey{"Message", "SAVECONFIGBUSY"};
    case CConfigSaveSet::Outcome::Mixed:
        return LangKey{"Message", "SAVECONFIGMIXED"};
    default:
        return nothingChanged;
    }
}

bool CConfiguratorCore::WriteAll(const QString& settingPath, bool fresh, QString* failure, CConfigSaveSet::Outcome* outcome,
                                 const std::function<bool()>& asChosen)
{
    // The pages' batches and companion files are held by the set: setting.ini and each
    // companion are written once, under a temporary name of their own, and put in place together.
    CConfigSaveSet set(settingPath, fresh, saveWaitMs, saveStepHook, asChosen);
    const auto failed = [&] {
        if (outcome)
            *outcome = set.Result() == CConfigSaveSet::Outcome::Open ? CConfigSaveSet::Outcome::NothingChanged : set.Result();
        if (!failure)
            return false;
        QStringList lines;
        // A save left part new and part old says first which files are which.
        const auto list = [&lines](const LangKey& heading, const QStringList& files) {
            if (files.isEmpty())
                return;
            lines << GetLangString(heading);
            for (const QString& file : files)
                lines << QStringLiteral("  ") + QDir::toNativeSeparators(file);
        };
        list(LangKey{"Message", "SAVECONFIGNEWFILES"}, set.NewFiles());
        list(LangKey{"Message", "SAVECONFIGREMOVEDFILES"}, set.RemovedFiles());
        list(LangKey{"Message", "SAVECONFIGOLDFILES"}, set.OldFiles());
        lines << (set.Failure().isEmpty() ? FailureLine(settingPath, QString()) : set.Failure());
        lines << set.PutBackFailures();
        *failure = lines.join(QLatin1Char('\n'));
        return false;
    };
    if (set.Result() != CConfigSaveSet::Outcome::Open)
        return failed();
    // Saved back into the file the pages were loaded from: not over what they could not read.
    if (!fresh && SameFile(settingPath, m_loadedFile) && !m_unreadAtLoad.isEmpty()) {
        if (outcome)
            *outcome = CConfigSaveSet::Outcome::NothingChanged;
        if (failure)
            *failure = UnseenDetail();
        return false;
    }
    IConfigPage* const writers[] = {&device, &record, &event, &system, &connectivity, &dms4};
    for (IConfigPage* page : writers) {
        if (!page->SaveConfig(settingPath))
            return failed();
    }
    if (!set.Commit())
        return failed();
    if (outcome)
        *outcome = CConfigSaveSet::Outcome::Saved;
    return true;
}

int CConfiguratorCore::PageOfTab(int tab, int service)
{
    if (tab > 4 && service == CConnectivityPageModel::MailAlert)
        return tab + 1;
    if (tab > 4 && service == CConnectivityPageModel::Dms4)
        return tab + 3;
    return tab;
}

bool CConfiguratorCore::OnTabSelChange(int tab)
{
    const int page = PageOfTab(tab, connectivity.ServiceValue());
    if (page == m_currentPage)
        return false;
    m_currentPage = page;
    return true;
}
