// The card chooser and the eject chooser on fake volumes: choosing, opening, the folder
// choice, the card read on a worker and cancelled, a folder that cannot be read, the volumes it
// could not identify, when the list is rebuilt, and the keys the eject chooser ignores.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/media/chooser/CDlgOpenSD.h"
#include "tests/common/FakeVolumes.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "roadlens/app/CRoadlensApp.h"
#include "support/LayoutAudit.h"
#include "support/TestEnv.h"
#include "support/WithoutReadOverride.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <cerrno>
#include <functional>
#include <future>
#include <sys/stat.h>

namespace {

// Four cards d: to g: (g: a master card with recordings), an unlabelled stick and a fixed disk.
struct Cards {
    // Scratch folder under which every fake mount point and the generated card are made.
    testenv::ScratchDir dir;
    // Fake volume list handed to both dialogs; its labels, labelFaults and silent members are
    // changed by some tests after construction.
    FakeVolumes volumes;
    // Filled by GenerateCard with the recordings written to g; AFolderThatCannotBeReadIsHandedOn
    // finds the event's folder through it.
    cardgen::CardManifest manifest;

    // The tests expect boxes 0 to 3 to show d, e, f and g in that order. The root, the
    // non-removable disk and the "NO NAME" stick never take one of those boxes.
    Cards()
    {
        volumes.Add(QStringLiteral("/"));
        // Marked not removable right after adding, so the chooser is given one fixed volume
        // alongside the cards.
        volumes.AddCard(Path("fixed"), QStringLiteral("VUDAR")).removable = false;
        for (const char* name : {"d", "e", "f", "g", "stick"})
            QDir().mkpath(Path(name));
        volumes.AddCard(Path("stick"), QStringLiteral("NO NAME"));
        // Sizes are in bytes shifted by 30, so 7 << 30 and 30 << 30 show as "(7.00GB/30.00GB)" in
        // the list.
        volumes.AddCard(Path("d"), QStringLiteral("VUDAR"), quint64(7) << 30, quint64(30) << 30);
        // 1 << 29 is half of 1 << 30, which is why the list shows this card as "0.50GB".
        volumes.AddCard(Path("e"), QStringLiteral("VUDAR"), quint64(1) << 29, quint64(15) << 30);
        // Added without sizes; no test checks box 2's text, only its check state and its use as
        // the eject result.
        volumes.AddCard(Path("f"), QStringLiteral("VUDAR"));
        volumes.AddCard(Path("g"), QStringLiteral("VUDAR"), quint64(28) << 30, quint64(60) << 30);
        // The tests open g and expect two normal recordings and one event recording from this
        // scenario.
        cardgen::Scenario s;
        s.durationSeconds = 70;
        s.width = 352;
        s.height = 240;
        s.fps = 1;
        s.gop = 2;
        s.eventCount = 1;
        s.eventPreSeconds = 2;
        s.eventPostSeconds = 2;
        // Makes g a master card, which the card chooser marks with the trailing star.
        s.masterMarker = true;
        QString error;
        // Tests that open g or need its recordings check generated first, so a failed generation
        // fails them plainly. The error is only logged here.
        generated = cardgen::GenerateCard(s, Path("g"), &error, &manifest);
        if (!generated)
            qWarning("%s", qPrintable(error));
    }

    // Absolute path of a folder in the scratch directory; used both as a mount point and as the
    // expected root.
    QString Path(const char* name) const { return dir.File(QLatin1String(name)); }
    bool generated = false;
};

// Replaces the message box and the folder browser so no test blocks on a native dialog, and
// records what they would have shown.
class TestOpenSD : public CDlgOpenSD {
public:
    using CDlgOpenSD::CDlgOpenSD;
    QStringList messages;
    std::optional<QString> folder; // what the browser returns; nothing: cancelled
    // Number of ChooseFolder calls, letting a test see that the folder button reached the browser.
    int browsed = 0;

protected:
    // Stored as "caption|text", the form OpenWithoutACardAsksForOne compares against.
    void ShowMessage(const QString& text, const QString& caption) override { messages << caption + QLatin1Char('|') + text; }
    // Returns the test's folder; an empty optional stands for a cancelled browser.
    std::optional<QString> ChooseFolder() override
    {
        ++browsed;
        return folder;
    }
};

// Runs the dialog and, once it is active (and the card chooser's list read, unless `listed` is
// false), lets `act` work on it; closes it if `act` did not.
template <typename Dialog>
int RunModal(Dialog& dialog, const std::function<void()>& act, bool listed = true)
{
    // A zero timer fires only once DoModal has entered its event loop, so act works on the running
    // modal dialog.
    QTimer::singleShot(0, [&] {
        if (!QTest::qWaitForWindowActive(&dialog)) {
            // The offscreen platform does not always tell a window it is active: the dialog
            // builds its list on its first activation.
            QEvent activate(QEvent::WindowActivate);
            // Sending the activation by hand still triggers the list build, so tests that wait for
            // CardsListed do not stall.
            QApplication::sendEvent(&dialog, &activate);
        }
        // Compiled only for card choosers; the eject chooser has no CardsListed and is not waited
        // on.
        if constexpr (std::is_base_of_v<CDlgOpenSD, Dialog>)
            if (listed && !QTest::qWaitFor([&] { return dialog.CardsListed(); }, 10000))
                qWarning("the card list was not read");
        act();
        // Rejecting a dialog that act left open makes DoModal return Rejected instead of blocking
        // the test.
        if (dialog.isVisible())
            dialog.reject();
    });
    return dialog.DoModal();
}

// QVERIFY inside this helper returns from the helper only. The calling test keeps running but is
// still recorded as failed.
void SaveShot(QWidget& w, const char* name)
{
    const QString folder = testenv::ArtifactsFolder();
    QDir().mkpath(folder);
    QVERIFY(w.grab().save(folder + QLatin1Char('/') + QLatin1String(name)));
}

class ChooserDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Checks each label's layout. The non-master cards end in a space where g has the star.
    void ListsFourCardsWithSizesAndMasterStar()
    {
        Cards c;
        QVERIFY(c.generated);
        TestOpenSD dlg(c.volumes);
        RunModal(dlg, [&] {
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Open SD card"));
            QCOMPARE(dlg.CardBox(0)->text(), c.Path("d") + QStringLiteral(" - VUDAR (7.00GB/30.00GB) "));
            QCOMPARE(dlg.CardBox(1)->text(), c.Path("e") + QStringLiteral(" - VUDAR (0.50GB/15.00GB) "));
            QCOMPARE(dlg.CardBox(3)->text(), c.Path("g") + QStringLiteral(" - VUDAR (28.00GB/60.00GB) \u2605"));
            for (int i = 0; i < 4; ++i)
                QVERIFY(dlg.CardBox(i)->isEnabled());
            // Checked only so the saved screenshot shows a chosen card.
            dlg.CardBox(3)->setChecked(true);
            SaveShot(dlg, "card-chooser.png");
        });
    }

    // Box 2 then box 1; clearing box 1 keeps card 1; Open opens it.
    void CheckingChoosesOneCardAndClearingKeepsIt()
    {
        // Clicking box 1 and then box 0 leaves only box 0 checked. Clicking box 0 again clears it,
        // yet d is still the card Open opens.
        Cards c;
        TestOpenSD dlg(c.volumes);
        const int result = RunModal(dlg, [&] {
            QTest::mouseClick(dlg.CardBox(1), Qt::LeftButton);
            QTest::mouseClick(dlg.CardBox(0), Qt::LeftButton);
            QVERIFY(dlg.CardBox(0)->isChecked());
            QVERIFY(!dlg.CardBox(1)->isChecked());
            QTest::mouseClick(dlg.CardBox(0), Qt::LeftButton);
            QVERIFY(!dlg.CardBox(0)->isChecked());
            QTest::keyClick(dlg.OpenButton(), Qt::Key_Return); // Enter does nothing
            QVERIFY(dlg.isVisible());
            QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
        });
        // The click on Open, not the Return key, is what accepts.
        QCOMPARE(result, int(QDialog::Accepted));
        QCOMPARE(dlg.ChosenRoot(), c.Path("d"));
        QVERIFY(dlg.messages.isEmpty());
    }

    void OpenWithoutACardAsksForOne()
    {
        Cards c;
        TestOpenSD dlg(c.volumes);
        const int result = RunModal(dlg, [&] {
            QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
            QVERIFY(dlg.isVisible());
        });
        // Open with nothing checked shows one message and keeps the dialog up, so the closing
        // reject in RunModal gives Rejected.
        QCOMPARE(result, int(QDialog::Rejected));
        QCOMPARE(dlg.messages, QStringList({QStringLiteral("Open SD card|Check an SD card first.")}));
    }

    void OpeningTheMasterCardFillsBothLists()
    {
        Cards c;
        QVERIFY(c.generated);
        TestOpenSD dlg(c.volumes);
        QCOMPARE(RunModal(dlg, [&] {
                     QTest::mouseClick(dlg.CardBox(3), Qt::LeftButton);
                     QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(dlg.ChosenRoot(), c.Path("g"));
        // Two normal recordings and one event, the split the Cards scenario produces on g.
        QCOMPARE(dlg.NormalPaths().size(), 2);
        QCOMPARE(dlg.EventPaths().size(), 1);
    }

    // The card is read on a worker. Cancel while the walk is held in a folder gives the chooser
    // back at once with nothing opened, the walk still held; let go, it ends on its own. Read
    // again, the card opens.
    void ReadingTheCardCanBeCancelled()
    {
        Cards c;
        QVERIFY(c.generated);
        TestOpenSD dlg(c.volumes);
        // Holds the card walk: scanHook blocks on it on the worker thread until the test lets go.
        std::promise<void> letGo;
        const std::shared_future<void> release = letGo.get_future().share();
        // Lets the held walk go on any early exit, for example a failing QVERIFY. The check skips
        // set_value once it has been called, because calling it a second time throws.
        const auto guard = qScopeGuard([&] {
            if (release.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
                letGo.set_value();
        });
        // Atomic because the worker writes it while the GUI thread reads it.
        std::atomic<bool> held{false};
        dlg.scanHook = [&](const QString&) {
            held = true;
            release.wait();
        };
        bool backAtOnce = false, usable = false;
        QCOMPARE(RunModal(dlg, [&] {
                     // Queued before the clicks so it runs once an event loop turns while Open is
                     // reading the card. It then finds the progress dialog's single Cancel button
                     // and presses it.
                     QTimer::singleShot(0, &dlg, [&] {
                         QVERIFY(QTest::qWaitFor([&] { return dlg.ScanProgress() && dlg.ScanProgress()->isVisible(); }));
                         QVERIFY(held);
                         const QList<QPushButton*> buttons = dlg.ScanProgress()->findChildren<QPushButton*>();
                         QCOMPARE(buttons.size(), 1);
                         QCOMPARE(buttons.front()->text(), QStringLiteral("Cancel"));
                         QTest::mouseClick(buttons.front(), Qt::LeftButton);
                     });
                     QTest::mouseClick(dlg.CardBox(3), Qt::LeftButton);
                     QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
                     // True only if, by the time the Open click returns, the progress dialog is
                     // gone and the chooser is still shown.
                     backAtOnce = !dlg.ScanProgress() && dlg.isVisible();
                     usable = dlg.OpenButton()->isEnabled() && dlg.FolderButton()->isEnabled();
                 }),
                 int(QDialog::Rejected));
        QVERIFY(backAtOnce);
        QVERIFY(usable);
        QVERIFY(dlg.NormalPaths().isEmpty());
        // The walk is still blocked here; releasing it lets the worker end on its own after the
        // cancel.
        letGo.set_value();

        // Without clearing the hook the second read would block on the already-set future, which
        // returns at once. Clearing keeps the second run a plain read.
        dlg.scanHook = nullptr;
        QCOMPARE(RunModal(dlg, [&] {
                     QTest::mouseClick(dlg.CardBox(3), Qt::LeftButton);
                     QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(dlg.NormalPaths().size(), 2);
        QCOMPARE(dlg.EventPaths().size(), 1);
        // Nothing is left over from the cancelled walk, neither recordings nor unread folders.
        QVERIFY(dlg.UnreadFolders().empty());
    }

    // A folder of the card that cannot be read is handed on with its error; the rest opens.
    void AFolderThatCannotBeReadIsHandedOn()
    {
        Cards c;
        QVERIFY(c.generated);
        QString eventHour;
        for (const cardgen::ManifestRecording& r : c.manifest.recordings)
            if (r.event)
                eventHour = QFileInfo(r.dataPath).path();
        QVERIFY(!eventHour.isEmpty());
        // Mode 0 takes every permission from the folder, so the walk's attempt to read it fails.
        QCOMPARE(::chmod(QFile::encodeName(eventHour).constData(), 0), 0);
        // Gives the permissions back on every exit so the scratch directory can be removed.
        const auto unlock = qScopeGuard([&] { ::chmod(QFile::encodeName(eventHour).constData(), 0700); });
        TestOpenSD dlg(c.volumes);
        // The walk's worker starts while the read override is lowered, and keeps it lowered.
        WithoutReadOverride lowered;
        // Skipped where the folder still reads despite mode 0, since nothing would fail.
        if (!WithoutReadOverride::Unreadable(eventHour))
            QSKIP("folders without permission can be read here");
        QCOMPARE(RunModal(dlg, [&] {
                     QTest::mouseClick(dlg.CardBox(3), Qt::LeftButton);
                     QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(dlg.NormalPaths().size(), 2);
        QVERIFY(dlg.EventPaths().isEmpty());
        // The failing folder comes back with EACCES; the two normal recordings still open.
        QCOMPARE(dlg.UnreadFolders(), (std::vector<UnreadFolder>{{eventHour, EACCES}}));
    }

    void AChosenFolderBecomesTheRoot()
    {
        Cards c;
        QVERIFY(c.generated);
        TestOpenSD dlg(c.volumes);
        // Cancelled: the dialog stays.
        QCOMPARE(RunModal(dlg, [&] {
                     QTest::mouseClick(dlg.FolderButton(), Qt::LeftButton);
                     QVERIFY(dlg.isVisible());
                 }),
                 int(QDialog::Rejected));
        QCOMPARE(dlg.browsed, 1);

        // Once a folder is returned the dialog accepts with it as root, even though box 0 (d) was
        // checked first.
        dlg.folder = c.Path("g");
        QCOMPARE(RunModal(dlg, [&] {
                     QTest::mouseClick(dlg.CardBox(0), Qt::LeftButton);
                     QTest::mouseClick(dlg.FolderButton(), Qt::LeftButton);
                 }),
                 int(QDialog::Accepted));
        QCOMPARE(dlg.ChosenRoot(), c.Path("g"));
        QCOMPARE(dlg.NormalPaths().size(), 2);
        QCOMPARE(dlg.EventPaths().size(), 1);
    }

    // A removable volume whose label cannot be read is named under the list with why, beside
    // four cards or none, cutting and covering no text; once its label reads, the note is gone.
    void NamesTheVolumesItCouldNotIdentify()
    {
        layoutaudit::Options audit;
        // Reads the keys of the English language file so the audit can check the shown texts
        // against them.
        audit.languageKeys =
            layoutaudit::LanguageKeys(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")));
        audit.titleFits = true;
        // Run once beside the four cards and once with d to g relabelled "CAMERA", which leaves
        // box 3 disabled because no card is listed.
        const struct {
            const char* shot;
            bool cards;
        } setups[] = {{"card-chooser-unidentified.png", true}, {"card-chooser-unidentified-no-card.png", false}};
        for (const auto& setup : setups) {
            Cards c;
            if (!setup.cards) {
                for (const char* name : {"d", "e", "f", "g"})
                    c.volumes.labels[c.Path(name)] = QStringLiteral("CAMERA");
            }
            // Adds a volume with an empty label and then drops the label, so only its label fault
            // remains. Returns the mount folder and the fake device name used in the note.
            const auto unreadable = [&](const char* name, platform::LabelFault fault) {
                const QString folder = c.Path(name);
                const QString device = c.volumes.AddCard(folder, QString()).device;
                c.volumes.labels.remove(folder);
                c.volumes.labelFaults[folder] = fault;
                return std::make_pair(folder, device);
            };
            // Named, not bound: the checks below capture them.
            const std::pair<QString, QString> lockedVolume = unreadable("a-locked", platform::LabelFault::NoAccess);
            const std::pair<QString, QString> blankVolume = unreadable("b-blank", platform::LabelFault::NoFileSystem);
            const QString& locked = lockedVolume.first;
            const QString& lockedDevice = lockedVolume.second;
            const QString& blank = blankVolume.first;
            const QString& blankDevice = blankVolume.second;
            // Faulted like the other two but put in the silent list. The note still has only three
            // lines, so this volume adds none.
            c.volumes.silent << unreadable("c-silent", platform::LabelFault::Unknown).first;

            TestOpenSD dlg(c.volumes);
            RunModal(dlg, [&] {
                QCOMPARE(dlg.CardBox(3)->isEnabled(), setup.cards);
                QVERIFY(dlg.Note()->isVisible());
                // A plain-text label shows paths and device names as written rather than as
                // markup.
                QCOMPARE(dlg.Note()->textFormat(), Qt::PlainText);
                const QStringList lines = dlg.Note()->text().split(QLatin1Char('\n'));
                // One line for each of the two named volumes, then one telling how to open such a
                // card.
                QCOMPARE(lines.size(), 3);
                QVERIFY2(lines[0].startsWith(QStringLiteral("A card or drive is mounted on %1, but it is not listed").arg(locked))
                             && lines[0].contains(QStringLiteral("This user may not read its device %1").arg(lockedDevice)),
                         qPrintable(lines[0]));
                QVERIFY2(lines[1].startsWith(QStringLiteral("A card or drive is mounted on %1,").arg(blank))
                             && lines[1].contains(QStringLiteral("Its device %1 holds no file system").arg(blankDevice)),
                         qPrintable(lines[1]));
                // The hint quotes the folder button's own text, so it matches the button whatever
                // that text is.
                QVERIFY2(lines[2].startsWith(QStringLiteral("To open such a card all the same"))
                             && lines[2].contains(dlg.FolderButton()->text()),
                         qPrintable(lines[2]));
                const QList<layoutaudit::Finding> findings = layoutaudit::AuditWindow(&dlg, audit);
                QVERIFY2(findings.isEmpty(), qPrintable(layoutaudit::Report(findings)));
                SaveShot(dlg, setup.shot);
            });

            // Once the locked volume reads as "VUDAR" it takes box 0, and the note must be gone.
            // The blank volume becomes "CAMERA", which is not listed.
            c.volumes.labels[locked] = QStringLiteral("VUDAR");
            c.volumes.labels[blank] = QStringLiteral("CAMERA");
            // A second DoModal on the same dialog rebuilds the list from the changed labels.
            RunModal(dlg, [&] {
                QVERIFY(dlg.CardBox(0)->text().startsWith(locked + QStringLiteral(" - VUDAR")));
                QVERIFY(!dlg.Note()->isVisible());
                QVERIFY(dlg.Note()->text().isEmpty());
            });
        }
    }

    // The cards' labels, master marks and sizes are read on a worker: the chooser comes up and
    // answers while the reading is held, and lists the cards when it ends.
    void TheChooserComesUpWhileItsCardsAreRead()
    {
        Cards c;
        TestOpenSD dlg(c.volumes);
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Takes the shared_future by value, so the worker never touches the test's own copy.
        dlg.cardListHook = [released] { released.wait(); };
        bool releasedOnce = false;
        // releasedOnce keeps this guard from calling set_value again after the test has done so,
        // which would throw.
        const auto releaseOnce = qScopeGuard([&] {
            if (!releasedOnce)
                release.set_value();
        });
        // The list is being held, so RunModal must not wait for CardsListed; the final false turns
        // that wait off.
        RunModal(
            dlg,
            [&] {
                QVERIFY(!dlg.CardsListed());
                for (int i = 0; i < 4; ++i) {
                    QVERIFY(!dlg.CardBox(i)->isEnabled());
                    QVERIFY(dlg.CardBox(i)->text().isEmpty());
                }
                // The chooser answers meanwhile: the folder choice works.
                QTest::mouseClick(dlg.FolderButton(), Qt::LeftButton);
                QCOMPARE(dlg.browsed, 1);
                QVERIFY(dlg.isVisible());
                releasedOnce = true;
                release.set_value();
                QVERIFY(QTest::qWaitFor([&] { return dlg.CardsListed(); }, 10000));
                QCOMPARE(dlg.CardBox(3)->text(), c.Path("g") + QStringLiteral(" - VUDAR (28.00GB/60.00GB) \u2605"));
                QVERIFY(dlg.CardBox(3)->isEnabled());
            },
            false);
    }

    void ReopeningRebuildsTheListReactivationDoesNot()
    {
        Cards c;
        TestOpenSD dlg(c.volumes);
        QWidget other;
        RunModal(dlg, [&] {
            QCOMPARE(dlg.CardBox(0)->text().left(c.Path("d").size()), c.Path("d"));
            QTest::mouseClick(dlg.CardBox(2), Qt::LeftButton);
            // Relabelling d while the dialog is open must not show up when the window is merely
            // activated again.
            c.volumes.labels[c.Path("d")] = QStringLiteral("OTHER");
            other.show();
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            dlg.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&dlg));
            // After switching away and back, d is still in box 0 and box 2 is still checked, so
            // activation did not rebuild the list.
            QCOMPARE(dlg.CardBox(0)->text().left(c.Path("d").size()), c.Path("d"));
            QVERIFY(dlg.CardBox(2)->isChecked());
        });
        other.hide();
        // Reopening rebuilds the list. d, now "OTHER", drops out, e moves to box 0 and box 3 is
        // left empty and disabled.
        RunModal(dlg, [&] {
            QCOMPARE(dlg.CardBox(0)->text().left(c.Path("e").size()), c.Path("e"));
            QVERIFY(!dlg.CardBox(3)->isEnabled());
            QVERIFY(dlg.CardBox(3)->text().isEmpty());
            QVERIFY(!dlg.CardBox(2)->isChecked());
            // The card chosen in the last run is not chosen in this one.
            QTest::mouseClick(dlg.OpenButton(), Qt::LeftButton);
            QVERIFY(dlg.isVisible());
        });
        // Only the Open click in the second run produced a message; the first run showed none.
        QCOMPARE(dlg.messages.size(), 1);
    }

    void EjectChooserListsCardsWithoutStarAndReturnsTheChosenOne()
    {
        Cards c;
        QVERIFY(c.generated);
        CDlgDisconnect dlg(c.volumes);
        const int result = RunModal(dlg, [&] {
            QCOMPARE(dlg.windowTitle(), QStringLiteral("Eject SD card"));
            // Same label as the card chooser, but with no trailing space and no star even for the
            // master card g.
            QCOMPARE(dlg.DriveButton(0)->text(), c.Path("d") + QStringLiteral(" - VUDAR (7.00GB/30.00GB)"));
            QCOMPARE(dlg.DriveButton(3)->text(), c.Path("g") + QStringLiteral(" - VUDAR (28.00GB/60.00GB)"));
            SaveShot(dlg, "eject-chooser.png");
            dlg.DriveButton(1)->setFocus();
            // None of these keys closes the eject chooser or moves focus off the focused button.
            for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Tab, Qt::Key_Backtab}) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
                QVERIFY(dlg.isVisible());
                QCOMPARE(QApplication::focusWidget(), dlg.DriveButton(1));
            }
            QTest::mouseClick(dlg.DriveButton(2), Qt::LeftButton);
        });
        QCOMPARE(result, int(QDialog::Accepted));
        // Box 2 is f, and clicking a drive button accepts with that card's path.
        QCOMPARE(dlg.Result(), c.Path("f"));
    }

    void EjectChooserCloseBoxCancelsAndFewCardsLeaveButtonsEmpty()
    {
        FakeVolumes volumes;
        testenv::ScratchDir dir;
        // Only two cards, so buttons 2 and 3 must stay empty and disabled.
        volumes.AddCard(dir.File(QStringLiteral("e")), QStringLiteral("VUDAR"));
        volumes.AddCard(dir.File(QStringLiteral("g")), QStringLiteral("VUDAR"));
        CDlgDisconnect dlg(volumes);
        const int result = RunModal(dlg, [&] {
            QVERIFY(dlg.DriveButton(0)->text().startsWith(dir.File(QStringLiteral("e"))));
            QVERIFY(dlg.DriveButton(1)->text().startsWith(dir.File(QStringLiteral("g"))));
            for (int i : {2, 3}) {
                QVERIFY(dlg.DriveButton(i)->text().isEmpty());
                QVERIFY(!dlg.DriveButton(i)->isEnabled());
            }
            // Closing the window counts as cancel: Rejected, with an empty result.
            dlg.close();
        });
        QCOMPARE(result, int(QDialog::Rejected));
        QVERIFY(dlg.Result().isEmpty());
    }
};

} // namespace

int main(int argc, char** argv)
{
    // Called before QApplication is built, so the run uses the isolated home.
    testenv::IsolateHome();
    // Falls back to the offscreen platform unless the caller chose one, so the test can run
    // without a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    CRoadlensApp::ApplyDarkLook(); // screenshots as the program shows them
    QString english;
    // Loads the program's language file so the dialogs show the English texts the comparisons
    // expect.
    SelectLanguageFile(english, 0, LangTable::Roadlens, platform::ProgramFolder());
    ChooserDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ChooserDialogsTest.moc"
