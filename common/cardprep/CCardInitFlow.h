#pragma once
// Preparing a card for the recorder, after the user has picked it: checks, backup of the
// card's configuration, the format (through the host's format dialog), the folder tree, the
// restore and the optional program copies. Two variants: the configuration tool's, and the
// playback program's older one (six files, five folders, its own default configuration).
//
// Everything runs on the calling (user-interface) thread; the host's format dialog runs its
// worker while RunFormat is inside.

#include "ICardAccess.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace sdcard {

enum class CardFlowVariant { Configurator, Roadlens };

struct CardInitOptions {
    bool backup = true;
    // Either copy puts the card-programs folder's files (the programs' portable archive, which
    // holds the player and the tool together) into the card's pcsw folder; both, once.
    bool copyPlayer = false;  // the older variant's "copy setup file"
    bool copyTool = false;
    bool masterSd = false;    // returned by the dialog, not used
    bool noConfig = false;
};

enum class FormatEnd {
    Done,            // formatted; the options are valid
    Closed,          // closed before any format began: the card is untouched
    FailedAfterStart, // a format began and failed or was cancelled: the card may be emptied
    FormattedNotMounted, // formatted, then a later step failed: the card is empty and not mounted
    FailedErased,      // failed after the erasing had written: the card holds no file system
    FailedErasing,     // the erasing itself failed once it had written: the card's start is zeroed, the rest not
    CancelledErased,   // cancelled after the erasing had begun: the card holds an empty file system
    CancelledUnusable, // cancelled after the erasing had begun, and no new file system could be written
    CancelledEmptied,  // a big card cancelled once a file was deleted: every file was deleted
    FailedPartlyEmptied, // a big card's emptying stopped at a file that could not be deleted: part of its files are gone
    FailedStartWritten   // mkfs.fat failed after overwriting the card's start: its old file system is damaged
};

struct FormatReport {
    FormatEnd end = FormatEnd::Closed;
    CardInitOptions options;
    QString mountPoint;  // where the card is mounted after a format
    QString failure;     // the format's own ends: the step that failed and the system's words
};

// The window side of the flow; every call comes on the flow's thread.
class ICardInitHost {
public:
    virtual ~ICardInitHost() = default;
    // The playback program's close-media step (stop playback, close the source).
    virtual void CloseMedia() {}
    // A message box: `key` of the Message section, `detail` appended when not empty.
    virtual void ShowMessage(const QString& key, const QString& detail) = 0;
    // The text of `key` of the Message section, for a line of a detail.
    virtual QString MessageText(const QString& key) { return key; }
    // Empty when cards can be formatted on this machine; else why not (asked before the card
    // is touched).
    virtual QString FormatUnavailable() { return {}; }
    // The modal format dialog for the card.
    virtual FormatReport RunFormat(const platform::MountInfo& card) = 0;
    // The card's files at `mountPoint`.
    virtual std::unique_ptr<ICardAccess> OpenCard(const QString& mountPoint) = 0;
};

struct CardInitSetup {
    CardFlowVariant variant = CardFlowVariant::Configurator;
    QString programFolder;  // read-only assets: the older variant's default configuration, card programs
    QString backupBase;     // a folder of the program's own; each run makes its folder in it
    std::function<void(const QString&)> trace;  // developer trace; may be empty
    // Puts the default configuration on the card, appending what failed; empty: the program
    // folder's config/setting.ini and config/selfadj.ini (the older variant: its setting.ini).
    std::function<bool(ICardAccess& card, QStringList& failed)> copyDefaultConfig;
};

enum class CardInitResult { NotCard, TooSmall, NotFormatted, FormatFailed, Completed, CompletedWithFailures };

class CCardInitFlow {
public:
    CCardInitFlow(CardInitSetup setup, const platform::IVolumeInfo& volumes, ICardInitHost& host);

    // The flow for the folder the user chose (the card's mount root).
    CardInitResult Run(const QString& chosenPath);

    // The card files the variant backs up, relative to the card.
    static QStringList BackupFiles(CardFlowVariant variant);
    // The folder of the programs copied onto cards for the program folder: <prefix>/lib/roadlens/
    // card-programs when it is an installation's <prefix>/share/roadlens, else in it (a build).
    static QString CardProgramsFolder(const QString& programFolder);
    // The regular files in it, by name; both copy options put these into the card's pcsw.
    static QStringList CardPrograms(const QString& programFolder);
    static QStringList CardFolders(CardFlowVariant variant);

    // This run's backup folder; empty before a backup or after it was removed.
    QString BackupFolder() const { return m_backupFolder; }

private:
    bool MakeBackupFolder();
    void RemoveBackups();
    // Whether the backup folder holds a file: a card without configuration files leaves none.
    bool KeptAny() const;
    // Where the card's configuration is kept: the folder when it holds any, else that the card
    // held none (and the empty folder goes).
    void ShowKept();
    bool Restore(ICardAccess& card, const CardInitOptions& options, QStringList& failed);
    bool CopyDefaultConfig(ICardAccess& card, QStringList& failed);
    void CopyPrograms(ICardAccess& card, const CardInitOptions& options, QStringList& failed);
    void Trace(const QString& line) const;
    // For a card whose disk holds other partitions beside the one prepared: the line that names
    // the one formatted and those that keep their files; else empty.
    QString PartitionLine(const platform::MountInfo& card) const;

    CardInitSetup m_setup;
    const platform::IVolumeInfo& m_volumes;
    ICardInitHost& m_host;
    QString m_backupFolder;
};

} // namespace sdcard
