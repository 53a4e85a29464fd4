// The backup browser on backups the writer made (BackupSetsFixture.h): its opening state, the
// browse button, OK's hand-over to the recording list panel of the running program, export with
// its progress window, delete, and the frame's command from the dialog to a playing backup.
#include "BackupSetsFixture.h"
#include "roadlens/media/backup/CDlgBackupView.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "frame/ShellFixture.h"
#include "platform/PrivateProfile.h"
#include "platform/UserMessages.h"
#include "roadlens/app/QV_PrivacyMask.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/control/CQVMemo.h"
#include "roadlens/frame/CListWindows.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "support/WithoutReadOverride.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QSemaphore>
#include <QTest>
// After the test framework: its make-or-skip macro is that framework's.
#include "support/FailingCard.h"
#include <QTimer>
#include <QTreeWidget>
#include <atomic>
#include <cerrno>
#include <memory>
#include <mutex>
#include <thread>
#include <sys/stat.h>

using namespace platform;
using backupfixture::Backups;

namespace {

QString Message(const char* key) { return GetLangString("Message", key, key); }

// Copies a folder tree, for tests that delete.
bool CopyTree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = to + file.mid(from.size());
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(file, target))
            return false;
    }
    return true;
}

class FakeProgress : public IProgressDisplay {
public:
    void QueueShow(const QString& text) override { Add("show " + text); }
    void QueueHide() override { Add(QStringLiteral("hide")); }
    void QueuePos(int percent) override { Add("pos " + QString::number(percent)); }
    QStringList Calls()
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void Add(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls << call;
    }
    std::mutex m_mutex;
    QStringList m_calls;
};

} // namespace

class BackupViewTest : public QObject {
    Q_OBJECT

    Backups m_backups;
    QStringList m_messages;
    std::vector<bool> m_answers; // OK or Cancel for the questions, in order
    QString m_chosen;            // the folder the browser returns; empty: cancelled
    QStringList m_browserStarts;

    CDlgBackupView::Context Context(CInfoSetting* settings)
    {
        CDlgBackupView::Context c;
        c.settings = settings;
        c.message = [this](QWidget*, const QString& text, const QString&, bool question) {
            m_messages << text;
            if (!question || m_answers.empty())
                return !question;
            const bool ok = m_answers.front();
            m_answers.erase(m_answers.begin());
            return ok;
        };
        c.chooseFolder = [this](const QString&, const QString& initial) {
            m_browserStarts << initial;
            return m_chosen;
        };
        return c;
    }
    static QStringList Column(const QTreeWidget* list, int column)
    {
        QStringList texts;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            texts << list->topLevelItem(r)->text(column);
        return texts;
    }
    static QStringList DataPaths(const QTreeWidget* list)
    {
        QStringList paths;
        for (int r = 0; r < list->topLevelItemCount(); ++r)
            paths << list->topLevelItem(r)->data(0, CDlgBackupView::ROLE_DATA_PATH).toString();
        return paths;
    }
    // The mask table the writer stored with backup n (1..4).
    static std::array<uint8_t, 1024> MaskOf(const BackupSet& set)
    {
        std::array<uint8_t, 1024> table{};
        GetPrivateProfileStruct(QStringLiteral("GUI"), QStringLiteral("MOSAIC"), table.data(), table.size(),
                                BackupSetFiles(set)[3]);
        return table;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(m_backups.Make(), qPrintable(m_backups.error));
    }
    void init()
    {
        m_messages.clear();
        m_answers.clear();
        m_chosen.clear();
        m_browserStarts.clear();
    }

    // Each row's text and its memo and data roles are checked here. Row 1, not row 0, is backup
    // set 0: row 0 is the late copy, which sorts first in column 2. Every row opens unchecked.
    void opensOnTheBackupFolder()
    {
        CInfoSetting settings;
        settings.backupFolder = m_backups.root;
        CDlgBackupView dlg(Context(&settings));
        QCOMPARE(dlg.windowTitle(), GetLangString("ToolTip", "BACKUPVIEW", "BACKUPVIEW"));
        QCOMPARE(dlg.FolderEdit()->text(), m_backups.root);
        QCOMPARE(dlg.Category()->count(), 2);
        QCOMPARE(dlg.Category()->currentText(), QStringLiteral("Accident"));
        QTreeWidget* list = dlg.List();
        QCOMPARE(Column(list, 0), (QStringList{"0001", "0002", "0003", "0004"}));
        QCOMPARE(Column(list, 4), (QStringList{"First", "First", "Second", "Third"}));
        QCOMPARE(Column(list, 2), (QStringList{"Late", "V-1", "V-1", "V-2"}));
        QCOMPARE(list->topLevelItem(1)->data(0, CDlgBackupView::ROLE_MEMO_PATH).toString(), m_backups.memos[0]);
        QCOMPARE(list->topLevelItem(1)->data(0, CDlgBackupView::ROLE_DATA_PATH).toString(), m_backups.Set(0).dataPath);
        QCOMPARE(list->topLevelItem(1)->checkState(0), Qt::Unchecked);
        // Another category.
        dlg.Category()->setCurrentIndex(1);
        dlg.OnSelChangeCategory(1);
        QCOMPARE(Column(list, 3), QStringList{"Cleo"});
        // Enter and Esc close nothing.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Escape and Return are both sent. The dialog must stay visible and show no message, so
        // neither key closes it.
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QTest::keyClick(&dlg, Qt::Key_Return);
        QVERIFY(dlg.isVisible());
        QVERIFY(m_messages.isEmpty());
        // A picture of the dialog goes to the artifacts folder. The check fails if it cannot be
        // saved.
        QVERIFY(dlg.grab().save(testenv::ArtifactsFolder() + QStringLiteral("/backup-browser.png")));
    }

    // The date column follows the program's date order, as the player shows the same recording.
    void dateFollowsTheDateFormat()
    {
        // Format 0 gives year.month.day, 1 gives month.day.year and 2 gives day.month.year. Format
        // 7 is not one of these and falls back to the order of 0.
        const struct {
            int dateFormat;
            const char* first;
        } cases[] = {{0, "2024.05.14 09:00:00"}, {1, "05.14.2024 09:00:00"}, {2, "14.05.2024 09:00:00"}, {7, "2024.05.14 09:00:00"}};
        for (const auto& c : cases) {
            CInfoSetting settings;
            settings.backupFolder = m_backups.root;
            settings.dateFormat = c.dateFormat;
            CDlgBackupView dlg(Context(&settings));
            // Row 0 is the late copy, whose name carries 20240514_090000. That is why every case
            // expects 09:00:00 on 14 May 2024.
            QCOMPARE(dlg.List()->topLevelItem(0)->text(CDlgBackupView::COL_TIME), QString::fromLatin1(c.first));
        }
    }

    // The folders are listed on a thread of their own. Held there as a slow card holds it, the
    // window thread goes on and the box with Cancel comes; released, the backups are shown;
    // cancelled, none is, and the line under the list says the listing was cancelled. A category
    // that goes while it is listed is named, never shown as an empty one.
    void listsOffTheWindowThread()
    {
        // The same settings serve both passes below and the City case after them.
        CInfoSetting settings;
        settings.backupFolder = m_backups.root;
        // The hook compares its own thread against this id, which proves the listing ran off the
        // window thread.
        const std::thread::id window = std::this_thread::get_id();
        for (bool cancel : {false, true}) {
            // The semaphore keeps the listing thread waiting until the poll releases it. The flags
            // are atomic because the listing thread sets them and the window thread reads them.
            struct Hold {
                QSemaphore release;
                std::atomic<bool> held{false}, offWindow{false};
            };
            // A cancelled listing goes on after the dialog: what it touches is its own.
            const auto hold = std::make_shared<Hold>();
            CDlgBackupView::Context context = Context(&settings);
            // The hook blocks only when called with 2, so each listing stalls once, part-way. It
            // records which thread it runs on before it waits.
            context.holdListing = [hold, window](qint64 listed) {
                if (listed != 2)
                    return;
                hold->offWindow = std::this_thread::get_id() != window;
                hold->held = true;
                hold->release.acquire();
            };
            // The timer can only tick while the dialog's constructor waits in an event loop, so a
            // nonzero count shows the window thread went on.
            int turns = 0;
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, [&] {
                ++turns;
                // The cancel box is taken to be whatever modal widget is active, as long as it is
                // a progress dialog.
                auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                // The poll waits until the listing is held and the box has appeared. Acting
                // earlier could release a listing that has not yet blocked.
                if (!hold->held || !box)
                    return;
                // Stopping first makes the poll act only once.
                poll.stop();
                if (cancel)
                    box->findChild<QPushButton*>()->click();
                // The listing thread is freed in both passes. Without this release the constructor
                // would never return.
                hold->release.release();
            });
            poll.start();
            // The constructor returns only once the listing has finished or been cancelled.
            CDlgBackupView dlg(context);
            QVERIFY(hold->offWindow);
            QVERIFY(turns > 0);
            QCOMPARE(dlg.Category()->count(), cancel ? 0 : 2);
            QCOMPARE(dlg.List()->topLevelItemCount(), cancel ? 0 : 4);
            // The line under the list starts with the cancelled text only in the cancelling pass.
            QCOMPARE(dlg.UnreadLine()->text().startsWith(GetLangString("GUI", "BACKUPLISTCANCELLED", "BACKUPLISTCANCELLED")), cancel);
        }

        // City goes while it is listed.
        testenv::ScratchDir dir;
        // City is removed from a copy, so the shared backups stay whole for the other tests.
        const QString root = dir.File(QStringLiteral("backups"));
        QVERIFY(CopyTree(m_backups.root, root));
        settings.backupFolder = root;
        CDlgBackupView::Context context = Context(&settings);
        // The flag is armed only after construction. The first listing therefore runs untouched,
        // and exchange() lets the removal happen once, on the next listing.
        std::atomic<bool> armed{false};
        const QString city = QDir(root).filePath(QStringLiteral("City"));
        // The hook captures by reference but runs on the listing thread. That is why the flag it
        // reads is atomic.
        context.holdListing = [&](qint64) {
            if (armed.exchange(false))
                QDir(city).removeRecursively();
        };
        CDlgBackupView dlg(context);
        armed = true;
        dlg.Category()->setCurrentIndex(1);
        dlg.OnSelChangeCategory(1);
        QCOMPARE(dlg.List()->topLevelItemCount(), 0);
        // The text is the unread heading, a line break, then City's path with the system's words
        // for a missing file.
        QCOMPARE(dlg.UnreadLine()->text(),
                 GetLangString("GUI", "BACKUPUNREAD", "BACKUPUNREAD") + "\n" + FailureLine(city, SystemWords(ENOENT)));
    }

    void unusableFolderFallsBackInMemoryOnly()
    {
        CInfoSetting settings;
        // Loading fills the user file and the output root that the fallback and the profile read
        // below depend on.
        settings.Load();
        const QString missing = m_backups.dir.File(QStringLiteral("gone"));
        settings.backupFolder = missing;
        // The stored value is read before the dialog opens. "-" stands for a key that is absent.
        const QString saved = GetPrivateProfileString(QStringLiteral("RunParam"), QStringLiteral("BACKUPFOLDER"),
                                                      QStringLiteral("-"), settings.userFile);
        // The dialog is expected to switch to BACKUP under the output root and create that folder.
        // It changes the setting in memory only and never makes the missing folder.
        CDlgBackupView dlg(Context(&settings));
        const QString fallback = QDir(settings.outputRoot).filePath(QStringLiteral("BACKUP"));
        QCOMPARE(dlg.Folder(), fallback);
        QCOMPARE(settings.backupFolder, fallback);
        QVERIFY(QFileInfo(fallback).isDir());
        QCOMPARE(GetPrivateProfileString(QStringLiteral("RunParam"), QStringLiteral("BACKUPFOLDER"), QStringLiteral("-"),
                                         settings.userFile),
                 saved);
        QVERIFY(!QFileInfo::exists(missing));
    }

    void browseChoosesTheFolder()
    {
        CInfoSetting settings;
        settings.Load();
        settings.backupFolder = m_backups.root;
        CDlgBackupView dlg(Context(&settings));
        // Cancelled: the box is empty, the rows stay.
        dlg.Button(CDlgBackupView::ID_BROWSE)->click();
        QCOMPARE(m_browserStarts, QStringList{m_backups.root});
        QCOMPARE(dlg.Category()->count(), 0);
        QCOMPARE(dlg.List()->topLevelItemCount(), 4);
        // A folder without categories: the message, an empty list, and the folder is kept.
        testenv::ScratchDir empty;
        // This scratch folder has no category folders. Choosing it brings the NOTVALIDFOLDER
        // message and an empty list, while the folder is still shown and stored in the profile.
        m_chosen = empty.Path();
        dlg.Button(CDlgBackupView::ID_BROWSE)->click();
        QCOMPARE(m_messages, QStringList{Message("NOTVALIDFOLDER")});
        QCOMPARE(dlg.List()->topLevelItemCount(), 0);
        QCOMPARE(dlg.FolderEdit()->text(), empty.Path());
        QCOMPARE(GetPrivateProfileString(QStringLiteral("RunParam"), QStringLiteral("BACKUPFOLDER"), QString(),
                                         settings.userFile),
                 empty.Path());
        // Back to the backups.
        m_chosen = m_backups.root;
        // Browsing back restores both categories and all four rows, and adds no second message.
        dlg.Button(CDlgBackupView::ID_BROWSE)->click();
        QCOMPARE(dlg.Category()->count(), 2);
        QCOMPARE(dlg.List()->topLevelItemCount(), 4);
        QCOMPARE(m_messages.size(), 1);
    }

    void exportCopiesWithTheProgressWindow()
    {
        CInfoSetting settings;
        settings.backupFolder = m_backups.root;
        testenv::ScratchDir documents, target;
        CDlgBackupView::Context context = Context(&settings);
        // The documents path does not exist yet. The first browser starts there, and the dialog
        // creates it.
        context.documents = documents.File(QStringLiteral("Documents"));
        CDlgBackupView dlg(context);
        FakeProgress progress;
        // The fake is installed for this test and removed at its end, so no pointer to the
        // destroyed local remains.
        SetProgressDisplay(&progress);
        // Nothing checked: no browser.
        dlg.Button(CDlgBackupView::ID_EXPORT)->click();
        QVERIFY(m_browserStarts.isEmpty());
        // Rows 1 and 3 are backup sets 0 and 2.
        dlg.SetChecked(1, true);
        dlg.SetChecked(3, true);
        // Cancelled browser: nothing.
        dlg.Button(CDlgBackupView::ID_EXPORT)->click();
        QCOMPARE(m_browserStarts, QStringList{context.documents});
        QVERIFY(QFileInfo(context.documents).isDir());
        QVERIFY(progress.Calls().isEmpty());
        m_chosen = target.Path();
        dlg.Button(CDlgBackupView::ID_EXPORT)->click();
        const QString saving = GetLangString("GUI", "SAVING", "SAVING");
        // Two backups give one step each, at 50 and at 100 percent. The window is shown before the
        // steps and hidden after them.
        QCOMPARE(progress.Calls(), (QStringList{"show " + saving, "pos 50", "pos 100", "hide"}));
        QCOMPARE(m_messages, QStringList{Message("SAVEBACKUPASOK")});
        const QStringList exports = QDir(target.Path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(exports.size(), 1);
        // Each export makes one new folder whose name starts with EXPORT_. Under it sits the
        // category name.
        QVERIFY(exports[0].startsWith(QStringLiteral("EXPORT_")));
        const QString copies = target.File(exports[0] + QStringLiteral("/Accident"));
        for (int k : {0, 2})
            for (const QString& file : BackupSetFiles(m_backups.Set(k)))
                QCOMPARE(testenv::ReadAll(copies + "/" + QFileInfo(file).fileName()), testenv::ReadAll(file));
        // Two backups of four files each give eight files.
        QCOMPARE(QDir(copies).entryList(QDir::Files).size(), 8);
        // Refilled: no check marks.
        QCOMPARE(dlg.List()->topLevelItem(1)->checkState(0), Qt::Unchecked);

        // A target below which nothing can be made: the failure names the files.
        m_messages.clear();
        // The chosen target is a plain file, so no folder can be made beneath it and the system
        // reports ENOTDIR.
        QVERIFY(testenv::WriteAll(target.File(QStringLiteral("file")), "x"));
        m_chosen = target.File(QStringLiteral("file"));
        dlg.SetChecked(1, true);
        dlg.Button(CDlgBackupView::ID_EXPORT)->click();
        QCOMPARE(m_messages.size(), 1);
        // The folder that could not be made comes first, with the system's words.
        QVERIFY2(m_messages[0].startsWith(Message("SAVEBACKUPASFAIL") + QStringLiteral("\n\n") + m_chosen + QStringLiteral("/EXPORT_")),
                 qPrintable(m_messages[0]));
        // Section 2 is the message's third line, the one naming that folder. It must end with the
        // system's words.
        QVERIFY2(m_messages[0].section('\n', 2, 2).endsWith(QStringLiteral(": ") + SystemWords(ENOTDIR)), qPrintable(m_messages[0]));
        for (const QString& file : BackupSetFiles(m_backups.Set(0)))
            QVERIFY2(m_messages[0].contains(file), qPrintable(file));
        // The progress window is hidden on failure too.
        QCOMPARE(progress.Calls().last(), QStringLiteral("hide"));
        SetProgressDisplay(nullptr);
    }

    void deleteAsksRemovesAndRefills()
    {
        testenv::ScratchDir dir;
        // The backup folder's name carries a space and backup-like extensions. Deleting must still
        // work on the category folders beneath it.
        const QString root = dir.File(QStringLiteral("my.mdt backups.txt"));
        QVERIFY(CopyTree(m_backups.root, root));
        CInfoSetting settings;
        settings.backupFolder = root;
        CDlgBackupView dlg(Context(&settings));
        // City shown; its one backup checked.
        dlg.Category()->setCurrentIndex(1);
        dlg.OnSelChangeCategory(1);
        QCOMPARE(dlg.List()->topLevelItemCount(), 1);
        const QString city = QDir(root).filePath(QStringLiteral("City"));
        dlg.SetChecked(0, true);
        // The first question is answered Cancel, so City still holds all four files of its backup.
        m_answers = {false};
        dlg.Button(CDlgBackupView::ID_DELETE)->click();
        QCOMPARE(m_messages, QStringList{Message("DELETEFILE")});
        QCOMPARE(QDir(city).entryList(QDir::Files).size(), 4);
        // Answered OK, all four files go. Two questions have then been asked in all.
        m_answers = {true};
        dlg.Button(CDlgBackupView::ID_DELETE)->click();
        QCOMPARE(QDir(city).entryList(QDir::Files).size(), 0);
        QCOMPARE(m_messages.size(), 2);
        // Refilled from the category shown.
        QCOMPARE(dlg.Category()->currentIndex(), 1);
        QCOMPARE(dlg.List()->topLevelItemCount(), 0);

        // In Accident, backup C's mask cannot be deleted.
        dlg.Category()->setCurrentIndex(0);
        dlg.OnSelChangeCategory(0);
        const QString accident = QDir(root).filePath(QStringLiteral("Accident"));
        // Backup C's mask file is replaced by a folder that holds a subfolder. Removing it as a
        // file then fails with EISDIR.
        const QString mask = accident + "/" + QFileInfo(BackupSetFiles(m_backups.Set(2))[3]).fileName();
        QVERIFY(QFile::remove(mask));
        QVERIFY(QDir().mkpath(mask + QStringLiteral("/inner")));
        // Rows 0 and 3 are the late copy and C.
        dlg.SetChecked(0, true);
        dlg.SetChecked(3, true);
        m_messages.clear();
        m_answers = {true};
        dlg.Button(CDlgBackupView::ID_DELETE)->click();
        // The messages are the question and then the failure naming the mask.
        QCOMPARE(m_messages.size(), 2);
        QCOMPARE(m_messages[1], Message("DELETEFAIL") + QStringLiteral("\n\n") + mask + QStringLiteral(": ") + SystemWords(EISDIR));
        // Only A and B remain, and column 0 numbers them again from 0001.
        QCOMPARE(Column(dlg.List(), 4), (QStringList{"First", "Second"}));
        QCOMPARE(Column(dlg.List(), 0), (QStringList{"0001", "0002"}));
    }

    void okHandsTheCheckedBackupsToThePanel()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CInfoSetting& settings = shell.App().settings;
        settings.backupFolder = m_backups.root;
        CDlgSDList* panel = frame->RecordingListPanel();
        // As the frame's command leaves it: the source a list.
        frame->SearchPanel()->Manager().SetSourceMode(2);
        SendMessage(frame->SearchPanel()->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, 2, 0);
        // The frame near monitor 0's right edge: the panel is kept on the monitor.
        frame->resize(400, 500);
        // The frame sits 50 pixels short of monitor 0's right edge. A panel wider than 50 pixels
        // cannot fit to its right.
        frame->move(Shell::kMonitor0.right - frame->width() - 50, 150);
        const QRect f = frame->geometry();
        const int panelWidth = panel->width();
        QVERIFY(panelWidth > 50);

        CDlgBackupView::Context context = Context(&settings);
        context.panel = panel;
        // Showing the panel goes through the frame's list windows, as the running program does.
        context.showPanel = [frame] { frame->ListWindows().ShowPanel(*frame); };
        CDlgBackupView dlg(context, frame);
        dlg.show();
        // Nothing checked: the dialog stays.
        dlg.Button(1)->click();
        QVERIFY(dlg.isVisible());
        QVERIFY(panel->FilePaths().isEmpty());

        const QStringList rows = DataPaths(dlg.List()); // late copy, A, B, C
        // Rows 3, 1 and 2 become indices 2, 0 and 1, which check B, the late copy and A in that
        // order.
        for (int row : {3, 1, 2})
            dlg.SetChecked(row - 1, true);
        dlg.Button(1)->click();
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(!dlg.isVisible());
        // Ordered by the time in their names; the memos with them.
        QCOMPARE(panel->FilePaths(), (QStringList{rows[1], rows[2], rows[0]}));
        // The late copy's memo is read from the Accident folder under its own name.
        QCOMPARE(panel->MemoPaths(), (QStringList{m_backups.memos[0], m_backups.memos[1],
                                                  QDir(m_backups.Accident()).filePath("0000000000_20240514_090000_001@Late@Copy.txt")}));
        QCOMPARE(panel->MemoMode(), 1);
        // The first is open, its memo shown and its mask applied.
        QCOMPARE(frame->SearchPanel()->Manager().Index().GetFilePath(), rows[1]);
        QCOMPARE(frame->Media().openWithMask, 1);
        QVERIFY(settings.backupMosaic == MaskOf(m_backups.Set(0)));
        QVERIFY(panel->isVisible());
        QVERIFY(panel->MemoBox()->isVisible());
        QVERIFY(panel->MemoBox()->TitleLine().contains(QStringLiteral("First")));
        // No room on its right within the monitor: left of the main window, clear of its picture.
        QCOMPARE(panel->geometry(), QRect(f.left() - panelWidth, f.top(), panelWidth, f.height()));
        // The shell collects any other message the program shows. There must be none.
        QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.join('\n')));
        frame->close();
    }

    // A backup whose recording cannot be read: OK names it with the system's words and opens the
    // others checked; alone, nothing opens and the dialog stays. A category folder that cannot be
    // listed is named under its empty list; a backup folder that cannot be read is not called one
    // without categories.
    void whatCannotBeReadIsNamed()
    {
        testenv::ScratchDir dir;
        const QString root = dir.File(QStringLiteral("backups"));
        QVERIFY(CopyTree(m_backups.root, root));
        const QString accident = QDir(root).filePath(QStringLiteral("Accident"));
        const QString city = QDir(root).filePath(QStringLiteral("City"));
        const QString a = accident + "/" + QFileInfo(m_backups.Set(0).dataPath).fileName();
        const QString c = accident + "/" + QFileInfo(m_backups.Set(2).dataPath).fileName();
        const QString locked = dir.File(QStringLiteral("locked"));
        QVERIFY(QDir().mkpath(locked + "/Accident"));
        // Mode 0 is set on A's data file, on City and on the locked folder.
        for (const QString& path : {a, city, locked})
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0), 0);

        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        CInfoSetting& settings = shell.App().settings;
        settings.backupFolder = root;
        CDlgSDList* panel = frame->RecordingListPanel();
        frame->SearchPanel()->Manager().SetSourceMode(2);
        WithoutReadOverride lowered;
        // If A can still be read with no permission, as for a user who may override it, the test
        // is skipped.
        if (!WithoutReadOverride::UnreadableFile(a))
            QSKIP("files without permission can be read here");
        CDlgBackupView::Context context = Context(&settings);
        context.panel = panel;
        CDlgBackupView dlg(context, frame);
        dlg.show();
        // The Accident listing succeeds even with A unreadable, so no unread line shows at first.
        QVERIFY(dlg.UnreadLine()->isHidden());
        const QStringList rows = DataPaths(dlg.List()); // late copy, A, B, C
        QCOMPARE(rows.value(1), a);
        const QString aLine = FailureLine(a, SystemWords(EACCES));

        // With only A checked, nothing opens. The message names A with the system's words, and the
        // dialog stays.
        dlg.SetChecked(1, true);
        dlg.Button(1)->click();
        QCOMPARE(m_messages, QStringList{WithDetail(Message("BACKUPSNOTOPENED"), aLine)});
        QVERIFY(dlg.isVisible());
        QVERIFY(panel->FilePaths().isEmpty());

        m_messages.clear();
        // With C checked as well, the dialog accepts. Only C reaches the panel and opens, and the
        // message says A was left out.
        dlg.SetChecked(3, true);
        dlg.Button(1)->click();
        QCOMPARE(m_messages, QStringList{WithDetail(Message("BACKUPSLEFTOUT"), aLine)});
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QCOMPARE(panel->FilePaths(), QStringList{c});
        QCOMPARE(frame->SearchPanel()->Manager().Index().GetFilePath(), c);

        // City cannot be listed: named, not an empty category.
        dlg.show();
        dlg.Category()->setCurrentIndex(1);
        dlg.OnSelChangeCategory(1);
        QCOMPARE(dlg.List()->topLevelItemCount(), 0);
        QVERIFY(dlg.UnreadLine()->isVisible());
        // City is named under its empty list rather than shown as an empty category.
        QCOMPARE(dlg.UnreadLine()->text(),
                 GetLangString("GUI", "BACKUPUNREAD", "BACKUPUNREAD") + "\n" + FailureLine(city, SystemWords(EACCES)));
        QVERIFY(dlg.grab().save(testenv::ArtifactsFolder() + QStringLiteral("/backup-browser-unread.png")));

        // A backup folder that cannot be read.
        m_messages.clear();
        // Browsing to the unreadable folder brings the unread-folder message with its path, not
        // the message for a folder without categories.
        m_chosen = locked;
        dlg.Button(CDlgBackupView::ID_BROWSE)->click();
        QCOMPARE(m_messages, QStringList{WithDetail(Message("BACKUPFOLDERUNREAD"),
                                                    FailureLine(locked, SystemWords(EACCES)))});
        QCOMPARE(dlg.Category()->count(), 0);
        QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.join('\n')));
        frame->close();
    }

    // On a worn card: OK on a backup whose recording fails with EIO names it with the system's
    // words, and nothing opens.
    void aRecordingThatFailsIsNamed()
    {
        const QStringList files = BackupSetFiles(m_backups.Set(0));
        const QString name = QFileInfo(files[0]).fileName();
        FailingCard card(64 << 20);
        // Files 1 to 3 of set 0 go onto the card intact. File 0, its recording, fails when read.
        for (int i = 1; i < 4; ++i)
            QVERIFY(card.Put("backups/Accident/" + QFileInfo(files[i]).fileName(), testenv::ReadAll(files[i])));
        card.Fail("backups/Accident/" + name, testenv::ReadAll(files[0]));
        // The test is skipped where such a card cannot be made.
        QMAKE_FAILING_CARD_OR_SKIP(card);

        Shell shell;
        QVERIFY(shell.Start());
        CInfoSetting& settings = shell.App().settings;
        settings.backupFolder = card.Path("backups");
        CDlgBackupView::Context context = Context(&settings);
        context.panel = shell.Frame()->RecordingListPanel();
        CDlgBackupView dlg(context, shell.Frame());
        // The card holds only set 0's files, so there is one row.
        QCOMPARE(dlg.List()->topLevelItemCount(), 1);
        dlg.SetChecked(0, true);
        dlg.Button(1)->click();
        QCOMPARE(m_messages, QStringList{WithDetail(Message("BACKUPSNOTOPENED"),
                                                    FailureLine(card.Path("backups/Accident/" + name), SystemWords(EIO)))});
        QVERIFY(context.panel->FilePaths().isEmpty());
        shell.Frame()->close();
    }

    // The frame's command: Cancel leaves nothing loaded; OK plays the first checked backup with
    // its mask, the panel opens the second with its own.
    void fromTheFrameCommandToPlayingBackups()
    {
        Shell shell;
        // The recording given at start is set 3. Its loading is awaited before the dialog is
        // opened.
        shell.SetKey("MOSAICBACKUP", 1); // the panes show a recording's own mask
        QVERIFY(shell.Start(QStringList{m_backups.Set(3).dataPath}));
        CMainFrame* frame = shell.Frame();
        CMgrLocalSearch& manager = frame->SearchPanel()->Manager();
        QVERIFY(QTest::qWaitFor([&] { return manager.Index().Count() > 0; }, 10000));
        CInfoSetting& settings = shell.App().settings;
        settings.backupFolder = m_backups.root;

        // The check flag picks what the timer does with the dialog. The seen counter proves the
        // dialog appeared once per command.
        bool check = false;
        int seen = 0;
        QTimer answer;
        // The timer polls every 20 ms for the modal backup dialog, which the command shows while
        // the send has not yet returned.
        connect(&answer, &QTimer::timeout, [&] {
            auto* dlg = qobject_cast<CDlgBackupView*>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible())
                return;
            ++seen;
            if (!check) {
                // Button 2 cancels the dialog.
                dlg->Button(2)->click();
                return;
            }
            dlg->SetChecked(1, true); // A
            dlg->SetChecked(3, true); // C
            dlg->grab().save(testenv::ArtifactsFolder() + QStringLiteral("/backup-browser-checked.png"));
            dlg->Button(1)->click();
        });
        answer.start(20);
        SendMessage(frame->Handle(), WM_COMMAND, 166, 0);
        // Cancel unloads the recording that was playing and leaves the panel empty.
        QCOMPARE(seen, 1);
        QCOMPARE(manager.Index().Count(), 0);
        QVERIFY(frame->RecordingListPanel()->FilePaths().isEmpty());

        check = true;
        // This time rows 1 and 3, backups A and C, are checked and OK is pressed.
        SendMessage(frame->Handle(), WM_COMMAND, 166, 0);
        answer.stop();
        QCOMPARE(seen, 2);
        QCOMPARE(manager.Index().GetFilePath(), m_backups.Set(0).dataPath);
        QVERIFY(settings.backupMosaic == MaskOf(m_backups.Set(0)));
        CPanelPane* panes = frame->PanePanel();
        // The wait covers the first picture reaching pane 0, for up to ten seconds.
        QVERIFY(QTest::qWaitFor([&] { return !panes->Picture(0).isNull(); }, 10000));
        // Played.
        CMgrPlayback& clock = frame->SearchPanel()->Playback();
        // The keys are window shortcuts: they reach the frame only once it is the active window.
        frame->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame));
        // The position is taken before Space. Play forward must then move its second within ten
        // seconds.
        const SYSTEMTIME start = clock.Position();
        QTest::keyClick(frame, Qt::Key_Space);
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
        QVERIFY(QTest::qWaitFor([&] { return clock.Position().wSecond != start.wSecond; }, 10000));
        // A second Space is sent, and a picture must still be shown before the frame is grabbed.
        QTest::keyClick(frame, Qt::Key_Space);
        QVERIFY(QTest::qWaitFor([&] { return !panes->Picture(0).isNull(); }, 10000));
        QVERIFY(frame->grab().save(testenv::ArtifactsFolder() + QStringLiteral("/backup-playing-mosaic.png")));

        // The second through the panel, with its own mask.
        CDlgSDList* panel = frame->RecordingListPanel();
        // Selecting file 1 in the panel opens C, backup set 2, with its own mask.
        QVERIFY(panel->Model().Select(IRecordingLists::LIST_FILES, 1));
        QCOMPARE(manager.Index().GetFilePath(), m_backups.Set(2).dataPath);
        QVERIFY(settings.backupMosaic == MaskOf(m_backups.Set(2)));
        // The two masks must differ. Otherwise the check above could not tell that the mask
        // changed.
        QVERIFY(!(settings.backupMosaic == MaskOf(m_backups.Set(0))));
        QVERIFY(panel->MemoBox()->TitleLine().contains(QStringLiteral("Third")));
        QVERIFY2(shell.messages.isEmpty(), qPrintable(shell.messages.join('\n')));
        frame->close();
    }
};

int main(int argc, char** argv)
{
    // The home is isolated before the application object exists.
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    // The tests close frames. Keeping the application alive lets the tests that follow still run.
    QApplication::setQuitOnLastWindowClosed(false);
    BackupViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BackupViewTest.moc"
