// The backup dialog on a generated recording of 70 seconds (two files split on the minute):
// its opening state, the end range, the keys it ignores, and a backup run whose writer is held
// while it crosses into the second file, so the running state can be looked at.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/backup/CDlgBackup.h"
#include "common/CPathDialogSub.h"
#include "common/card/RecordingNames.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/CRoadlensApp.h"
#include "support/TestEnv.h"
#include "codec/FileSizeLimit.h"
#include "common/core/FailureText.h"
#include "support/TypedTime.h"
#include "roadlens/control/CRangeTimeEdit.h"

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimeEdit>
#include <QThread>
#include <QTimer>
#include <cerrno>
#include <condition_variable>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

namespace fixture {

const SYSTEMTIME kStart{2024, 5, 0, 14, 23, 59, 0, 0}; // the recorder's clock at the first record

struct Card {
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;
    bool generated = false;
    Card()
    {
        cardgen::Scenario s;
        s.seed = 31;
        s.start = kStart;
        s.durationSeconds = 70;
        s.width = 352;
        s.height = 240;
        s.fps = 2;
        s.gop = 2;
        s.gpsRate = 1;
        s.eventCount = 0;
        s.picture = cardgen::PictureSource::Plain;
        s.layout = cardgen::Layout::Flat;
        av_log_set_level(AV_LOG_ERROR);
        QString error;
        generated = cardgen::GenerateCard(s, dir.Path(), &error, &manifest);
        if (!generated)
            qWarning("%s", qPrintable(error));
    }
};

// Lets the writer's walk wait at the change of recording until the test releases it.
struct Gate {
    std::mutex mutex;
    std::condition_variable cv;
    bool reached = false, open = false;
    void Wait()
    {
        std::unique_lock lock(mutex);
        reached = true;
        cv.notify_all();
        cv.wait(lock, [&] { return open; });
    }
    void Open()
    {
        std::lock_guard lock(mutex);
        open = true;
        cv.notify_all();
    }
    bool Reached()
    {
        std::lock_guard lock(mutex);
        return reached;
    }
};

} // namespace fixture

using namespace fixture;

class BackupDialogTest : public QObject {
    Q_OBJECT

    Card m_card;
    testenv::ScratchDir m_backups;
    CInfoSetting m_settings;
    CInfoFrameIdx m_playing;
    QStringList m_messages;

    CDlgBackup::Context Context(const SYSTEMTIME& position, const CInfoFrameIdx* playing, Gate* gate = nullptr)
    {
        CDlgBackup::Context c;
        c.playing = playing;
        c.position = position;
        c.settings = &m_settings;
        const QStringList paths{m_card.manifest.recordings[0].dataPath, m_card.manifest.recordings[1].dataPath};
        // The gate holds the writer where it asks the lists again, at the change of recording.
        c.following = [paths, gate](const QString& path) {
            if (gate && QThread::currentThread() != qApp->thread())
                gate->Wait();
            return path == paths[0] ? QStringList{paths[1]} : QStringList();
        };
        c.message = [this](QWidget*, const QString& text, const QString&) { m_messages << text; };
        return c;
    }
    static QString Message(const char* key) { return GetLangString(QStringLiteral("Message"), QString::fromLatin1(key), QString()); }

private slots:
    void initTestCase()
    {
        QVERIFY(m_card.generated);
        m_settings.backupFolder = m_backups.Path();
        QVERIFY(QDir().mkdir(m_backups.File(QStringLiteral("Highway"))));
        QVERIFY(QDir().mkdir(m_backups.File(QStringLiteral("City"))));
        QCOMPARE(m_playing.LoadIndex(m_card.manifest.recordings[0].dataPath, 1, 0, FrameIndexOptions{}), 1);
    }
    void init() { m_messages.clear(); }

    void OpensAtThePlaybackPosition()
    {
        const SYSTEMTIME position{2024, 5, 0, 14, 23, 59, 10, 0};
        CDlgBackup dlg(Context(position, &m_playing));
        QCOMPARE(dlg.StartDate()->date(), QDate(2024, 5, 14));
        QCOMPARE(dlg.StartTime()->time(), QTime(23, 59, 10));
        QVERIFY(!dlg.StartDate()->isEnabled() && !dlg.StartTime()->isEnabled());
        QCOMPARE(dlg.EndDate()->date(), QDate(2024, 5, 15));
        QCOMPARE(dlg.EndTime()->time(), QTime(0, 0, 9));
        QCOMPARE(dlg.Seconds()->text(), QStringLiteral("60"));
        QCOMPARE(dlg.Vehicle()->text(), m_playing.GetVehicleId());
        QCOMPARE(dlg.Driver()->text(), m_playing.GetUserId());
        QCOMPARE(dlg.Folder()->text(), m_backups.Path());
        QCOMPARE(dlg.Category()->count(), 2);
        QCOMPARE(dlg.Category()->currentText(), QStringLiteral("City"));
        QVERIFY(!dlg.CancelButton()->isEnabled());
        QVERIFY(dlg.StartButton()->isEnabled());

        CInfoFrameIdx withoutIds;
        CDlgBackup plain(Context(position, &withoutIds));
        QCOMPARE(plain.Vehicle()->text(), QStringLiteral("Vheicle ID"));
        QCOMPARE(plain.Driver()->text(), QStringLiteral("Driver ID"));
    }

    // The hour after 23:30 crosses midnight: the date field offers both days, the end stays
    // within the hour; a time of day goes to the moment of the hour that has it, or to the limit
    // nearest to it.
    void EndStaysWithinTheHour()
    {
        CDlgBackup dlg(Context(SYSTEMTIME{2024, 5, 0, 14, 23, 30, 0, 0}, &m_playing));
        const struct {
            QDate date;
            QTime time;
            QDate wantDate;
            QTime wantTime;
            const char* seconds;
        } cases[] = {
            {QDate(2024, 5, 14), QTime(23, 45, 0), QDate(2024, 5, 14), QTime(23, 45, 0), "901"},
            {QDate(2024, 5, 14), QTime(23, 10, 0), QDate(2024, 5, 14), QTime(23, 30, 0), "1"},   // before the start
            {QDate(2024, 5, 15), QTime(0, 20, 0), QDate(2024, 5, 15), QTime(0, 20, 0), "3001"},
            {QDate(2024, 5, 15), QTime(23, 0, 0), QDate(2024, 5, 14), QTime(23, 30, 0), "1"},    // nearer the start
            {QDate(2024, 5, 16), QTime(0, 10, 0), QDate(2024, 5, 15), QTime(0, 10, 0), "2401"},  // outside the dates
        };
        for (const auto& c : cases) {
            dlg.EndDate()->setDate(c.date);
            dlg.EndTime()->setTime(c.time);
            QCOMPARE(dlg.EndDate()->date(), c.wantDate);
            QCOMPARE(dlg.EndTime()->time(), c.wantTime);
            QCOMPARE(dlg.Seconds()->text(), QString::fromLatin1(c.seconds));
        }
    }

    // An end typed into the time field from its hour (each section's two digits move on to the
    // next): taken when complete (Enter, or leaving the field for START), kept within the hour,
    // and backed up. The hour after 22:57:30 once refused 23:58 on the way to 23:10.
    void TypedEndIsTheRangeBackedUp()
    {
        const struct {
            SYSTEMTIME position;
            const char* typed;
            bool start; // START takes the end, else Enter
            QTime wantTime;
            const char* seconds;
        } cases[] = {
            {SYSTEMTIME{2024, 5, 0, 14, 22, 57, 30, 0}, "231000", false, QTime(23, 10, 0), "751"},
            {SYSTEMTIME{2024, 5, 0, 14, 22, 57, 30, 0}, "235900", false, QTime(23, 57, 30), "3601"}, // past the hour
            {kStart, "235930", true, QTime(23, 59, 30), "31"},
        };
        for (const auto& c : cases) {
            m_messages.clear();
            CDlgBackup dlg(Context(c.position, &m_playing));
            QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
            dlg.Category()->setEditText(QStringLiteral("Typed"));
            dlg.show();
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            dlg.EndTime()->setFocus(Qt::TabFocusReason); // its hour selected
            QTest::keyClicks(dlg.EndTime(), QString::fromLatin1(c.typed));
            if (c.start)
                QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
            else
                QTest::keyClick(dlg.EndTime(), Qt::Key_Return);
            QCOMPARE(dlg.EndTime()->time(), c.wantTime);
            QCOMPARE(dlg.Seconds()->text(), QString::fromLatin1(c.seconds));
            if (!c.start)
                continue;
            QTRY_COMPARE(finished.count(), 1);
            QCOMPARE(m_messages, QStringList{Message("BACKUPOK")});
            QCOMPARE(dlg.Progress()->maximum(), QString::fromLatin1(c.seconds).toInt()); // the range copied
        }
        QVERIFY(QDir(m_backups.File(QStringLiteral("Typed"))).removeRecursively());
    }

    // Each way of typing, within an hour, across an hour and across midnight: the typed end is
    // the moment of the hour with that time (the date field follows), else the nearest limit.
    void TypedEndsAsUsersTypeThem()
    {
        const QDate day(2024, 5, 14), after(2024, 5, 15);
        const struct {
            SYSTEMTIME position;
            const char* typed;
            QDateTime want;
            const char* seconds;
        } cases[] = {
            {SYSTEMTIME{2024, 5, 0, 14, 8, 30, 0, 0}, "08:45:10", QDateTime(day, QTime(8, 45, 10), Qt::UTC), "911"},
            {SYSTEMTIME{2024, 5, 0, 14, 8, 30, 0, 0}, "09:10:05", QDateTime(day, QTime(9, 10, 5), Qt::UTC), "2406"},
            {SYSTEMTIME{2024, 5, 0, 14, 8, 30, 0, 0}, "07:00:00", QDateTime(day, QTime(8, 30, 0), Qt::UTC), "1"},
            {SYSTEMTIME{2024, 5, 0, 14, 8, 30, 0, 0}, "10:00:00", QDateTime(day, QTime(9, 30, 0), Qt::UTC), "3601"},
            {SYSTEMTIME{2024, 5, 0, 14, 23, 30, 0, 0}, "00:20:00", QDateTime(after, QTime(0, 20, 0), Qt::UTC), "3001"},
            {SYSTEMTIME{2024, 5, 0, 14, 23, 30, 0, 0}, "23:45:00", QDateTime(day, QTime(23, 45, 0), Qt::UTC), "901"},
        };
        for (testenv::TimeTyping how : {testenv::TimeTyping::WholeWithColons, testenv::TimeTyping::DigitsAlone,
                                        testenv::TimeTyping::SectionBySection}) {
            for (const auto& c : cases) {
                const QByteArray what = QByteArray(c.typed) + ", " + testenv::TimeTypingName(how);
                CDlgBackup dlg(Context(c.position, &m_playing));
                dlg.show();
                dlg.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&dlg));
                testenv::TypeTime(dlg.EndTime(), how, QLatin1String(c.typed));
                QVERIFY2(dlg.EndTime()->dateTime() == c.want,
                         qPrintable(what + " gave " + dlg.EndTime()->dateTime().toString(Qt::ISODate).toLatin1()));
                QVERIFY2(dlg.EndDate()->date() == c.want.date(), what.constData());
                QVERIFY2(dlg.Seconds()->text() == QLatin1String(c.seconds), what.constData());
                QVERIFY(dlg.isVisible());
            }
        }
    }

    // The folder field shows a long path from its start.
    void FolderShowsFromItsStart()
    {
        const QString saved = m_settings.backupFolder;
        m_settings.backupFolder = m_backups.File(QStringLiteral("a-folder-with-a-name-long-enough-to-run-past-the-end-of-the-field/"
                                                                "and-one-more-level-below-it-with-a-long-name-too"));
        CDlgBackup dlg(Context(kStart, &m_playing));
        m_settings.backupFolder = saved;
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QLineEdit* folder = dlg.Folder();
        QVERIFY(folder->fontMetrics().horizontalAdvance(folder->text()) > folder->width());
        QCOMPARE(folder->cursorPosition(), 0);
    }

    void EnterOnlyInTheMemoAndNoEscape()
    {
        CDlgBackup dlg(Context(kStart, &m_playing));
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Memo()->setFocus();
        QTest::keyClicks(dlg.Memo(), QStringLiteral("one"));
        QTest::keyClick(dlg.Memo(), Qt::Key_Return);
        QTest::keyClicks(dlg.Memo(), QStringLiteral("two"));
        QCOMPARE(dlg.Memo()->toPlainText(), QStringLiteral("one\ntwo"));
        QTest::keyClick(dlg.Memo(), Qt::Key_Escape);
        for (QWidget* w : {static_cast<QWidget*>(dlg.MemoTitle()), static_cast<QWidget*>(dlg.StartButton()),
                           static_cast<QWidget*>(dlg.Category()->lineEdit()), static_cast<QWidget*>(&dlg)}) {
            QTest::keyClick(w, Qt::Key_Return);
            QTest::keyClick(w, Qt::Key_Enter);
            QTest::keyClick(w, Qt::Key_Escape);
        }
        QVERIFY(dlg.isVisible());
        QVERIFY(!dlg.IsRunning());
        QVERIFY(m_messages.isEmpty());
    }

    void CategoryMustBeOneName()
    {
        CDlgBackup dlg(Context(kStart, &m_playing));
        const struct {
            const char* text;
            const char* message;
        } cases[] = {{"", "ENTERACCIDENTTYPE"}, {"   ", "ENTERACCIDENTTYPE"}, {"../x", "INVALIDNAME"}, {"a/b", "INVALIDNAME"}, {"..", "INVALIDNAME"}};
        for (const auto& c : cases) {
            m_messages.clear();
            dlg.Category()->setEditText(QString::fromLatin1(c.text));
            dlg.OnStart();
            QVERIFY(!dlg.IsRunning());
            QCOMPARE(m_messages, QStringList{Message(c.message)});
        }
        QCOMPARE(QDir(m_backups.Path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), (QStringList{"City", "Highway"}));
    }

    // The browser opens on the folder shown; a missing folder may be chosen; the choice is kept.
    void BrowseChoosesTheBackupFolder()
    {
        CDlgBackup dlg(Context(kStart, &m_playing));
        const QString chosen = m_backups.File(QStringLiteral("elsewhere"));
        QString initial;
        QTimer::singleShot(0, [&] {
            auto* browser = qobject_cast<CPathDialogSub*>(QApplication::activeModalWidget());
            if (!browser)
                return;
            initial = browser->Edit().text();
            browser->Edit().setText(chosen);
            browser->OkButton()->click();
        });
        dlg.OnBrowse();
        QCOMPARE(initial, QFileInfo(m_backups.Path()).canonicalFilePath());
        QCOMPARE(dlg.Folder()->text(), chosen);
        QCOMPARE(m_settings.backupFolder, chosen);
        m_settings.backupFolder = m_backups.Path();
    }

    // START with a new category; the writer is held at the second recording.
    void RunsANewCategoryAndHoldsTheDialogOpen()
    {
        Gate gate;
        CDlgBackup dlg(Context(SYSTEMTIME{2024, 5, 0, 14, 23, 59, 50, 0}, &m_playing, &gate));
        QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Category()->setEditText(QStringLiteral("Night"));
        dlg.MemoTitle()->setText(QStringLiteral("Title"));
        QTest::mouseClick(dlg.StartButton(), Qt::LeftButton);
        QVERIFY(!dlg.StartButton()->isEnabled());
        QTRY_VERIFY(gate.Reached());
        QTRY_VERIFY(dlg.CancelButton()->isEnabled());
        QVERIFY(!dlg.StartButton()->isEnabled());
        QVERIFY(!dlg.CloseButton()->isEnabled());
        QVERIFY(!dlg.Category()->isEnabled());
        QCOMPARE(dlg.Category()->currentText(), QStringLiteral("Night"));
        QCOMPARE(dlg.Category()->findText(QStringLiteral("Night")), dlg.Category()->currentIndex());
        QTRY_VERIFY(dlg.Progress()->value() > 0);
        dlg.grab().save(testenv::ArtifactsFolder() + QStringLiteral("/backup-dialog-running.png"));

        QVERIFY(!dlg.close());
        dlg.reject();
        QTest::keyClick(&dlg, Qt::Key_Escape);
        QVERIFY(dlg.isVisible());

        gate.Open();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toInt(), int(BACKUP_RESULT_DONE));
        QCOMPARE(m_messages, QStringList{Message("BACKUPOK")});
        QVERIFY(dlg.StartButton()->isEnabled());
        QVERIFY(!dlg.CancelButton()->isEnabled());
        QCOMPARE(dlg.Progress()->value(), 0);
        QCOMPARE(QDir(m_backups.File(QStringLiteral("Night"))).entryList(QDir::Files).size(), 4);
        QVERIFY(dlg.close());
    }

    void CancelKeepsNothing()
    {
        Gate gate;
        CDlgBackup dlg(Context(SYSTEMTIME{2024, 5, 0, 14, 23, 59, 50, 0}, &m_playing, &gate));
        QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
        dlg.Category()->setEditText(QStringLiteral("Cancelled"));
        dlg.OnStart();
        QTRY_VERIFY(gate.Reached());
        QTRY_VERIFY(dlg.CancelButton()->isEnabled());
        QTest::mouseClick(dlg.CancelButton(), Qt::LeftButton);
        gate.Open();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(m_messages, QStringList{Message("BACKUPCANCEL")});
        QVERIFY(QDir(m_backups.File(QStringLiteral("Cancelled"))).isEmpty());
    }

    // The recording after the playing one cannot be opened (a link to itself: what root meets
    // where a user meets a permission): the backup fails and keeps nothing.
    void AFailureShowsBackupError()
    {
        CDlgBackup dlg(Context(SYSTEMTIME{2024, 5, 0, 14, 23, 59, 50, 0}, &m_playing));
        QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
        dlg.Category()->setEditText(QStringLiteral("Failed"));
        {
            const FileSizeLimit full(20000); // the disk fills
            dlg.OnStart();
            QTRY_COMPARE(finished.count(), 1);
        }
        // What became of the backup, then why, naming the file and the system's words.
        QCOMPARE(m_messages.size(), 1);
        QVERIFY2(m_messages[0].startsWith(Message("BACKUPERROR") + '\n' + m_backups.File(QStringLiteral("Failed/"))),
                 qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(SystemWords(EFBIG)), qPrintable(m_messages[0]));
        // The category folder it made is gone again, and no longer offered; the name typed stays.
        QVERIFY(!QFileInfo::exists(m_backups.File(QStringLiteral("Failed"))));
        QCOMPARE(dlg.Category()->findText(QStringLiteral("Failed")), -1);
        QCOMPARE(dlg.Category()->currentText(), QStringLiteral("Failed"));
        QVERIFY(dlg.StartButton()->isEnabled());
    }

    // A recording of the range that cannot be read (here a link to itself) ends the backup before
    // it: the box says it was saved, up to which picture of which recording, then why.
    void ABackupEndedByARecordingThatCannotBeReadSaysUpToWhere()
    {
        const QString junk = m_backups.File(QStringLiteral("0000000009_20240515_000000_001.mdt"));
        QVERIFY(QFile::link(junk, junk));
        CDlgBackup::Context context = Context(SYSTEMTIME{2024, 5, 0, 14, 23, 59, 50, 0}, &m_playing);
        context.following = [junk](const QString& path) { return path == junk ? QStringList() : QStringList{junk}; };
        CDlgBackup dlg(std::move(context));
        QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
        dlg.Category()->setEditText(QStringLiteral("Worn"));
        dlg.OnStart();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toInt(), int(BACKUP_RESULT_DONE));
        QCOMPARE(m_messages.size(), 1);
        const QString last = QDateTime::fromMSecsSinceEpoch(m_playing.EndTime(), Qt::UTC).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        QVERIFY2(m_messages[0].startsWith(Message("BACKUPREADSTOP").arg(last, m_playing.GetFilePath()) + '\n'), qPrintable(m_messages[0]));
        QVERIFY2(m_messages[0].contains(junk + QStringLiteral(": ") + SystemWords(ELOOP)), qPrintable(m_messages[0]));
        QFile::remove(junk);
        QVERIFY(QDir(m_backups.File(QStringLiteral("Worn"))).removeRecursively());
    }

    // A backup that is done says what it lacks of the range, naming each file: a recording cut
    // off under its index (the backup ends there, or a later one follows after the gap), and
    // the files passed over that hold nothing (a power loss's stub, headers alone).
    void ADoneBackupSaysWhatItLacks()
    {
        testenv::ScratchDir card;
        const QString first = m_card.manifest.recordings[0].dataPath;
        const QString second = m_card.manifest.recordings[1].dataPath;
        const QString cut = card.File(QFileInfo(first).fileName());
        QVERIFY(QFile::copy(first, cut));
        QVERIFY(QFile::copy(IndexPathForDataFile(first), IndexPathForDataFile(cut)));
        QVERIFY(QFile(cut).resize(QFileInfo(first).size() * 4 / 10));
        CInfoFrameIdx cutPlaying;
        QCOMPARE(cutPlaying.LoadIndex(cut, 1, 0, FrameIndexOptions{}), 1);
        QVERIFY(cutPlaying.CutShortAt() != 0);
        const QString stub = card.File(QStringLiteral("0000000009_20240514_235959_001.mdt"));
        const QString headers = card.File(QStringLiteral("0000000010_20240515_000005_001.mdt"));
        QVERIFY(testenv::WriteAll(stub, QByteArray(79, '\x11')));
        QVERIFY(testenv::WriteAll(headers, testenv::ReadAll(second).left(270)));
        const QString part = Message("BACKUPPART"), cutOff = Message("BACKUPCUTOFF").arg(cut);
        const QString notRecording = Message("BACKUPLEFTNOTREC").arg(stub);
        const QString empty = Message("BACKUPLEFTEMPTY").arg(headers);
        const struct {
            const char* name;
            const CInfoFrameIdx* playing;
            QStringList following;
            QTime end;
            QStringList lines;
        } cases[] = {
            {"ends at the cut", &cutPlaying, {second}, QTime(23, 59, 50), {Message("BACKUPCUT").arg(cut)}},
            {"a gap at the cut", &cutPlaying, {second}, QTime(0, 0, 9), {part, cutOff}},
            {"files left out", &m_playing, {stub, second, headers}, QTime(0, 0, 9), {Message("BACKUPSAVED"), notRecording, empty}},
            {"a gap and a file left out", &cutPlaying, {stub, second}, QTime(0, 0, 9), {part, cutOff, notRecording}},
        };
        for (const auto& c : cases) {
            m_messages.clear();
            CDlgBackup::Context context = Context(SYSTEMTIME{2024, 5, 0, 14, 23, 59, 10, 0}, c.playing);
            const QString playingPath = c.playing->GetFilePath();
            context.following = [&c, playingPath](const QString& path) { return path == playingPath ? c.following : QStringList(); };
            CDlgBackup dlg(std::move(context));
            QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
            dlg.Category()->setEditText(QStringLiteral("Short"));
            dlg.EndDate()->setDate(c.end.hour() == 0 ? QDate(2024, 5, 15) : QDate(2024, 5, 14));
            dlg.EndTime()->setTime(c.end);
            dlg.OnStart();
            QTRY_COMPARE(finished.count(), 1);
            QVERIFY2(finished[0][0].toInt() == int(BACKUP_RESULT_DONE), c.name);
            QVERIFY2(m_messages == QStringList{c.lines.join('\n')}, qPrintable(QString::fromLatin1(c.name) + ": " + m_messages.join('|')));
        }
        QCOMPARE(testenv::ReadAll(stub), QByteArray(79, '\x11'));
        QVERIFY(QDir(m_backups.File(QStringLiteral("Short"))).removeRecursively());
    }

    // The card goes while the writer copies the first recording: the lists it held at START
    // are empty when it asks them again. Never complete; the box says the card went.
    void ACardRemovedOnTheWayIsNoBackup()
    {
        const QString second = m_card.manifest.recordings[1].dataPath;
        CDlgBackup::Context context = Context(SYSTEMTIME{2024, 5, 0, 14, 23, 59, 50, 0}, &m_playing);
        context.following = [second](const QString&) {
            return QThread::currentThread() == qApp->thread() ? QStringList{second} : QStringList();
        };
        CDlgBackup dlg(std::move(context));
        QSignalSpy finished(&dlg, &CDlgBackup::BackupFinished);
        dlg.Category()->setEditText(QStringLiteral("Removed"));
        dlg.OnStart();
        QTRY_COMPARE(finished.count(), 1);
        QCOMPARE(finished[0][0].toInt(), int(BACKUP_RESULT_ERROR));
        QCOMPARE(m_messages, QStringList{Message("BACKUPERROR") + '\n' + Message("BACKUPCARDREMOVED") + '\n' + second});
        QVERIFY(QDir(m_backups.File(QStringLiteral("Removed"))).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CRoadlensApp::ApplyDarkLook();
    QString english;
    SelectLanguageFile(english, 0, LangTable::Roadlens, platform::ProgramFolder());
    BackupDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "BackupDialogTest.moc"
