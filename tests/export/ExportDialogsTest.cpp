// The video and still export dialogs offscreen: the proposed range and name, picker edits,
// refused names, the overlay choice carried between the dialogs, the running state, and the
// still written from the pane's picture.

#include "roadlens/export/CDlgSaveAVI.h"
#include "roadlens/export/CDlgSaveJPG.h"
#include "roadlens/export/CExportOverlayBoxes.h"
#include "roadlens/control/CRangeTimeEdit.h"
#include "roadlens/export/CRangeDateTimeEdit.h"
#include "roadlens/app/CInfoSetting.h"
#include "ExportFixture.h"
#include "support/TypedTime.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "roadlens/export/ExportFileName.h"
#include "common/core/TimeBase.h"
#include "platform/Folders.h"
#include "roadlens/control/IPanePictureSource.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <cerrno>
#include <thread>

namespace {

// Builds a SYSTEMTIME on one fixed day from the time parts alone, filling the fields in SYSTEMTIME
// order with 0 in the day-of-week slot. Every expected file name and QDateTime below therefore
// shares the same date part, and only the cross-midnight cases build their own values.
SYSTEMTIME At(int hour, int minute, int second, int ms = 0)
{
    return SYSTEMTIME{2024, 5, 0, 14, uint16_t(hour), uint16_t(minute), uint16_t(second), uint16_t(ms)};
}

// Stands in for the dialogs' message box. Each shown text is appended to `texts`, and the same
// `answer` is returned to every call, so a test reads the exact sequence of boxes afterwards.
struct Messages {
    QStringList texts;
    // Yes by default, so overwrite questions go ahead unless a test sets this to false first, as
    // the No cases do.
    bool answer = true;
    // The returned callable captures `this`, so the Messages object must stay alive for as long as
    // a dialog may still show a box through it.
    std::function<bool(const QString&, bool)> Box()
    {
        // The boolean argument is ignored, so every box is recorded and answered in the same way
        // whatever that flag says.
        return [this](const QString& text, bool) {
            texts << text;
            return answer;
        };
    }
};

// Looks up the text under the "Message" section of the loaded language file, with the key itself
// as the fallback. Expected texts then match what the dialogs show, whichever language file main
// selected.
QString Message(const char* key)
{
    return GetLangString(QStringLiteral("Message"), QString::fromLatin1(key), QString::fromLatin1(key));
}

// Holds the worker in its first call until released.
struct HeldOutput : IMovieOutput {
    // Points at a flag owned by the test. Open polls it, so the test sets it to true to let the
    // worker go on.
    std::atomic<bool>* release;
    explicit HeldOutput(std::atomic<bool>* r) : release(r) {}
    int Open(const QString&, int, int, int, int) override
    {
        // Polling every 2 ms keeps the worker inside Open for as long as the test needs. That lets
        // the running state of the dialog (buttons, reject, close) be checked while the export
        // cannot finish.
        while (!*release)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        // A zero from Open is what runningHoldsTheDialogAndTheChoiceCarriesOver later sees
        // reported as "the movie writer failed", with no words of the output's own.
        return 0;
    }
    void SetOverlayText(std::uint32_t, const QString&, const QString&) override {}
    int WriteVideoFrame(const std::uint8_t*, int, const QV_FrameHeader&) override { return 1; }
    int DecodeVideoFrame(const std::uint8_t*, int, const QV_FrameHeader&) override { return 1; }
    int WriteAudioFrameAt(std::int64_t, const std::uint8_t*, int) override { return 1; }
    int FlushVideo() override { return 1; }
    int Close() override { return 1; }
};

// Writes a small file in place of a movie; `onPicture` hears of each picture written.
struct FileOutput : IMovieOutput {
    // Called after every video frame with the running count, so a test can act at a chosen
    // picture. The card-removal test flips its flag at the fifth.
    std::function<void(int pictures)> onPicture;
    int pictures = 0;
    // Creates the output file with the text "movie" and returns 1 only if that write succeeded.
    // The tests then read the file back to tell a replaced movie from the old content.
    int Open(const QString& name, int, int, int, int) override { return testenv::WriteAll(name, "movie") ? 1 : 0; }
    void SetOverlayText(std::uint32_t, const QString&, const QString&) override {}
    // Frames are counted and dropped. Nothing but the Open text ever reaches the file.
    int WriteVideoFrame(const std::uint8_t*, int, const QV_FrameHeader&) override
    {
        if (onPicture)
            onPicture(++pictures);
        return 1;
    }
    int DecodeVideoFrame(const std::uint8_t*, int, const QV_FrameHeader&) override { return 1; }
    int WriteAudioFrameAt(std::int64_t, const std::uint8_t*, int) override { return 1; }
    int FlushVideo() override { return 1; }
    int Close() override { return 1; }
};

// Offers `picture` for camera 0 and a null image for any other camera. A default-constructed
// StillSource therefore has no picture at all, which stillWithoutAPictureWritesNothing relies on.
struct StillSource : IPanePictureSource {
    QImage picture;
    QImage Picture(int camera) const override { return camera == 0 ? picture : QImage(); }
    // Never mirrored, so a saved still can be compared with `picture` pixel by pixel without
    // flipping.
    bool IsMirrored(int) const override { return false; }
};

} // namespace

class ExportDialogsTest : public QObject {
    Q_OBJECT
private:
    // One scratch folder for the whole test object. Each test function keeps apart from the others
    // through the per-test folder names made in init.
    testenv::ScratchDir m_dir;
    // Recreated by init before every test function, so a setting changed in one test does not
    // carry into the next through this object.
    std::unique_ptr<CInfoSetting> m_settings;

    // A video-dialog context with only the settings and the time of the last picture filled in.
    // Tests that export add recordingPath, makeOutput, following or shown to it.
    CDlgSaveAVI::Context AviContext(const SYSTEMTIME& last)
    {
        CDlgSaveAVI::Context c;
        c.settings = m_settings.get();
        c.lastVideo = last;
        return c;
    }

private slots:
    // Qt Test runs init before each test function, so every test starts with new settings and its
    // own existing video and still folders.
    void init()
    {
        // Documents and AppData point into the scratch folder, so nothing is read from or written
        // to the user's real folders.
        m_settings = std::make_unique<CInfoSetting>(CInfoSetting::Locations{
            QString(), m_dir.File(QStringLiteral("Documents")), m_dir.File(QStringLiteral("AppData"))});
        // Folders of each test's own.
        const QString test = QString::fromLatin1(QTest::currentTestFunction());
        // The folders are named after the running test function. Checks that list a folder's files
        // expect exactly what that one test wrote, and a folder shared with earlier tests would
        // break them.
        m_settings->saveAviFolder = m_dir.File(QStringLiteral("video-") + test);
        m_settings->saveJpgFolder = m_dir.File(QStringLiteral("stills-") + test);
        QDir().mkpath(m_settings->saveAviFolder);
        QDir().mkpath(m_settings->saveJpgFolder);
    }

    // The proposal is 30 seconds counted with both ends, cut at the last picture. With the last
    // picture at 11:00 it runs 10:00:00 to 10:00:29, so the length is 30. With the last picture at
    // 10:00:10 it runs 10:00:00 to 10:00:10, so the length is 11. The half second of the start is
    // dropped from both the name and the range.
    void proposesThirtySecondsCutAtTheLastPicture()
    {
        CDlgSaveAVI far(AviContext(At(11, 0, 0)), At(10, 0, 0, 500));
        QCOMPARE(far.LengthEdit()->text(), QStringLiteral("30"));
        QCOMPARE(far.ToTime()->time(), QTime(10, 0, 29));
        QCOMPARE(far.NameEdit()->text(), QStringLiteral("20240514_100000"));
        QVERIFY(!far.AudioBox()->isChecked());
        // Cancel is disabled while nothing is running;
        // runningHoldsTheDialogAndTheChoiceCarriesOver checks the opposite during an export.
        QVERIFY(!far.CancelButton()->isEnabled());
        CDlgSaveAVI near(AviContext(At(10, 0, 10)), At(10, 0, 0, 500));
        QCOMPARE(near.LengthEdit()->text(), QStringLiteral("11"));
        QCOMPARE(near.ToTime()->High().time(), QTime(10, 0, 10));
        near.show();
        QVERIFY(QTest::qWaitForWindowExposed(&near));
        // Saves a screenshot to the artifacts folder; nothing is compared against it.
        near.grab().save(testenv::ArtifactsFolder() + QStringLiteral("/save_avi_dialog.png"));
    }

    // Changing the end recomputes the length and sets the name back to the one made from the
    // start, even after the user typed their own. An end or a date before the start is pulled back
    // so the length stays at least 1.
    void endEditsKeepTheRangeAndRenameFromTheStart()
    {
        CDlgSaveAVI dialog(AviContext(At(11, 0, 0)), At(10, 0, 0));
        dialog.NameEdit()->setText(QStringLiteral("mine"));
        dialog.ToTime()->setTime(QTime(10, 0, 44));
        // 10:00:00 to 10:00:44 with both ends counted is 45 seconds.
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("45"));
        QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("20240514_100000"));
        // Before the start: the end never goes there.
        dialog.ToTime()->setTime(QTime(9, 59, 0));
        QVERIFY(dialog.ToTime()->time() >= QTime(10, 0, 0));
        QVERIFY(dialog.LengthEdit()->text().toInt() >= 1);
        dialog.ToDate()->setDate(QDate(2024, 5, 13));
        // The date is set one day before the start, and it comes back to the start's date.
        QCOMPARE(dialog.ToDate()->date(), QDate(2024, 5, 14));
        QVERIFY(dialog.LengthEdit()->text().toInt() >= 1);
    }

    // Steps every section with the arrow keys and types into the field, checking that each end
    // inside the range can be reached and that each step past a limit stops at that limit.
    void everyEndInsideTheRangeCanBeEntered()
    {
        // From 08:57:30 to the last picture at 08:58:29; the proposed end is 08:57:59.
        CDlgSaveAVI dialog(AviContext(At(8, 58, 29)), At(8, 57, 30));
        CRangeTimeEdit* to = dialog.ToTime();
        dialog.show();
        dialog.activateWindow();
        // The key clicks need the dialog to be the active window, or the field would not get them.
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        to->setFocus();
        QCOMPARE(to->time(), QTime(8, 57, 59));
        // Home, Right to the section, then the key.
        auto step = [&](int section, Qt::Key key, int times = 1) {
            QTest::keyClick(to, Qt::Key_Home);
            for (int i = 0; i < section; ++i)
                QTest::keyClick(to, Qt::Key_Right);
            for (int i = 0; i < times; ++i)
                QTest::keyClick(to, key);
        };
        auto type = [&](const char* text) { testenv::TypeTime(to, testenv::TimeTyping::WholeWithColons, QLatin1String(text)); };
        // Seconds carry into the minute both ways, at the upper end and at the lower one.
        step(CRangeTimeEdit::SecondSection, Qt::Key_Up);
        // Up from 08:57:59 carries into the minute. From 08:57:30 that gives 31 seconds.
        QCOMPARE(to->time(), QTime(8, 58, 0));
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("31"));
        // Two steps down from 08:58:00 borrow back through 08:57:59 to 08:57:58.
        step(CRangeTimeEdit::SecondSection, Qt::Key_Down, 2);
        QCOMPARE(to->time(), QTime(8, 57, 58));
        // A minute step past a limit stops at the limit.
        step(CRangeTimeEdit::MinuteSection, Qt::Key_Up);
        // Up from 08:57:58 would give 08:58:58, past the last picture at 08:58:29, so the end
        // stops there. 08:57:30 to 08:58:29 is 60 seconds.
        QCOMPARE(to->time(), QTime(8, 58, 29));
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("60"));
        step(CRangeTimeEdit::MinuteSection, Qt::Key_Down);
        // Down from 08:58:29 would give 08:57:29, one second before the start, so the end becomes
        // the start itself and the length is 1.
        QCOMPARE(to->time(), QTime(8, 57, 30));
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("1"));
        // Already at the lower limit, a further step down changes nothing.
        step(CRangeTimeEdit::MinuteSection, Qt::Key_Down);
        QCOMPARE(to->time(), QTime(8, 57, 30));
        // Typed: a moment inside in another minute is taken; one outside goes to the nearest limit.
        type("08:58:10");
        QCOMPARE(to->time(), QTime(8, 58, 10));
        // 08:57:30 to 08:58:10 with both ends counted is 41.
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("41"));
        type("08:57:31");
        QCOMPARE(to->time(), QTime(8, 57, 31));
        // 08:59:00 lies past the last picture, so it goes to 08:58:29. Below, 08:57:00 lies before
        // the start and goes to 08:57:30.
        type("08:59:00");
        QCOMPARE(to->time(), QTime(8, 58, 29));
        type("08:57:00");
        QCOMPARE(to->time(), QTime(8, 57, 30));
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("1"));
    }

    // Each way of typing, within an hour, across an hour and across midnight: the typed end is
    // the moment inside the range with that time (the date field follows); a time no moment
    // inside has goes to the nearest limit.
    void typedEndsAsUsersTypeThem()
    {
        // This pair makes a 30-second range across midnight, from 23:59:50 on one day to 00:00:20
        // on the next.
        const SYSTEMTIME lateStart{2024, 5, 0, 14, 23, 59, 50, 0}, nextDay{2024, 5, 0, 15, 0, 0, 20, 0};
        const QDate day(2024, 5, 14), after(2024, 5, 15);
        // Worked cases: in the range 08:59:42 to 09:00:29, "08:00:29" matches no moment and its
        // nearest limit is the start, giving 1. "09:59:58" goes to 09:00:29, giving 47+1=48.
        // Across midnight, "00:00:10" lands on the next day, giving 20+1=21.
        const struct {
            SYSTEMTIME start, last;
            const char* typed;
            QDateTime want;
            const char* length;
        } cases[] = {
            {At(8, 57, 30), At(8, 58, 29), "08:58:10", QDateTime(day, QTime(8, 58, 10), Qt::UTC), "41"},
            {At(8, 59, 42), At(9, 0, 29), "08:59:58", QDateTime(day, QTime(8, 59, 58), Qt::UTC), "17"},
            {At(8, 59, 42), At(9, 0, 29), "09:00:20", QDateTime(day, QTime(9, 0, 20), Qt::UTC), "39"},
            {At(8, 59, 42), At(9, 0, 29), "08:00:29", QDateTime(day, QTime(8, 59, 42), Qt::UTC), "1"},
            {At(8, 59, 42), At(9, 0, 29), "09:59:58", QDateTime(day, QTime(9, 0, 29), Qt::UTC), "48"},
            {lateStart, nextDay, "00:00:10", QDateTime(after, QTime(0, 0, 10), Qt::UTC), "21"},
            {lateStart, nextDay, "23:59:55", QDateTime(day, QTime(23, 59, 55), Qt::UTC), "6"},
            {lateStart, nextDay, "00:30:00", QDateTime(after, QTime(0, 0, 20), Qt::UTC), "31"},
            {lateStart, nextDay, "23:00:00", QDateTime(day, QTime(23, 59, 50), Qt::UTC), "1"},
        };
        // Each case is run with all three typing styles from testenv against a new dialog. Nothing
        // typed in one run can then shape the next.
        for (testenv::TimeTyping how : {testenv::TimeTyping::WholeWithColons, testenv::TimeTyping::DigitsAlone,
                                        testenv::TimeTyping::SectionBySection}) {
            for (const auto& c : cases) {
                // Names the case and the typing style in the failure text, so a failing run says
                // which combination broke.
                const QByteArray what = QByteArray(c.typed) + ", " + testenv::TimeTypingName(how);
                CDlgSaveAVI dialog(AviContext(c.last), c.start);
                dialog.show();
                dialog.activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(&dialog));
                testenv::TypeTime(dialog.ToTime(), how, QLatin1String(c.typed));
                // The full date-time is compared, not only the time, because across midnight the
                // same time maps to different days.
                QVERIFY2(dialog.ToTime()->dateTime() == c.want,
                         qPrintable(what + " gave " + dialog.ToTime()->dateTime().toString(Qt::ISODate).toLatin1()));
                QVERIFY2(dialog.ToDate()->date() == c.want.date(), what.constData());
                QVERIFY2(dialog.LengthEdit()->text() == QLatin1String(c.length), what.constData());
            }
        }
    }

    // A half-typed end is judged only once it is complete: moving between the sections while
    // typing pulls nothing to a limit.
    void halfTypedEndWaitsForEnter()
    {
        // The range runs from 08:59:42 to 09:00:29, so the proposed end is 09:00:11 with length
        // 30.
        CDlgSaveAVI dialog(AviContext(At(9, 0, 29)), At(8, 59, 42));
        dialog.show();
        dialog.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&dialog));
        CRangeTimeEdit* to = dialog.ToTime();
        QCOMPARE(to->time(), QTime(9, 0, 11));
        QSignalSpy changed(to, &CRangeTimeEdit::Changed);
        to->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(to, QStringLiteral("08"));
        QTest::keyClick(to, Qt::Key_Left);
        QTest::keyClick(to, Qt::Key_Right);
        QTest::keyClick(to, Qt::Key_Right);
        // The field shows 08:00:11, a time outside the range. The committed value and the length
        // below stay at the proposal because leaving a section does not judge the text.
        QCOMPARE(to->text(), QStringLiteral("08:00:11"));
        QCOMPARE(to->time(), QTime(9, 0, 11));
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("30"));
        QTest::keyClick(to, Qt::Key_Left);
        QTest::keyClicks(to, QStringLiteral("5958"));
        QCOMPARE(to->text(), QStringLiteral("08:59:58"));
        // No Changed signal has been emitted for any of the typing so far.
        QCOMPARE(changed.count(), 0);
        QTest::keyClick(to, Qt::Key_Return);
        QCOMPARE(to->time(), QTime(8, 59, 58));
        // After Return, 08:59:42 to 08:59:58 with both ends counted gives 17. The Changed signal
        // has now fired exactly once.
        QCOMPARE(dialog.LengthEdit()->text(), QStringLiteral("17"));
        QCOMPARE(changed.count(), 1);
        // Esc drops what is being typed; the dialog stays.
        QTest::keyClicks(to, QStringLiteral("09"));
        QTest::keyClick(to, Qt::Key_Escape);
        // Escape brings the field back to the last committed text and leaves the dialog open.
        QCOMPARE(to->text(), QStringLiteral("08:59:58"));
        QVERIFY(dialog.isVisible());
    }

    // The folder field shows a long path from its start.
    void folderShowsFromItsStart()
    {
        // The folder path is long enough that the line edit cannot show all of it at once.
        m_settings->saveAviFolder = m_dir.File(QStringLiteral("a-folder-with-a-name-long-enough-to-run-past-the-end-of-the-field/"
                                                              "and-one-more-level-below-it-with-a-long-name-too"));
        QVERIFY(QDir().mkpath(m_settings->saveAviFolder));
        CDlgSaveAVI dialog(AviContext(At(11, 0, 0)), At(10, 0, 0));
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QLineEdit* folder = dialog.FolderEdit();
        // First checks that the text really overflows the field. Without that, a cursor at 0 would
        // prove nothing about which end of the path is shown.
        QVERIFY(folder->fontMetrics().horizontalAdvance(folder->text()) > folder->width());
        QCOMPARE(folder->cursorPosition(), 0);
    }

    // A folder gone since it was chosen (a stick unplugged, the default one moved away): the
    // output folders are made again and the dialog offers its own; the still is written there.
    void goneFoldersFallBackToTheOutputFolders()
    {
        // Both chosen folders are gone before the dialogs open. The video folder never existed,
        // and the JPG folder under outputRoot is removed. The VIDEO folder under outputRoot is
        // also removed, to check that the dialog makes it again.
        m_settings->saveAviFolder = m_dir.File(QStringLiteral("unplugged-stick/VIDEO"));
        m_settings->saveJpgFolder = platform::JoinPath(m_settings->outputRoot, QStringLiteral("JPG"));
        QVERIFY(QDir(m_settings->saveJpgFolder).removeRecursively());
        const QString video = platform::JoinPath(m_settings->outputRoot, QStringLiteral("VIDEO"));
        QVERIFY(QDir(video).removeRecursively());

        CDlgSaveAVI movie(AviContext(At(11, 0, 0)), At(10, 0, 0));
        // The video dialog offers outputRoot/VIDEO in place of the missing chosen folder, and the
        // next check shows that this folder now exists on disk.
        QCOMPARE(movie.FolderEdit()->text(), video);
        QVERIFY(QFileInfo(video).isDir());

        StillSource panes;
        panes.picture = QImage(64, 48, QImage::Format_RGB32);
        panes.picture.fill(Qt::gray);
        // Only the settings, the pane source and the moment are filled in. The remaining fields
        // stay default.
        CDlgSaveJPG still(CDlgSaveJPG::Context{m_settings.get(), &panes, {}, At(10, 2, 3), {}});
        QCOMPARE(still.FolderEdit()->text(), m_settings->saveJpgFolder);
        Messages messages;
        still.SetMessageBox(messages.Box());
        // OnStart returns the path it wrote. The name comes from the 10:02:03 moment with a _1
        // suffix, the same form SaveJpgPath(folder, name, 1) produces elsewhere.
        QCOMPARE(still.OnStart(), m_settings->saveJpgFolder + QStringLiteral("/20240514_100203_1.jpg"));
        QCOMPARE(messages.texts, QStringList{Message("JPGSAVED")});

        // Moved away again while the dialog is open: Start makes it again.
        QVERIFY(QDir(m_settings->saveJpgFolder).removeRecursively());
        // The folder and the first still were removed again, so the second Start writes the same
        // path with no overwrite question, and JPGSAVED is shown once more.
        QCOMPARE(still.OnStart(), m_settings->saveJpgFolder + QStringLiteral("/20240514_100203_1.jpg"));
        QCOMPARE(messages.texts, (QStringList{Message("JPGSAVED"), Message("JPGSAVED")}));
    }

    void refusedNamesStartNothing()
    {
        CDlgSaveAVI dialog(AviContext(At(11, 0, 0)), At(10, 0, 0));
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        // A name of spaces alone counts as no name (ENTERFILENAME). A path separator, "..", and a
        // tab are each refused as invalid. The message list shows that every name is refused
        // before any export begins.
        for (const char* name : {"   ", "a/b", "..", "tab\there"}) {
            dialog.NameEdit()->setText(QString::fromLatin1(name));
            dialog.OnStart();
            QVERIFY(!dialog.IsRunning());
        }
        QCOMPARE(messages.texts, (QStringList{Message("ENTERFILENAME"), Message("INVALIDNAME"), Message("INVALIDNAME"),
                                              Message("INVALIDNAME")}));
    }

    // The recorder's clock 10 s back at second 30 reads 25..29 twice: the range starts at the
    // picture shown, of either pass, and the length shown is the movie's (the first pass's 25
    // to 35 holds the second pass's 20..35 too), whatever the clock between the ends says.
    void theRangeStartsAtThePictureShownAndTheLengthIsTheMovies()
    {
        // The card runs 60 s at 15 pictures per second from 05:10:00. At second 30 its clock steps
        // back 10 s, so clock readings 05:10:20 to 05:10:29 occur twice.
        const ExportRun& run = GeneratedExportRun("dialog, 10 s back", [](cardgen::Scenario& s) {
            s.start = SYSTEMTIME{2024, 5, 0, 14, 5, 10, 0, 0};
            s.durationSeconds = 60;
            s.fps = 15;
            s.gop = 15;
            s.clockSteps.push_back({30, -10});
        });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        const qint64 first = run.FirstSecond(0);
        // Returns the place of the k-th channel-0 video picture, counting from zero, with its
        // local clock time in ms, taken from UTC plus the header's offset in minutes. An unset
        // place means the recording holds fewer pictures.
        const auto picture = [&](int k) {
            for (const QV_FrameHeader& h : run.manifest.recordings[0].records)
                if (h.type == FRAME_VIDEO && h.channel == 0 && k-- == 0)
                    return PicturePlace{run.recordings[0], h.payloadOffset, h.UtcMs() + 60000 * qint64(h.utcOffsetMinutes)};
            return PicturePlace{};
        };
        // Worked lengths: picture 380 is 25.33 s in, clock 05:10:25. To 05:10:35 it covers 25..29
        // of the first pass and 20..35 of the second, so 5+16=21. Picture 530 reads 05:10:25 on
        // the second pass, giving 25..35=11, or 25..49=25. Picture 700 reads 05:10:36, giving
        // 36..49=14.
        const struct {
            int shown;       // the recording's picture on screen
            const char* to;
            const char* length;
        } cases[] = {
            {380, "05:10:35", "21"}, // the first pass's 25.33 s
            {530, "05:10:35", "11"}, // the second pass's
            {530, "05:10:49", "25"},
            {700, "05:10:49", "14"}, // 36.67 s of the second pass, which only it holds
        };
        for (const auto& c : cases) {
            const PicturePlace shown = picture(c.shown);
            QVERIFY(shown.IsSet());
            // The last picture sits 59.933 s into the recording, which the stepped-back clock
            // reads as 49.933 s past the first second.
            CDlgSaveAVI::Context context = AviContext(MsToSystemTime((first + 49) * 1000 + 933));
            context.recordingPath = run.recordings.value(0);
            context.shown = shown;
            // The dialog starts at the clock time of the shown picture. Either pass can supply
            // that time, which is why `shown` is passed as well.
            CDlgSaveAVI dialog(std::move(context), MsToSystemTime(shown.ms));
            dialog.ToTime()->setTime(QTime::fromString(QLatin1String(c.to), QStringLiteral("HH:mm:ss")));
            QCOMPARE(dialog.LengthEdit()->text(), QLatin1String(c.length));
        }
    }

    void runningHoldsTheDialogAndTheChoiceCarriesOver()
    {
        // A short generated recording is enough here: HeldOutput is the only output, and it writes
        // nothing.
        const ExportRun& run = GeneratedExportRun("dialog", [](cardgen::Scenario& s) { s.durationSeconds = 8; });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(m_settings->exportOverlayMask, 0u);
        std::atomic<bool> release{false};
        CDlgSaveAVI::Context context = AviContext(At(11, 0, 0));
        context.recordingPath = run.recordings.value(0);
        // Every export made by this dialog gets a HeldOutput tied to `release`, so the worker
        // stays in Open until the test lets it go.
        context.makeOutput = [&] { return std::make_unique<HeldOutput>(&release); };
        const SYSTEMTIME first = MsToSystemTime(run.FirstSecond(0) * 1000);
        CDlgSaveAVI dialog(std::move(context), first);
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        QCOMPARE(dialog.Boxes()->Mask(), 0u);
        // Ticks boxes 0x4 and 0x400 so the overlay mask becomes 0x404. That value is checked in
        // the settings and in the next dialogs after the export.
        dialog.Boxes()->Box(0x4)->setChecked(true);
        dialog.Boxes()->Box(0x400)->setChecked(true);
        dialog.AudioBox()->setChecked(true);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));

        QSignalSpy ended(&dialog, &CDlgSaveAVI::exportEnded);
        QTest::mouseClick(dialog.StartButton(), Qt::LeftButton);
        QVERIFY(dialog.IsRunning());
        QVERIFY(!dialog.StartButton()->isEnabled());
        QVERIFY(!dialog.CloseButton()->isEnabled());
        QVERIFY(dialog.CancelButton()->isEnabled());
        // Neither reject nor close ends the dialog while the export runs, and the dialog stays
        // visible.
        dialog.reject();
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        release = true;
        // Waiting on the spy runs the event loop, which lets the end of the export reach the
        // dialog. It gives up after 10 s.
        QVERIFY(ended.wait(10000));
        // An output that would not begin and gives no words of its own: the movie is named, and
        // that its writer failed.
        QCOMPARE(messages.texts, QStringList{Message("AVIERROR") + '\n' + m_settings->saveAviFolder + '/' +
                                             dialog.NameEdit()->text() + QStringLiteral(".mp4: the movie writer failed")});
        QVERIFY(!dialog.IsRunning());
        QVERIFY(dialog.StartButton()->isEnabled());
        QCOMPARE(dialog.Progress()->value(), 0);
        // After the export the overlay choice has been stored in the settings, while sound is not.
        QCOMPARE(m_settings->exportOverlayMask, 0x404u);

        // The next dialogs start with that choice; sound is asked for anew.
        CDlgSaveAVI again(AviContext(At(11, 0, 0)), first);
        QCOMPARE(again.Boxes()->Mask(), 0x404u);
        QVERIFY(!again.AudioBox()->isChecked());
        // The still dialog takes the stored overlay mask too, even with no pane source.
        CDlgSaveJPG still(CDlgSaveJPG::Context{m_settings.get(), nullptr, {}, At(10, 0, 0), {}});
        QCOMPARE(still.Boxes()->Mask(), 0x404u);
    }

    void videoReplacesAFileOnlyWhenAskedAndSavesTheChosenFolder()
    {
        const ExportRun& run = GeneratedExportRun("dialog", [](cardgen::Scenario& s) { s.durationSeconds = 8; });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        CDlgSaveAVI::Context context = AviContext(At(11, 0, 0));
        context.recordingPath = run.recordings.value(0);
        context.makeOutput = [] { return std::make_unique<FileOutput>(); };
        CDlgSaveAVI dialog(std::move(context), MsToSystemTime((run.FirstSecond(0) + 1) * 1000));
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        const QString chosen = m_dir.File(QStringLiteral("chosen"));
        QDir().mkpath(chosen);
        // The chooser is replaced so OnBrowse picks `chosen` without a native dialog. The chosen
        // folder is then both shown and stored in the settings.
        dialog.SetFolderChooser([&](const QString&) { return chosen; });
        dialog.OnBrowse();
        QCOMPARE(dialog.FolderEdit()->text(), chosen);
        QCOMPARE(m_settings->saveAviFolder, chosen);

        const QString movie = chosen + QLatin1Char('/') + dialog.NameEdit()->text() + QStringLiteral(".mp4");
        // A link to nothing under the name is the user's too: asked about, No keeps it.
        QVERIFY(QFile::link(m_dir.File(QStringLiteral("nothing.mp4")), movie));
        // Answering No to the overwrite question must leave the link in place and start nothing.
        messages.answer = false;
        dialog.OnStart();
        QVERIFY(!dialog.IsRunning());
        QCOMPARE(messages.texts, QStringList{Message("OVERWRITEFILE")});
        QVERIFY(QFileInfo(movie).isSymLink());
        QVERIFY(QFile::remove(movie));
        messages.texts.clear();

        // This time a regular file with known content takes the name; No again must keep it
        // unchanged.
        testenv::WriteAll(movie, "old");
        dialog.OnStart();
        QVERIFY(!dialog.IsRunning());
        QCOMPARE(messages.texts, QStringList{Message("OVERWRITEFILE")});
        QCOMPARE(testenv::ReadAll(movie), QByteArray("old"));

        messages.answer = true;
        QSignalSpy ended(&dialog, &CDlgSaveAVI::exportEnded);
        dialog.OnStart();
        QVERIFY(ended.wait(10000));
        QCOMPARE(messages.texts.last(), Message("AVIOK"));
        // Yes replaced the old content with what FileOutput writes, and the percent label is empty
        // once the export has ended.
        QCOMPARE(testenv::ReadAll(movie), QByteArray("movie"));
        QCOMPARE(dialog.Percent()->text(), QString());
    }

    void videoEndingAtACutRecordingSaysWhere()
    {
        const ExportRun& run = GeneratedExportRun("dialog", [](cardgen::Scenario& s) { s.durationSeconds = 8; });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // The recording is copied into a folder of its own so it can be cut without touching the
        // shared generated run.
        const QString data = m_dir.File(QStringLiteral("cut/") + QFileInfo(run.recordings.value(0)).fileName());
        QDir().mkpath(QFileInfo(data).path());
        QVERIFY(QFile::copy(run.recordings.value(0), data));
        // The .mdx file next to the .mdt is copied under the matching name, keeping the pair
        // together in the new folder.
        QVERIFY(QFile::copy(QString(run.recordings.value(0)).replace(QStringLiteral(".mdt"), QStringLiteral(".mdx")),
                            QString(data).replace(QStringLiteral(".mdt"), QStringLiteral(".mdx"))));
        // Only the .mdt is cut to half its size; the .mdx copy stays whole.
        QVERIFY(QFile::resize(data, QFileInfo(data).size() / 2));
        CDlgSaveAVI::Context context = AviContext(At(11, 0, 0));
        context.recordingPath = data;
        context.makeOutput = [] { return std::make_unique<FileOutput>(); };
        CDlgSaveAVI dialog(std::move(context), MsToSystemTime((run.FirstSecond(0) + 1) * 1000));
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        QSignalSpy ended(&dialog, &CDlgSaveAVI::exportEnded);
        dialog.OnStart();
        QVERIFY(ended.wait(10000));
        // The export ends with the AVICUT text naming the cut data file, and the movie is still
        // written.
        QCOMPARE(messages.texts.last(), Message("AVICUT").arg(data));
        QVERIFY(QFileInfo::exists(m_settings->saveAviFolder + QLatin1Char('/') + dialog.NameEdit()->text() + QStringLiteral(".mp4")));
    }

    // A name whose final file fits the file system is written, however near its limit: the
    // temporary's own characters do not push it past.
    void longNamesThatFitAreWritten()
    {
        const ExportRun& run = GeneratedExportRun("dialog", [](cardgen::Scenario& s) { s.durationSeconds = 8; });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        // 244 characters make a 248-character movie name with ".mp4" and a 250-character still
        // name with "_1.jpg". This test expects both to be written.
        const QString name(244, QLatin1Char('v'));
        CDlgSaveAVI::Context context = AviContext(At(11, 0, 0));
        context.recordingPath = run.recordings.value(0);
        context.makeOutput = [] { return std::make_unique<FileOutput>(); };
        CDlgSaveAVI video(std::move(context), MsToSystemTime((run.FirstSecond(0) + 1) * 1000));
        Messages messages;
        video.SetMessageBox(messages.Box());
        video.NameEdit()->setText(name);
        QSignalSpy ended(&video, &CDlgSaveAVI::exportEnded);
        video.OnStart();
        QVERIFY(ended.wait(10000));
        QCOMPARE(messages.texts, QStringList{Message("AVIOK")});
        // Listing hidden files too shows that no temporary file is left beside the movie.
        QCOMPARE(QDir(m_settings->saveAviFolder).entryList(QDir::Files | QDir::Hidden),
                 QStringList{name + QStringLiteral(".mp4")});

        StillSource panes;
        panes.picture = QImage(64, 48, QImage::Format_RGB32);
        panes.picture.fill(Qt::gray);
        CDlgSaveJPG still(CDlgSaveJPG::Context{m_settings.get(), &panes, {}, At(10, 2, 3), {}});
        still.SetMessageBox(messages.Box());
        still.NameEdit()->setText(name);
        QCOMPARE(still.OnStart(), SaveJpgPath(m_settings->saveJpgFolder, name, 1));
        QCOMPARE(QDir(m_settings->saveJpgFolder).entryList(QDir::Files | QDir::Hidden), QStringList{name + QStringLiteral("_1.jpg")});
    }

    // The card removed while the movie runs: the recordings after the playing one are taken
    // from the lists at Start, and the lists emptied on the way fail the movie with a box that
    // says the card went and names the recording that was lost; nothing is left.
    void videoCutShortByARemovedCardSaysSo()
    {
        // 75 seconds of recording give two recordings, which the next check confirms.
        const ExportRun& run = GeneratedExportRun("dialog-two", [](cardgen::Scenario& s) { s.durationSeconds = 75; });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        QCOMPARE(run.recordings.size(), 2);
        std::atomic<bool> removed{false};
        CDlgSaveAVI::Context context = AviContext(At(11, 0, 0));
        context.recordingPath = run.recordings[0];
        // Once `removed` is set, the next-recordings lookup returns nothing. The flag is atomic
        // because the output callback that sets it may run on the export's worker rather than on
        // the test's thread.
        context.following = [&](const QString& path) { return removed ? QStringList() : run.Following(path); };
        context.makeOutput = [&] {
            auto output = std::make_unique<FileOutput>();
            output->onPicture = [&](int n) {
                // The card "goes" at the fifth picture written, while the first recording is still
                // being exported.
                if (n == 5)
                    removed = true;
            };
            return output;
        };
        // Starting 2 seconds before the first recording's last second makes the movie run on into
        // the second recording, which is then missing.
        CDlgSaveAVI dialog(std::move(context), MsToSystemTime((run.LastSecond(0) - 2) * 1000));
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        QSignalSpy ended(&dialog, &CDlgSaveAVI::exportEnded);
        dialog.OnStart();
        QVERIFY(ended.wait(10000));
        // The first argument of exportEnded is the result, compared as an int with
        // SaveAviResult::Failed.
        QCOMPARE(ended.at(0).at(0).toInt(), int(SaveAviResult::Failed));
        QCOMPARE(messages.texts,
                 QStringList{Message("AVIERROR") + '\n' + Message("AVICARDREMOVED") + '\n' + run.recordings[1]});
        // A failed movie leaves no file behind, hidden ones included.
        QVERIFY(QDir(m_settings->saveAviFolder).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }

    void stillIsThePanesPictureWithItsItems()
    {
        StillSource panes;
        panes.picture = QImage(352, 240, QImage::Format_RGB32);
        // Every pixel gets its own colour from its position, so a shifted, scaled or mirrored
        // still would differ clearly from the source.
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 352; ++x)
                panes.picture.setPixel(x, y, qRgb(x % 256, y, 128));
        // The entry header values feed the overlay items; with the mask at 0 here they do not
        // show.
        CDlgSaveJPG::Context context{m_settings.get(), &panes, {}, At(10, 2, 3), {}};
        context.entry.header.seconds = 1715680923;
        context.entry.header.gpsState = 1;
        CDlgSaveJPG dialog(context);
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        // The proposed name comes from the 10:02:03 moment, and no item is chosen at first.
        QCOMPARE(dialog.NameEdit()->text(), QStringLiteral("20240514_100203"));
        QCOMPARE(dialog.Boxes()->Mask(), 0u);

        // No item: the bare picture at its size, within what JPEG at quality 80 keeps.
        const QString path = dialog.OnStart();
        QCOMPARE(path, m_settings->saveJpgFolder + QStringLiteral("/20240514_100203_1.jpg"));
        QCOMPARE(messages.texts.takeLast(), Message("JPGSAVED"));
        const QImage read(path);
        QCOMPARE(read.size(), QSize(352, 240));
        double diff = 0;
        for (int y = 0; y < 240; ++y)
            for (int x = 0; x < 352; ++x)
                diff += std::abs(qGray(read.pixel(x, y)) - qGray(panes.picture.pixel(x, y)));
        // Per pixel, the grey difference averaged over all 352 by 240 pixels must stay under 3.
        // This allows JPEG loss but not a changed picture. The failure text gives the measured
        // mean.
        QVERIFY2(diff / (352 * 240) < 3.0, qPrintable(QString::number(diff / (352 * 240))));

        // The file exists now: asked first; No keeps it.
        const QByteArray before = testenv::ReadAll(path);
        // This turns on the items that the saved artifact is named for, so the second write
        // differs from the bare picture.
        dialog.Boxes()->SetMask(0x1FFF);
        messages.answer = false;
        // An empty path means nothing was written. With the answer No, the file keeps the exact
        // bytes it had.
        QVERIFY(dialog.OnStart().isEmpty());
        QCOMPARE(messages.texts.takeLast(), Message("OVERWRITEFILE"));
        QCOMPARE(testenv::ReadAll(path), before);
        messages.answer = true;
        QCOMPARE(dialog.OnStart(), path);
        // With the answer Yes, the file is rewritten and its bytes now differ from the bare
        // picture.
        QVERIFY(testenv::ReadAll(path) != before);
        QFile::copy(path, testenv::ArtifactsFolder() + QStringLiteral("/still_every_item.jpg"));

        // A folder that cannot take the file: what happened, the file and the system's words.
        dialog.FolderEdit()->setText(path + QStringLiteral("/inside"));
        QVERIFY(dialog.OnStart().isEmpty());
        // The box joins the failure text, the full path of the still, and the system's words for
        // the error.
        QCOMPARE(messages.texts.takeLast(), Message("JPGSAVEFAIL") + '\n' + path +
                                                QStringLiteral("/inside/20240514_100203_1.jpg: ") + SystemWords(ENOTDIR));

        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        dialog.grab().save(testenv::ArtifactsFolder() + QStringLiteral("/save_jpg_dialog.png"));
    }

    // Writes that the system refuses, for a still and for a movie: a folder below a regular file
    // (as a folder on a card removed or read-only: the file cannot be made) and a name past the
    // file system's limit. The box says the file was not saved, names it and gives the system's
    // words; nothing is left.
    void writeFailuresSayWhy()
    {
        const ExportRun& run = GeneratedExportRun("dialog", [](cardgen::Scenario& s) { s.durationSeconds = 8; });
        QVERIFY2(run.error.isEmpty(), qPrintable(run.error));
        const QString file = m_dir.File(QStringLiteral("a-file"));
        QVERIFY(testenv::WriteAll(file, "x"));
        // 252 characters give 258 with "_1.jpg" and 256 with ".mp4". The case expects ENAMETOOLONG
        // for both.
        const QString longName(252, QLatin1Char('n'));
        const struct {
            const char* name;
            QString folder;
            // When this is empty, the dialog keeps its proposed name, so only the folder makes the
            // write fail.
            QString fileName; // empty: the name proposed
            int error;
        } cases[] = {
            {"folder below a file", file + QStringLiteral("/inside"), QString(), ENOTDIR},
            {"name too long", m_settings->saveJpgFolder, longName, ENAMETOOLONG},
        };
        StillSource panes;
        panes.picture = QImage(64, 48, QImage::Format_RGB32);
        panes.picture.fill(Qt::gray);
        for (const auto& c : cases) {
            const QString failure = QStringLiteral(": ") + SystemWords(c.error);

            CDlgSaveJPG still(CDlgSaveJPG::Context{m_settings.get(), &panes, {}, At(10, 2, 3), {}});
            Messages messages;
            still.SetMessageBox(messages.Box());
            still.FolderEdit()->setText(c.folder);
            if (!c.fileName.isEmpty())
                still.NameEdit()->setText(c.fileName);
            QVERIFY2(still.OnStart().isEmpty(), c.name);
            // The expected path is built from the name the dialog actually used, so the
            // proposed-name case and the long-name case share one check.
            const QString stillPath = SaveJpgPath(c.folder, still.NameEdit()->text(), 1);
            QCOMPARE(messages.texts, QStringList{Message("JPGSAVEFAIL") + '\n' + stillPath + failure});

            CDlgSaveAVI::Context context = AviContext(At(11, 0, 0));
            context.recordingPath = run.recordings.value(0);
            context.makeOutput = [] { return std::make_unique<FileOutput>(); };
            CDlgSaveAVI video(std::move(context), MsToSystemTime((run.FirstSecond(0) + 1) * 1000));
            video.SetMessageBox(messages.Box());
            video.FolderEdit()->setText(c.folder);
            if (!c.fileName.isEmpty())
                video.NameEdit()->setText(c.fileName);
            // The still's box is cleared first, so only the movie's texts are compared next.
            messages.texts.clear();
            QSignalSpy ended(&video, &CDlgSaveAVI::exportEnded);
            video.OnStart();
            QVERIFY2(ended.wait(10000), c.name);
            const QString moviePath = SaveAviPath(c.folder, video.NameEdit()->text());
            QCOMPARE(messages.texts, QStringList{Message("AVIERROR") + '\n' + moviePath + failure});
            // Only an existing folder can be listed; in the folder-below-a-file case the folder
            // was never made.
            if (QFileInfo(c.folder).isDir())
                QVERIFY(QDir(c.folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
        }
    }

    void stillWithoutAPictureWritesNothing()
    {
        StillSource panes;
        // The default StillSource has a null picture for camera 0.
        CDlgSaveJPG dialog(CDlgSaveJPG::Context{m_settings.get(), &panes, {}, At(10, 2, 3), {}});
        Messages messages;
        dialog.SetMessageBox(messages.Box());
        QVERIFY(dialog.OnStart().isEmpty());
        QCOMPARE(messages.texts, QStringList{Message("NOPICTURE")});
        // With no picture, NOPICTURE is shown and the still folder stays empty.
        QVERIFY(QDir(m_settings->saveJpgFolder).isEmpty());
    }
};

int main(int argc, char** argv)
{
    // This must come before QApplication is built, so nothing the application sets up reaches the
    // real home folder.
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QString english;
    // Loads the program's language file so that Message() looks texts up in it. `english` is
    // passed as the function's first argument.
    SelectLanguageFile(english, 0, LangTable::Roadlens, platform::ProgramFolder());
    ExportDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ExportDialogsTest.moc"
