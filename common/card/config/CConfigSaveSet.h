#pragma once
// One save of the pages into a config folder, as one set of files: setting.ini and the
// companion files the page writers put beside it (selfadj.ini, time.ini, vehicleid.ini,
// sdid.ini). While a set is open on a setting.ini, the page writers' keys and companion writes
// of this thread are held in memory.
//
// A set holds the config folder itself locked (flock on the folder: no file of its own on the
// card) from its start to the end of its Commit, so that two saves into one card, from this
// program or another copy of it, never mix their files: the second waits a moment for the
// first, then gives up with nothing written. The temporaries killed saves left go once the lock
// is held. A file system without locks is saved unlocked.
//
// Commit writes each file that changes whole under a hidden temporary name
// (platform::TemporaryPattern, locked while written), keeps a copy of each file it is to replace
// under such a name too, renames setting.ini into place, then the companions, and removes the
// companions the save drops (renamed aside under a temporary name). Should one of these steps
// fail, the files already in place are put back from the kept copies: either the whole set is
// saved or the folder is as it was, unless putting back fails too, which the set then tells
// file by file. A save that is killed leaves the old files, or setting.ini saved and its
// companions' temporaries; the next save into that folder removes the temporaries no writer
// holds any more. Nothing is read or written through a symbolic link: a file of the set that is
// one, or a config folder that is one, may lead off the card, and is named as a file that could
// not be read. A set whose folder holds a file of the set that could not be read (no
// permission, an I/O error, too large for the INI engine, a link) writes nothing and says which
// and why.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class CConfigSaveSet {
public:
    enum class Step { WaitingForFolder, TemporariesWritten, SettingRenamed };
    enum class Outcome {
        Open,           // not committed yet
        Saved,          // every file of the set in place
        NothingChanged, // a failure before anything was in place, or all of it put back
        Busy,           // another save held the folder: nothing was written
        NotAsChosen,    // the folder, once held, was not as the caller chose it: nothing was written
        Mixed,          // a failure whose putting back failed too: see NewFiles and OldFiles
    };
    // How long a set waits for another save into its folder before it gives up.
    static constexpr int kFolderWaitMs = 3000;

    // `fresh`: setting.ini is replaced by the pages' keys alone, else they update its lines.
    // `onStep`: a test's hand on the save, called at each step (WaitingForFolder when another
    // save holds the folder, then from Commit). `asChosen`: asked once the folder is held,
    // before anything is read, whether it is still what the save was chosen for (another save
    // may have changed it while this one waited); false leaves it as it is (NotAsChosen).
    CConfigSaveSet(const QString& settingPath, bool fresh, int folderWaitMs = kFolderWaitMs,
                   std::function<void(Step)> onStep = {}, const std::function<bool()>& asChosen = {});
    // Without a Commit the folder is left as it was.
    ~CConfigSaveSet();
    CConfigSaveSet(const CConfigSaveSet&) = delete;
    CConfigSaveSet& operator=(const CConfigSaveSet&) = delete;

    // False when the set is not in place whole (Result tells how the folder was left); no
    // temporary and no kept copy stays, but one kept of a file that could not be put back.
    bool Commit();
    Outcome Result() const;
    // The first failure of this save, for a box: the file and the system's words (or why the
    // file cannot hold a value); empty while nothing failed.
    const QString& Failure() const;
    // After a Mixed outcome: the files of the set that hold this save's bytes, those it removed,
    // and those that still hold the previous configuration (each a path, for a box); and why
    // each file that was to be put back was not.
    const QStringList& NewFiles() const;
    const QStringList& RemovedFiles() const;
    const QStringList& OldFiles() const;
    const QStringList& PutBackFailures() const;

    // Why each file of the set beside `settingPath` could not be read, a line each ("<path>:
    // Permission denied"), in the set's order; none for a file read or not there. A save replaces
    // or removes every file of the set that is there, so it would lose what such a file holds
    // unseen. setting.ini and time.ini are read as the INI engine reads them: a file above its
    // size limit, or read part-way, is unread.
    static QStringList UnreadFiles(const QString& settingPath);
    // The line of UnreadFiles for one file; `asProfile`: read as the INI engine reads it.
    static QString UnreadLine(const QString& path, bool asProfile);
    // The line of a config folder (the folder of `settingPath`) that is a symbolic link; empty
    // for any other. UnreadFiles gives this line alone for such a folder.
    static QString LinkedFolderLine(const QString& settingPath);
    // The detail of a save refused for such files: what the save does not do, then the lines.
    static QString UnreadDetail(const QStringList& lines);

    // Deletes from `folder` the temporaries of earlier saves (and of the INI engine's writes of
    // these files) that no writer holds, tracing each; nothing else, whatever its name.
    static void RemoveLeftovers(const QString& folder);
    // Whether `name` is one of those temporaries' names.
    static bool IsTemporaryName(const QString& name);

private:
    friend bool WriteCompanionFile(const QString&, const QByteArray&);
    friend bool RemoveCompanionFile(const QString&);
    friend bool WriteCompanionProfileString(const QString&, const QString&, const QString&, const QString&);
    friend void NoteRefusedWrite(const QString&, const QString&, const QString&, const QString&);

    // The set open on `path`'s folder on this thread, or none.
    static CConfigSaveSet* Holding(const QString& path);
    // Held until Commit: the whole new content of a companion, or its removal.
    void Hold(const QString& path, std::optional<QByteArray> bytes);
    // A companion INI file's keys go into a collecting batch on it, opened at the first write.
    void HoldProfile(const QString& path);

    struct Impl;
    std::unique_ptr<Impl> d;
};

// Companion files, for the page writers: held by the save set open on their folder, else
// written (whole, under a temporary name renamed into place; never through a link) or deleted
// at once. A missing file deleted is no error.
bool WriteCompanionFile(const QString& path, const QByteArray& bytes);
bool RemoveCompanionFile(const QString& path);
// WritePrivateProfileString on a companion INI file (time.ini).
bool WriteCompanionProfileString(const QString& section, const QString& key, const QString& value, const QString& path);
// A page writer's key the INI engine refused in `path`: the save set open on its folder keeps
// why, as its failure, unless an earlier one came first.
void NoteRefusedWrite(const QString& path, const QString& section, const QString& key, const QString& value);
