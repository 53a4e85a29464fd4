/*
 * Exercises the platform folder helpers against a per-test TMPDIR. AppDataFolder and
 * DocumentsFolder must be existing directories under XDG_DATA_HOME and HOME. PrivateTempFolder
 * must be a 0700 directory named after the effective uid, tightened again on later calls, and
 * moved to another path when a symlink or another user's folder holds that name.
 * PrivateRuntimeFolder must live under XDG_RUNTIME_DIR, or match PrivateTempFolder when that
 * variable is unset or the folder is world-writable. ProgramFolder, ProgramFolderFor and JoinPath
 * are checked against fixed layouts and cases.
 */
#include "platform/Folders.h"

#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

// Uses lstat, so for a symlink this reports the link's own mode, not its target's. A missing path
// gives 0, which matches no mode these tests expect. The mask keeps the permission, setuid, setgid
// and sticky bits and drops the file-type bits, so a 0700 directory compares equal to 0700u.
mode_t ModeOf(const QString& path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Both cleaned paths get a trailing slash before the prefix test, so "/tmp/ab" is not counted as
// under "/tmp/a", while a folder does count as under itself.
bool IsUnder(const QString& path, const QString& folder)
{
    const QString p = QDir::cleanPath(path) + QLatin1Char('/');
    const QString f = QDir::cleanPath(folder) + QLatin1Char('/');
    return p.startsWith(f);
}

// Sets an environment variable for one scope.
class EnvOverride {
public:
    // Records whether the variable was set, and its old value, before changing it. A null
    // QByteArray unsets the variable rather than setting it to an empty value.
    EnvOverride(const char* name, const QByteArray& value) : m_name(name), m_had(qEnvironmentVariableIsSet(name))
    {
        m_old = qgetenv(name);
        if (value.isNull())
            qunsetenv(name);
        else
            qputenv(name, value);
    }
    // Puts back exactly the earlier state: the old value if the variable was set, otherwise unsets
    // it, so a variable that was absent stays absent.
    ~EnvOverride()
    {
        if (m_had)
            qputenv(m_name, m_old);
        else
            qunsetenv(m_name);
    }

private:
    // Only the pointer is kept, so the name must outlive the object; every use here passes a
    // string literal.
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};

// The path PrivateTempFolder is expected to return when nothing occupies it: "roadlens-" plus the
// effective uid under QDir::tempPath(), which follows the TMPDIR set by the fixture.
QString PlainTempName()
{
    return JoinPath(QDir::tempPath(), QStringLiteral("roadlens-") + QString::number(::geteuid()));
}

// Every test gets its own temporary root, so nothing lands in the machine's /tmp.
class Folders : public ::testing::Test {
protected:
    // Declared before m_tmpdir so the scratch folder exists when its path goes into TMPDIR.
    // Members are destroyed in reverse order, so TMPDIR is restored before the folder is removed.
    testenv::ScratchDir m_tmp;
    EnvOverride m_tmpdir{"TMPDIR", QFile::encodeName(m_tmp.Path())};
};

} // namespace

// Compares against XDG_DATA_HOME and HOME as they are set when the test runs; both folders must
// also already exist as directories.
TEST_F(Folders, SettingsAndDocumentsLiveUnderTheUsersXdgFolders)
{
    const QString data = AppDataFolder();
    ASSERT_FALSE(data.isEmpty());
    EXPECT_TRUE(QFileInfo(data).isDir());
    EXPECT_TRUE(IsUnder(data, qEnvironmentVariable("XDG_DATA_HOME")));

    const QString docs = DocumentsFolder();
    ASSERT_FALSE(docs.isEmpty());
    EXPECT_TRUE(QFileInfo(docs).isDir());
    EXPECT_TRUE(IsUnder(docs, qEnvironmentVariable("HOME")));
}

// The first call creates the folder. The chmod to 0755 and the second call then show that the mode
// is checked on every call, not only at creation, and that the path stays the same.
TEST_F(Folders, PrivateTempFolderIsOursWithMode0700AndRepaired)
{
    const testenv::ScratchDir& scratch = m_tmp;

    const QString path = PrivateTempFolder();
    EXPECT_EQ(path, PlainTempName());
    EXPECT_TRUE(IsUnder(path, scratch.Path()));
    EXPECT_EQ(ModeOf(path), 0700u);

    // Someone loosened it: the next call tightens it again.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), 0755), 0);
    EXPECT_EQ(PrivateTempFolder(), path);
    EXPECT_EQ(ModeOf(path), 0700u);
}

// A symlink at the plain name points to a 0755 directory. The call must pick a different, real
// directory. It must also leave the target's mode and contents as they were, so nothing was
// created through the link.
TEST_F(Folders, PrivateTempFolderNeverFollowsAPlantedLink)
{
    const testenv::ScratchDir& scratch = m_tmp;
    const QString elsewhere = scratch.File(QStringLiteral("elsewhere"));
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::chmod(QFile::encodeName(elsewhere).constData(), 0755), 0);
    ASSERT_TRUE(QFile::link(elsewhere, PlainTempName()));

    const QString path = PrivateTempFolder();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_NE(path, PlainTempName());
    EXPECT_FALSE(QFileInfo(path).isSymLink());
    EXPECT_EQ(ModeOf(path), 0700u);
    EXPECT_EQ(ModeOf(elsewhere), 0755u); // the link's target was left alone
    EXPECT_TRUE(QDir(elsewhere).isEmpty());
    QDir(path).removeRecursively();
}

// Only root can chown a directory to another uid, so the test skips otherwise. The folder at the
// plain name is given uid and gid 65534 and mode 0777; keeping 0777 shows the call did not chmod
// it, and a different 0700 folder is returned instead.
TEST_F(Folders, PrivateTempFolderRefusesAFolderOfAnotherUser)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to make a folder owned by someone else";
    const QByteArray planted = QFile::encodeName(PlainTempName());
    ASSERT_EQ(::mkdir(planted.constData(), 0777), 0);
    ASSERT_EQ(::chown(planted.constData(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(planted.constData(), 0777), 0);

    const QString path = PrivateTempFolder();
    ASSERT_FALSE(path.isEmpty());
    EXPECT_NE(path, PlainTempName());
    EXPECT_EQ(ModeOf(PlainTempName()), 0777u); // not taken over
    EXPECT_EQ(ModeOf(path), 0700u);
    QDir(path).removeRecursively();
}

// XDG_RUNTIME_DIR must be set in the test environment. The folder is "roadlens" under it with mode
// 0700, and two fallbacks are then checked: an unset variable, and a variable naming a 0777
// folder.
TEST_F(Folders, PrivateRuntimeFolderUsesTheRuntimeDirOrFallsBack)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    ASSERT_FALSE(runtime.isEmpty());
    const QString path = PrivateRuntimeFolder();
    EXPECT_EQ(path, JoinPath(runtime, QStringLiteral("roadlens")));
    EXPECT_EQ(ModeOf(path), 0700u);

    {
        // The braces end this override before the next one starts, so XDG_RUNTIME_DIR is restored
        // first; the later override is undone at the end of the test, before its folder is
        // removed.
        EnvOverride unset("XDG_RUNTIME_DIR", QByteArray());
        EXPECT_EQ(PrivateRuntimeFolder(), PrivateTempFolder());
    }
    testenv::ScratchDir open;
    ASSERT_EQ(::chmod(QFile::encodeName(open.Path()).constData(), 0777), 0);
    EnvOverride shared("XDG_RUNTIME_DIR", QFile::encodeName(open.Path()));
    EXPECT_EQ(PrivateRuntimeFolder(), PrivateTempFolder()); // a folder others can write is not used
}

// canonicalFilePath on both sides resolves links and relative parts, so a program folder reached
// through a symlink still compares equal.
TEST_F(Folders, ProgramFolderIsTheExecutablesFolderAndNeverWritten)
{
    const QString program = ProgramFolder();
    EXPECT_EQ(QFileInfo(program).canonicalFilePath(),
              QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath());

    // Lists every entry, including hidden ones and those in subfolders, then sorts the list. Any
    // file or folder created under the program folder by the four calls below therefore changes
    // the result.
    auto snapshot = [&] {
        QStringList entries;
        QDirIterator it(program, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            entries << it.filePath();
        }
        entries.sort();
        return entries;
    };
    const QStringList before = snapshot();
    const QStringList made = {AppDataFolder(), DocumentsFolder(), PrivateTempFolder(), PrivateRuntimeFolder()};
    for (const QString& folder : made) {
        EXPECT_FALSE(folder.isEmpty());
        EXPECT_FALSE(IsUnder(folder, program)) << folder.toStdString();
    }
    EXPECT_EQ(snapshot(), before);
}

// Both bin and share/roadlens exist in every case, so the "empty share" case shows that the folder
// alone is not enough: ProgramFolderFor picks share/roadlens only when the language file is there,
// otherwise the bin folder it was given.
TEST_F(Folders, ProgramFolderFollowsTheLayoutBesideTheExecutable)
{
    // Build folder (assets beside the executable), installed prefix (assets under
    // share/roadlens), and a prefix whose share folder lacks the assets.
    const struct {
        const char* name;
        const char* languageFileAt;  // relative to the case's root; null for none
        const char* wanted;          // relative to the case's root
    } cases[] = {
        {"build", "bin/roadlenslang_en.ini", "bin"},
        {"installed", "share/roadlens/roadlenslang_en.ini", "share/roadlens"},
        {"empty share", nullptr, "bin"},
    };
    testenv::ScratchDir dir;
    for (const auto& c : cases) {
        const QString root = dir.File(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/bin")));
        ASSERT_TRUE(QDir().mkpath(root + QStringLiteral("/share/roadlens")));
        if (c.languageFileAt) {
            ASSERT_TRUE(testenv::WriteAll(root + QLatin1Char('/') + QString::fromLatin1(c.languageFileAt), "[x]\n"));
        }
        EXPECT_EQ(ProgramFolderFor(root + QStringLiteral("/bin")), root + QLatin1Char('/') + QString::fromLatin1(c.wanted))
            << c.name;
    }
}

// A slash on either side collapses to one; "/" plus "x" gives "/x". An empty folder yields the
// name alone and an empty name the folder alone, and a nested name passes through unchanged.
TEST_F(Folders, JoinPathPutsExactlyOneSeparator)
{
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"/a/b", "c.mdt", "/a/b/c.mdt"},     {"/a/b/", "c.mdt", "/a/b/c.mdt"},
        {"/a/b", "/c.mdt", "/a/b/c.mdt"},    {"/a/b/", "/c.mdt", "/a/b/c.mdt"},
        {"/", "x", "/x"},                    {"", "x", "x"},
        {"/a", "", "/a"},                    {"/Card/DCIM", "Sub/File.MDT", "/Card/DCIM/Sub/File.MDT"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(JoinPath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.joined))
            << c.folder << " + " << c.name;
}
