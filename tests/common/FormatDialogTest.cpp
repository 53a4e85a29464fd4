// The format dialog over a fake device: option rules, control states while formatting,
// results, and the please-wait box.

#include "common/CDlgFormatSD.h"
#include "common/CDlgMessage.h"
#include "common/cardprep/CCardInitFlow.h"
#include "common/cardprep/CFolderCardAccess.h"
#include "common/cardprep/CardFormatRules.h"
#include "tests/common/FakeVolumes.h"
#include "tests/common/cardprep/FakeFormatSystem.h"
#include "tests/support/WhenModal.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QCheckBox>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QProgressDialog>
#include <QRegularExpression>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <optional>
#include <mutex>

using sdcard::CardFlowVariant;

namespace {

// A device whose udisks2 job waits at each step until the test lets it go on.
class SteppedSystem : public sdcard::IFormatSystem {
public:
    std::mutex mutex;
    std::condition_variable cv;
    int allowed = 0;      // job steps the test allows
    bool fail = false;
    QString mountAt = "/media/user/VUDAR";
    QString mountError;
    platform::VolumeResult labelResult{true, {}};
    std::function<void()> atUnmount;  // runs on the worker thread
    bool CanWriteDevice(const QString&) const override { return false; }
    bool HasProgram(const QString&) const override { return true; }
    platform::VolumeResult Unmount(const QString&) override
    {
        if (atUnmount)
            atUnmount();
        return {true, {}};
    }
    QString Mount(const QString&, QString* error) override
    {
        if (error)
            *error = mountError;
        return mountAt;
    }
    platform::VolumeResult SetLabel(const QString&, const QString&) override { return labelResult; }
    platform::ProcessResult Run(const QString&, const QStringList&) override { return {true, 0, false, {}}; }
    platform::VolumeResult FormatVfat(const QString&, const QString&, bool, const std::function<bool(int)>& progress) override
    {
        for (int p : {40, 100}) {
            Step();
            if (!progress(p))
                return {false, "cancelled"};
        }
        Step();
        return fail ? platform::VolumeResult{false, "I/O error"} : platform::VolumeResult{true, {}};
    }
    void Step()
    {
        std::unique_lock<std::mutex> lock(mutex);
        cv.wait(lock, [this] { return allowed > 0; });
        --allowed;
    }
    void Allow(int n)
    {
        {
            std::lock_guard<std::mutex> lock(mutex);
            allowed += n;
        }
        cv.notify_all();
    }
};

// An image file that mkfs.fat formats for real; the card cannot be mounted again after it
// (these machines mount no vfat). A test may take mkfs.fat away, make it fail, or lock the card.
class ImageSystem : public sdcard::IFormatSystem {
public:
    bool haveMkfs = true;
    std::optional<int> mkfsExit;  // mkfs.fat ends with this code without running
    QString mkfsStandIn;          // a script run in mkfs.fat's place, with its arguments
    QString protectedWhy;         // the card is write-protected for this reason
    std::atomic<int> unmounts{0};
    bool CanWriteDevice(const QString&) const override { return true; }
    bool HasProgram(const QString&) const override { return haveMkfs; }
    bool WriteProtected(const QString&, QString* why) const override
    {
        *why = protectedWhy;
        return !protectedWhy.isEmpty();
    }
    platform::VolumeResult Unmount(const QString&) override
    {
        ++unmounts;
        return {true, {}};
    }
    QString Mount(const QString&, QString* error) override
    {
        *error = "No such device";
        return {};
    }
    platform::VolumeResult FormatVfat(const QString&, const QString&, bool, const std::function<bool(int)>&) override
    {
        return {false, "not here"};
    }
    platform::VolumeResult SetLabel(const QString&, const QString&) override { return {true, {}}; }
    platform::ProcessResult Run(const QString& program, const QStringList& args) override
    {
        if (mkfsExit)
            return {true, *mkfsExit, false, QString("mkfs.fat ended with code %1.").arg(*mkfsExit)};
        if (!mkfsStandIn.isEmpty())
            return platform::RunProcessKeepingErrors(mkfsStandIn, args);
        return platform::RunProcessAndWait(program, args);
    }
};

// udisks2's job on an image file: the erasing job waits at each step for the test; the quick
// format's job writes a real file system with mkfs.fat.
class ImageJobSystem : public SteppedSystem {
public:
    QString image;
    platform::VolumeResult FormatVfat(const QString& device, const QString& label, bool erase,
                                      const std::function<bool(int)>& progress) override
    {
        if (erase)
            return SteppedSystem::FormatVfat(device, label, erase, progress);
        const platform::ProcessResult r = platform::RunProcessAndWait(
            sdcard::SystemProgram("mkfs.fat"), sdcard::MkfsFatArguments(sdcard::CardFs::Fat32, image));
        return {r.started && !r.crashed && r.exitCode == 0, r.error};
    }
};

// mkfs.fat on a card that stands in a folder: its run empties the folder and keeps the serial
// it was given; the card mounted again after it is whatever the test makes of it.
class RemountSystem : public sdcard::IFormatSystem {
public:
    QString folder;
    QString serial;                 // mkfs.fat's -i
    std::function<void()> atMount;  // runs on the worker thread
    bool CanWriteDevice(const QString&) const override { return true; }
    bool HasProgram(const QString&) const override { return true; }
    bool WriteProtected(const QString&, QString*) const override { return false; }
    platform::VolumeResult Unmount(const QString&) override { return {true, {}}; }
    QString Mount(const QString&, QString*) override
    {
        if (atMount)
            atMount();
        return folder;
    }
    platform::VolumeResult FormatVfat(const QString&, const QString&, bool, const std::function<bool(int)>&) override
    {
        return {false, "not here"};
    }
    platform::VolumeResult SetLabel(const QString&, const QString&) override { return {true, {}}; }
    platform::ProcessResult Run(const QString&, const QStringList& args) override
    {
        serial = args.value(args.indexOf("-i") + 1);
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        return {true, 0, false, {}};
    }
};

// The card flow's windows: the real format dialog, started as the user would, and the
// messages it leaves for the flow.
class DialogHost : public sdcard::ICardInitHost {
public:
    sdcard::IFormatSystem* system = nullptr;
    QString image;
    bool quick = true;
    std::function<void(CDlgFormatSD&)> whileFormatting;  // the test's hand once Start was pressed
    QStringList messages;       // the flow's: "KEY: detail"
    QStringList dialogMessages; // the format dialog's own boxes
    void ShowMessage(const QString& key, const QString& detail) override { messages << key + ": " + detail; }
    sdcard::FormatReport RunFormat(const platform::MountInfo& card, const sdcard::FormatChecks& checks) override
    {
        CDlgFormatSD::Setup s;
        s.target = {image, card.mountPoint, quint64(3200) << 20, 512};
        s.target.readCardId = checks.readCardId;
        s.target.cardId = checks.cardId;
        s.atStart = checks.atStart;
        CDlgFormatSD dlg(s, *system);
        dlg.showMessage = [this, &dlg](const QString& key) {
            dialogMessages << (dlg.FailureDetail().isEmpty() ? key : key + ": " + dlg.FailureDetail());
        };
        dlg.m_quick->setChecked(quick);
        dlg.show();
        dlg.OnStart();
        if (whileFormatting)
            whileFormatting(dlg);
        if (!QTest::qWaitFor([&] { return !dlg.isVisible(); }, 120000))
            dialogMessages << QStringLiteral("still open");
        return dlg.Report();
    }
    std::unique_ptr<sdcard::ICardAccess> OpenCard(const QString& mountPoint) override
    {
        return std::make_unique<sdcard::CFolderCardAccess>(mountPoint);
    }
};

CDlgFormatSD::Setup Card(CardFlowVariant variant, int vendor = 0, quint64 gb = 32)
{
    CDlgFormatSD::Setup s;
    s.variant = variant;
    s.vendor = vendor;
    s.target = {"/dev/sdz1", "/media/user/OLD", gb << 30, 512};
    s.driveName = "VUDAR";
    s.cardPrograms = {"roadlens-linux.tar.gz"};
    s.cardProgramsFolder = "/usr/share/roadlens/card-programs";
    return s;
}

// A 3200 MiB card image (or a smaller one, for a test that erases it; the card still counts
// as 3200 MiB) and the mounted card it stands for, holding a configuration unless told not to.
bool MakeCardWithImage(const QString& card, const QString& image, FakeVolumes& volumes,
                       qint64 imageBytes = qint64(3200) << 20, bool withConfig = true)
{
    QFile setting(card + "/config/setting.ini");
    QFile f(image);
    if (!QDir().mkpath(card + "/config") || (withConfig && (!setting.open(QIODevice::WriteOnly) ||
        setting.write("[DEVICE]\r\nPOWERTYPE=1\r\n") < 0)) || !f.open(QIODevice::WriteOnly) ||
        !f.write(QByteArray(4096, 'x')) || !f.resize(imageBytes))
        return false;
    platform::MountInfo& m = volumes.AddCard(card, "CARD");
    volumes.deviceBytes[m.device] = quint64(3200) << 20;
    return true;
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray BootSector(const QString& image)
{
    QFile f(image);
    return f.open(QIODevice::ReadOnly) ? f.read(512) : QByteArray();
}

// Holds a walk of the card at a given count of entries, as a card blocked in a read does, until
// the test lets it go.
class HeldWalk {
public:
    explicit HeldWalk(qint64 at) : m_at(at) {}
    std::function<void(qint64)> Hook()
    {
        return [this](qint64 entries) {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (entries == m_at)
                m_changed.wait(lock, [this] { return m_open; });
        };
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }

private:
    qint64 m_at;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_open = false;
};

// A card of `files` files, ten to a folder.
void FillCard(const QString& root, int files)
{
    for (int i = 0; i < files; ++i) {
        const QString folder = QStringLiteral("%1/media/%2").arg(root).arg(i / 10);
        QDir().mkpath(folder);
        QFile file(QStringLiteral("%1/%2.mdt").arg(folder).arg(i));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
}

} // namespace

class FormatDialogTest : public QObject {
    Q_OBJECT
private slots:
    // The windows wait for a walk of the card without stopping: a walk still going after a
    // moment shows the entries read so far with a Cancel, which gives the windows back at once
    // while the walk is still blocked in its read; the walk then ends on its own.
    void CancelOfAWalkHeldInItsReadGivesTheWindowsBackAtOnce()
    {
        QTemporaryDir tmp;
        FillCard(tmp.path(), 30);
        HeldWalk held(12);
        QString shown;
        bool heldWhenCancelled = false;
        {
            sdcard::CCardWalk walk(tmp.path(), {}, held.Hook());
            testenv::WhenModal<QProgressDialog>([&](QProgressDialog& box) {
                shown = box.labelText();
                heldWhenCancelled = !walk.Done();
                box.findChild<QPushButton*>()->click();
            });
            QVERIFY(!CDlgFormatSD::WaitForWalk(nullptr, walk));
            QVERIFY(heldWhenCancelled);
            QVERIFY(!walk.Done());
            QVERIFY(!walk.Result());
        }
        QVERIFY2(shown.contains(QLocale().toString(12)), qPrintable(shown));
        QCOMPARE(sdcard::CCardWalk::Running(), 1);
        held.Open();
        QTRY_COMPARE(sdcard::CCardWalk::Running(), 0);
    }

    // A walk that ends on its own: a short one before anything shows, a longer one once its box
    // showed, which closes by itself; either gives the card's fingerprint.
    void WalkThatEndsGivesTheCardsFingerprint()
    {
        QTemporaryDir tmp;
        FillCard(tmp.path(), 30);
        const sdcard::CCardFingerprint expected = sdcard::CCardFingerprint::Take(tmp.path());
        {
            sdcard::CCardWalk walk(tmp.path());
            QVERIFY(CDlgFormatSD::WaitForWalk(nullptr, walk));
            QCOMPARE(walk.Result(), std::optional<sdcard::CCardFingerprint>(expected));
        }
        HeldWalk held(5);
        sdcard::CCardWalk walk(tmp.path(), {}, held.Hook());
        bool boxShown = false;
        QTimer letGo;
        connect(&letGo, &QTimer::timeout, this, [&] {
            if (qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                boxShown = true;
                held.Open();
                letGo.stop();
            }
        });
        letGo.start(10);
        QVERIFY(CDlgFormatSD::WaitForWalk(nullptr, walk));
        QVERIFY(boxShown);
        QVERIFY(!QApplication::activeModalWidget());
        QCOMPARE(walk.Result(), std::optional<sdcard::CCardFingerprint>(expected));
    }

    // The steps after a format write the card: their box offers no Cancel, and neither Escape
    // nor closing it ends the wait before the step has ended.
    void AWritingStepRunsToItsEnd()
    {
        HeldWalk held(1);
        bool written = false;
        sdcard::CCardWalk step(sdcard::CCardWalk::Kind::Writing, [&](const std::function<bool(qint64)>& going) {
            going(1);
            written = true;
        }, held.Hook());
        bool cancelShown = true;
        bool stayed = false;
        testenv::WhenModal<QProgressDialog>([&](QProgressDialog& box) {
            cancelShown = box.findChild<QPushButton*>() != nullptr;
            QTest::keyClick(&box, Qt::Key_Escape);
            box.close();
            stayed = box.isVisible() && !step.Done();
            held.Open();
        });
        QVERIFY(CDlgFormatSD::WaitForWalk(nullptr, step));
        QVERIFY(!cancelShown);
        QVERIFY(stayed);
        QVERIFY(step.Done());
        QVERIFY(written);
    }

    void BackupAndNoConfigurationExcludeEachOther()
    {
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Configurator), system);
        QVERIFY(dlg.m_backup->isChecked());
        QVERIFY(!dlg.m_noConfig->isChecked());
        QVERIFY(dlg.m_masterSd->isHidden());
        QTest::mouseClick(dlg.m_noConfig, Qt::LeftButton);
        QVERIFY(dlg.m_noConfig->isChecked());
        QVERIFY(!dlg.m_backup->isChecked());
        QTest::mouseClick(dlg.m_backup, Qt::LeftButton);
        QVERIFY(dlg.m_backup->isChecked());
        QVERIFY(!dlg.m_noConfig->isChecked());
    }

    void VendorPresetsTheCopies_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<bool>("player");
        QTest::newRow("vendor 3") << 3 << false;
        QTest::newRow("vendor 4") << 4 << false;
        QTest::newRow("vendor 5") << 5 << true;
        QTest::newRow("other") << 1 << false;
    }
    void VendorPresetsTheCopies()
    {
        QFETCH(int, vendor);
        QFETCH(bool, player);
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Configurator, vendor), system);
        QCOMPARE(dlg.m_copyPlayer->isChecked(), player);
        QVERIFY(!dlg.m_copyTool->isChecked());
    }

    // Nothing to copy: both copy options off and disabled, before and after a run, saying why.
    void CopiesAreOffWithoutCardPrograms()
    {
        for (const CardFlowVariant variant : {CardFlowVariant::Configurator, CardFlowVariant::Roadlens}) {
            SteppedSystem system;
            system.fail = true;
            CDlgFormatSD::Setup s = Card(variant, 5);
            s.cardPrograms.clear();
            CDlgFormatSD dlg(s, system);
            QStringList messages;
            dlg.showMessage = [&](const QString& key) { messages << key; };
            for (QCheckBox* copy : {dlg.m_copyPlayer, dlg.m_copyTool}) {
                QVERIFY(!copy->isChecked());
                QVERIFY(!copy->isEnabled());
                QCOMPARE(copy->toolTip(), QString("NOCARDPROGRAMS\n/usr/share/roadlens/card-programs"));
            }
            dlg.show();
            dlg.m_quick->setChecked(true);  // a job that fails before any erasing
            dlg.OnStart();
            system.Allow(3);
            QTRY_COMPARE(messages, QStringList{"FORMATFAIL"});
            QVERIFY(dlg.m_start->isEnabled());
            QVERIFY(!dlg.m_copyPlayer->isEnabled());
            QVERIFY(!dlg.m_copyTool->isEnabled());
        }
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Configurator), system);
        QVERIFY(dlg.m_copyTool->isEnabled());
        QCOMPARE(dlg.m_copyTool->toolTip(), QString("COPYCARDPROGRAMS\nroadlens-linux.tar.gz"));
    }

    void OlderFormHasBackupAndSetupFileOnly()
    {
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Roadlens, 5), system);
        QVERIFY(dlg.m_backup->isChecked());
        QVERIFY(!dlg.m_copyPlayer->isChecked());
        QVERIFY(dlg.m_noConfig->isHidden());
        QVERIFY(dlg.m_copyTool->isHidden());
        QVERIFY(dlg.m_masterSd->isHidden());
    }

    void FullFormatRunsWithControlsLockedAndEndsWithTheOptions()
    {
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Configurator, 5), system);
        QStringList messages;
        dlg.showMessage = [&](const QString& key) { messages << key; };
        dlg.show();
        dlg.OnStart();
        for (QWidget* w : {(QWidget*)dlg.m_quick, (QWidget*)dlg.m_backup, (QWidget*)dlg.m_noConfig, (QWidget*)dlg.m_copyPlayer,
                           (QWidget*)dlg.m_copyTool, (QWidget*)dlg.m_start, (QWidget*)dlg.m_close})
            QVERIFY(!w->isEnabled());
        QVERIFY(dlg.m_cancel->isEnabled());
        dlg.reject();  // Escape or Close while formatting: ignored
        QVERIFY(dlg.isVisible());
        system.Allow(1);
        QTRY_COMPARE(dlg.m_percent->text(), QString("40"));
        QCOMPARE(dlg.m_progress->value(), 40);
        system.Allow(2);
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
        QVERIFY(messages.isEmpty());
        const sdcard::FormatReport r = dlg.Report();
        QCOMPARE(r.end, sdcard::FormatEnd::Done);
        QVERIFY(r.options.backup);
        QVERIFY(r.options.copyPlayer);
        QCOMPARE(r.mountPoint, QString("/media/user/VUDAR"));
    }

    // A cancel that comes before anything was written: the card is as it was, so the flow
    // drops its backups as after a plain Close.
    void CancelBeforeTheCardIsTouchedGivesFormatCancelAndStartWorksAgain()
    {
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Configurator), system);
        QStringList messages;
        dlg.showMessage = [&](const QString& key) { messages << key; };
        system.atUnmount = [&] { dlg.OnCancelFormat(); };
        dlg.show();
        dlg.OnStart();
        QTRY_COMPARE(messages, QStringList{"FORMATCANCEL"});
        QVERIFY(dlg.FailureDetail().isEmpty());
        QVERIFY(dlg.m_start->isEnabled());
        QVERIFY(dlg.m_close->isEnabled());
        QVERIFY(!dlg.m_cancel->isEnabled());
        QCOMPARE(dlg.m_progress->value(), 0);
        QVERIFY(dlg.m_percent->text().isEmpty());
        QCOMPARE(dlg.Report().end, sdcard::FormatEnd::Closed);

        // Not mounted again after the cancel: the box says why, and that nothing was deleted.
        system.mountAt.clear();
        system.mountError = "No such device";
        dlg.OnStart();
        QTRY_COMPARE(messages, (QStringList{"FORMATCANCEL", "FORMATCANCEL"}));
        QCOMPARE(dlg.FailureDetail(), QString("FORMATSTEPMOUNT: No such device\nFORMATNOTHINGDELETED"));

        system.atUnmount = nullptr;
        system.mountAt = "/media/user/VUDAR";
        system.fail = true;
        dlg.m_quick->setChecked(true);  // a job that fails before any erasing
        dlg.OnStart();
        system.Allow(3);
        QTRY_COMPARE(messages, (QStringList{"FORMATCANCEL", "FORMATCANCEL", "FORMATFAIL"}));
        QVERIFY(dlg.isVisible());
        QCOMPARE(dlg.Report().end, sdcard::FormatEnd::FailedAfterStart);
        dlg.reject();
        QVERIFY(!dlg.isVisible());
    }

    // The card holds a configuration; Cancel comes while the full format's erasing runs. The
    // card still gets an empty file system for the recorder, the dialog ends without a box of
    // its own, and the flow says in one box that the card was erased and where its
    // configuration is kept.
    void CancelAfterTheErasingBeganLeavesAnEmptyCardAndSaysSo()
    {
        const QString mkfs = sdcard::SystemProgram("mkfs.fat");
        const QString fsck = sdcard::SystemProgram("fsck.fat");
        if (!QFileInfo(mkfs).isAbsolute() || !QFileInfo(fsck).isAbsolute())
            QSKIP("dosfstools missing");
        QTemporaryDir tmp;
        const QString card = tmp.filePath("media/CARD");
        const QString image = tmp.filePath("card.img");
        FakeVolumes volumes;
        QVERIFY(MakeCardWithImage(card, image, volumes));
        ImageJobSystem system;
        system.image = image;
        system.mountAt = card;
        DialogHost host;
        host.system = &system;
        host.image = image;
        host.quick = false;
        host.whileFormatting = [&](CDlgFormatSD& dlg) {
            system.Allow(1);
            QTRY_COMPARE(dlg.m_percent->text(), QString("40"));
            QTest::mouseClick(dlg.m_cancel, Qt::LeftButton);
            system.Allow(1);
        };
        sdcard::CCardInitFlow flow({CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("backups"), {}, {}},
                                   volumes, host);
        QCOMPARE(flow.Run(card), sdcard::CardInitResult::FormatFailed);
        QVERIFY(host.dialogMessages.isEmpty());
        QVERIFY(!flow.BackupFolder().isEmpty());
        QCOMPARE(host.messages, QStringList{"INITSDCANCELERASED: " + QDir::toNativeSeparators(flow.BackupFolder())});
        QFile kept(flow.BackupFolder() + "/setting.ini");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("[DEVICE]\r\nPOWERTYPE=1\r\n"));
        const platform::ProcessResult checked = platform::RunProcessAndWait(fsck, {"-n", image});
        QCOMPARE(checked.exitCode, 0);
        const QByteArray boot = BootSector(image);
        QCOMPARE(boot.mid(71, 5), QByteArray("VUDAR"));
        QCOMPARE(boot.mid(82, 5), QByteArray("FAT32"));
    }

    // mkfs.fat is missing, or the card is locked: the dialog's box says so, and that nothing
    // was deleted; the card was never unmounted nor written, and the card flow drops its
    // backups as after a plain Close.
    void RefusedFormatSaysWhyAndThatNothingWasDeleted_data()
    {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("haveMkfs");
        QTest::addColumn<QString>("protectedWhy");
        QTest::addColumn<QString>("box");
        const QString noMkfs = "FORMATFAIL: FORMATNEEDSMKFS\nFORMATNOTHINGDELETED";
        QTest::newRow("full format, no mkfs.fat") << false << false << QString() << noMkfs;
        QTest::newRow("quick format, no mkfs.fat") << true << false << QString() << noMkfs;
        QTest::newRow("write-protected") << false << true << QString("/dev/sdz1 is marked read-only")
                                         << QString("FORMATFAIL: FORMATWRITEPROTECTED\n/dev/sdz1 is marked read-only");
    }
    void RefusedFormatSaysWhyAndThatNothingWasDeleted()
    {
        QFETCH(bool, quick);
        QFETCH(bool, haveMkfs);
        QFETCH(QString, protectedWhy);
        QFETCH(QString, box);
        QTemporaryDir tmp;
        const QString card = tmp.filePath("media/CARD");
        const QString image = tmp.filePath("card.img");
        FakeVolumes volumes;
        QVERIFY(MakeCardWithImage(card, image, volumes, 1 << 20));
        const QByteArray before = ReadFile(image);
        ImageSystem system;
        system.haveMkfs = haveMkfs;
        system.protectedWhy = protectedWhy;
        DialogHost host;
        host.system = &system;
        host.image = image;
        host.quick = quick;
        host.whileFormatting = [](CDlgFormatSD& dlg) {
            QTRY_VERIFY(!dlg.IsFormatting());
            QVERIFY(dlg.m_start->isEnabled());
            dlg.reject();
        };
        sdcard::CCardInitFlow flow({CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("backups"), {}, {}},
                                   volumes, host);
        QCOMPARE(flow.Run(card), sdcard::CardInitResult::NotFormatted);
        QCOMPARE(host.dialogMessages, QStringList{box});
        QVERIFY(host.messages.isEmpty());
        QCOMPARE(system.unmounts.load(), 0);
        QCOMPARE(ReadFile(image), before);
        QVERIFY(flow.BackupFolder().isEmpty());
        QCOMPARE(ReadFile(card + "/config/setting.ini"), QByteArray("[DEVICE]\r\nPOWERTYPE=1\r\n"));
    }

    // mkfs.fat failed after the card had lost its file system: after the full format's erasing,
    // or in a quick format after mkfs.fat had written the card's first sector (a stand-in script
    // does that, then fails). No "could not be formatted" box, as if nothing had happened, but
    // one from the flow saying that the card must be prepared again, and naming the folder only
    // where it keeps a file.
    void FailureThatCostTheCardItsFileSystemSaysItMustBePreparedAgain_data()
    {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<bool>("withConfig");
        QTest::addColumn<QString>("key");
        QTest::newRow("erased, card with a configuration") << false << true << "INITSDERASEDUNUSABLE";
        QTest::newRow("erased, card without configuration") << false << false << "INITSDERASEDUNUSABLENOCONFIG";
        QTest::newRow("start written, card with a configuration") << true << true << "INITSDSTARTWRITTEN";
        QTest::newRow("start written, card without configuration") << true << false << "INITSDSTARTWRITTENNOCONFIG";
    }
    void FailureThatCostTheCardItsFileSystemSaysItMustBePreparedAgain()
    {
        QFETCH(bool, quick);
        QFETCH(bool, withConfig);
        QFETCH(QString, key);
        QTemporaryDir tmp;
        const QString card = tmp.filePath("media/CARD");
        const QString image = tmp.filePath("card.img");
        FakeVolumes volumes;
        QVERIFY(MakeCardWithImage(card, image, volumes, 1 << 20, withConfig));
        ImageSystem system;
        QString failure = "mkfs.fat ended with code 1.";
        if (quick) {
            const QString standIn = tmp.filePath("bin/mkfs.fat");
            QDir().mkpath(tmp.filePath("bin"));
            QFile script(standIn);
            QVERIFY(script.open(QIODevice::WriteOnly));
            script.write("#!/bin/sh\n"
                         "for device; do :; done\n"
                         "head -c 512 /dev/zero | dd of=\"$device\" bs=512 count=1 conv=notrunc 2>/dev/null\n"
                         "echo 'mkfs.fat: failed whilst writing FAT' >&2\n"
                         "exit 1\n");
            script.close();
            QVERIFY(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            system.mkfsStandIn = standIn;
            failure = standIn + " ended with code 1: mkfs.fat: failed whilst writing FAT";
        } else {
            system.mkfsExit = 1;
        }
        DialogHost host;
        host.system = &system;
        host.image = image;
        host.quick = quick;
        sdcard::CCardInitFlow flow({CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("backups"), {}, {}},
                                   volumes, host);
        QCOMPARE(flow.Run(card), sdcard::CardInitResult::FormatFailed);
        QVERIFY(host.dialogMessages.isEmpty());
        const QString detail = "FORMATSTEPMAKEFS: " + failure + "\nFORMATSTEPMOUNT: No such device";
        if (withConfig) {
            QVERIFY(!flow.BackupFolder().isEmpty());
            QCOMPARE(host.messages, QStringList{key + ": " + detail + "\n" + QDir::toNativeSeparators(flow.BackupFolder())});
            QCOMPARE(ReadFile(flow.BackupFolder() + "/setting.ini"), QByteArray("[DEVICE]\r\nPOWERTYPE=1\r\n"));
        } else {
            QCOMPARE(host.messages, QStringList{key + ": " + detail});
            QVERIFY(flow.BackupFolder().isEmpty());
            QVERIFY(QDir(tmp.filePath("backups")).isEmpty());
        }
        const QByteArray written = ReadFile(image);
        QCOMPARE(written.left(512), QByteArray(512, '\0'));
        QCOMPARE(written.mid(512, 4096 - 512), quick ? QByteArray(4096 - 512, 'x') : QByteArray(4096 - 512, '\0'));
    }

    // Which ends of a format close the dialog for the card flow to tell, and which leave it open
    // with its own box.
    void FormatThatCostTheCardItsFilesEndsTheDialog()
    {
        using sdcard::FormatEnd;
        using sdcard::FormatState;
        const struct {
            const char* name;
            FormatState state;
            bool began, erased, emptied, formatted, startWritten;
            std::optional<FormatEnd> end;
            sdcard::FormatStep step = sdcard::FormatStep::None;
        } cases[] = {
            {"refused", FormatState::Failed, false, false, false, false, false, std::nullopt},
            {"udisks2's quick job failed", FormatState::Failed, true, false, false, false, false, std::nullopt},
            {"mkfs.fat failed after writing the start", FormatState::Failed, true, false, false, false, true,
             FormatEnd::FailedStartWritten},
            {"erased, then no file system", FormatState::Failed, true, true, false, false, false, FormatEnd::FailedErased},
            {"erasing failed part way", FormatState::Failed, true, true, false, false, false, FormatEnd::FailedErasing,
             sdcard::FormatStep::Erase},
            {"erased and formatted, not mounted again", FormatState::Failed, true, true, false, true, false,
             FormatEnd::FormattedNotMounted},
            {"big card cancelled before a deletion", FormatState::Cancelled, false, false, false, false, false,
             std::nullopt},
            {"big card cancelled once a file was gone", FormatState::Cancelled, true, true, true, true, false,
             FormatEnd::CancelledEmptied},
            {"big card failed once a file was gone", FormatState::Failed, true, false, true, false, false,
             FormatEnd::FailedPartlyEmptied},
        };
        for (const auto& c : cases) {
            sdcard::FormatOutcome out;
            out.state = c.state;
            out.began = c.began;
            out.erased = c.erased;
            out.emptied = c.emptied;
            out.formatted = c.formatted;
            out.startWritten = c.startWritten;
            out.step = c.step;
            QVERIFY2(CDlgFormatSD::EndedBy(out) == c.end, c.name);
        }
    }

    void QuickFormatOffersNoCancel()
    {
        SteppedSystem system;
        CDlgFormatSD dlg(Card(CardFlowVariant::Configurator), system);
        dlg.m_quick->setChecked(true);
        dlg.OnStart();
        QVERIFY(!dlg.m_cancel->isEnabled());
        system.Allow(3);
        QTRY_VERIFY(!dlg.IsFormatting());
    }

    void PleaseWaitCyclesNoneToFourDots()
    {
        CDlgMessage wait;
        wait.show();
        QStringList seen;
        for (int i = 0; i < 6; ++i) {
            wait.OnTimer();
            seen << wait.Text().section("Please wait", 1);
        }
        QCOMPARE(seen, (QStringList{"", ".", "..", "...", "....", ""}));
        // The dots come from a one-second timer that runs while the box shows, and a box shown
        // again starts from none.
        auto* timer = wait.findChild<QTimer*>();
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        wait.close();
        QVERIFY(!timer->isActive());
        wait.show();
        wait.OnTimer();
        QCOMPARE(wait.Text().section("Please wait", 1), QString());
    }

    void BigCardClosesThePleaseWaitBoxEvenWhenItEndsFirst()
    {
        // The emptying of an empty card ends at once, likely before the wait box shows.
        QTemporaryDir tmp;
        SteppedSystem system;
        CDlgFormatSD::Setup s = Card(CardFlowVariant::Configurator, 0, 64);
        s.target.mountPoint = tmp.path();
        system.mountAt = tmp.path();
        CDlgFormatSD dlg(s, system);
        dlg.show();
        dlg.OnStart();
        QTRY_VERIFY(!dlg.isVisible());
        QCOMPARE(dlg.Report().end, sdcard::FormatEnd::Done);
        QVERIFY(!dlg.WaitDialog()->isVisible());
    }

    void BigCardWhoseLabelIsRefusedSaysNothingWasDeleted()
    {
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(tmp.filePath("config")));
        SteppedSystem system;
        system.mountAt = tmp.path();
        system.labelResult = {false, "Filesystem is mounted"};
        CDlgFormatSD::Setup s = Card(CardFlowVariant::Configurator, 0, 60);
        s.target.mountPoint = tmp.path();
        CDlgFormatSD dlg(s, system);
        QStringList messages;
        dlg.showMessage = [&](const QString& key) { messages << key; };
        dlg.show();
        dlg.OnStart();
        QTRY_COMPARE(messages, QStringList{"FORMATFAIL"});
        // The language file is absent here: each text is its key.
        QCOMPARE(dlg.FailureDetail(), QString("FORMATSTEPLABEL: Filesystem is mounted\nFORMATNOTHINGDELETED"));
        QVERIFY(dlg.m_start->isEnabled());
        QVERIFY(QFileInfo(tmp.filePath("config")).isDir());
        dlg.reject();
        // Nothing began: the card flow drops its backups as after a plain Close.
        QCOMPARE(dlg.Report().end, sdcard::FormatEnd::Closed);
    }

    void BigCardWhoseLabelAndRemountFailGivesEachReasonItsLine()
    {
        QTemporaryDir tmp;
        SteppedSystem system;
        system.mountAt.clear();
        system.mountError = "No such device";
        system.labelResult = {false, "fatlabel: cannot write the label."};
        CDlgFormatSD::Setup s = Card(CardFlowVariant::Configurator, 0, 60);
        s.target.mountPoint = tmp.path();
        CDlgFormatSD dlg(s, system);
        QStringList messages;
        dlg.showMessage = [&](const QString& key) { messages << key; };
        dlg.show();
        dlg.OnStart();
        QTRY_COMPARE(messages, QStringList{"FORMATFAIL"});
        QCOMPARE(dlg.FailureDetail(), QString("FORMATSTEPLABEL: fatlabel: cannot write the label.\n"
                                              "FORMATSTEPMOUNT: No such device\nFORMATNOTHINGDELETED"));
    }

    // The card's folders, configuration and programs are put on it on a job of its own: while
    // that job is held, the window thread goes on and shows the step's box; let go, the card is
    // prepared.
    void TheStepsAfterTheFormatLeaveTheWindowThreadTurning()
    {
        QTemporaryDir tmp;
        const QString card = tmp.filePath("media/CARD");
        const QString image = tmp.filePath("card.img");
        FakeVolumes volumes;
        QVERIFY(MakeCardWithImage(card, image, volumes, 1 << 20));
        SteppedSystem system;
        system.mountAt = card;
        system.Allow(3);
        // As the configuration tool waits for a job.
        struct WindowHost : DialogHost {
            bool WaitForWalk(sdcard::CCardWalk& walk) override { return CDlgFormatSD::WaitForWalk(nullptr, walk); }
        } host;
        host.system = &system;
        host.image = image;
        // Held at the first step after the format, not in the walks before it.
        std::atomic<bool> formatted{false};
        HeldWalk held(0);
        const std::function<void(qint64)> hold = held.Hook();
        std::atomic<bool> reached{false};
        sdcard::CardInitSetup setup{CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("backups"), {}, {}};
        setup.holdWalk = [&](qint64 entries) {
            if (!formatted || entries != 0 || reached.exchange(true))
                return;
            hold(entries);
        };
        host.whileFormatting = [&](CDlgFormatSD& dlg) {
            QTRY_VERIFY(!dlg.isVisible());
            formatted = true;
        };
        int turnsWhileHeld = 0;
        bool boxShown = false;
        QTimer turns;
        connect(&turns, &QTimer::timeout, this, [&] {
            if (!reached)
                return;
            boxShown = boxShown || qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            // A few turns of the window thread with the job still held, its box up: then let go.
            if (++turnsWhileHeld >= 5 && boxShown)
                held.Open();
        });
        turns.start(50);
        sdcard::CCardInitFlow flow(setup, volumes, host);
        QCOMPARE(flow.Run(card), sdcard::CardInitResult::Completed);
        turns.stop();
        QVERIFY(reached);
        QVERIFY(boxShown);
        QVERIFY(turnsWhileHeld >= 5);
        QCOMPARE(host.messages, QStringList{"INITSDCARDOK: "});
        QVERIFY(QFileInfo(card + "/media/normal").isDir());
    }

    void FormattedCardNotMountedAgainIsToldAsFormattedWithItsKeptConfiguration()
    {
        const QString mkfs = QStandardPaths::findExecutable("mkfs.fat", {"/usr/sbin", "/sbin"});
        if (mkfs.isEmpty())
            QSKIP("dosfstools missing");
        QTemporaryDir tmp;
        const QString card = tmp.filePath("media/CARD");
        const QString image = tmp.filePath("card.img");
        FakeVolumes volumes;
        QVERIFY(MakeCardWithImage(card, image, volumes));
        ImageSystem system;
        DialogHost host;
        host.system = &system;
        host.image = image;
        sdcard::CCardInitFlow flow({CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("backups"), {}, {}},
                                   volumes, host);
        QCOMPARE(flow.Run(card), sdcard::CardInitResult::FormatFailed);
        // No "could not be formatted" from the dialog: one message, from the flow, says it all.
        QVERIFY(host.dialogMessages.isEmpty());
        QVERIFY(!flow.BackupFolder().isEmpty());
        QCOMPARE(host.messages, QStringList{"INITSDFORMATTEDNOTMOUNTED: FORMATSTEPMOUNT: No such device\n"
                                            + QDir::toNativeSeparators(flow.BackupFolder())});
        QFile kept(flow.BackupFolder() + "/setting.ini");
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("[DEVICE]\r\nPOWERTYPE=1\r\n"));
        // mkfs.fat did write the image: a FAT boot sector with the card's label.
        const QByteArray boot = BootSector(image);
        QCOMPARE(boot.mid(71, 5), QByteArray("VUDAR"));
        QCOMPARE(boot.mid(82, 5), QByteArray("FAT32"));
    }

    // The card's identity is read once more before the format's first write to it: another
    // card in the reader by then (or none) gets nothing written, is mounted again, and the box
    // says so and that nothing was deleted. The card itself is formatted, and the identity of
    // its new file system goes to the card flow.
    void FormatWritesOnlyToTheCardItWasStartedFor_data()
    {
        QTest::addColumn<bool>("quick");
        QTest::addColumn<int>("gb");
        QTest::addColumn<bool>("otherCard");
        QTest::newRow("quick format, another card") << true << 32 << true;
        QTest::newRow("full format, another card") << false << 32 << true;
        QTest::newRow("big card, another card") << true << 64 << true;
        QTest::newRow("quick format, the card") << true << 32 << false;
        QTest::newRow("big card, the card") << true << 64 << false;
    }
    void FormatWritesOnlyToTheCardItWasStartedFor()
    {
        QFETCH(bool, quick);
        QFETCH(int, gb);
        QFETCH(bool, otherCard);
        QTemporaryDir tmp;
        QVERIFY(QDir().mkpath(tmp.filePath("config")));
        FakeFormatSystem system(tmp.path());
        CDlgFormatSD::Setup s = Card(CardFlowVariant::Configurator, 0, quint64(gb));
        s.target.mountPoint = tmp.path();
        s.target.cardId = QStringLiteral("AAAA-AAAA");
        // Asked on the worker: before the first write, then once the format is done. A new
        // file system has a new identity; a big card, relabelled and emptied, keeps its own.
        s.target.readCardId = [&system, otherCard]() -> std::optional<QString> {
            if (otherCard)
                return QStringLiteral("BBBB-BBBB");
            return system.Calls().filter("Format").isEmpty() ? QStringLiteral("AAAA-AAAA") : QStringLiteral("F0F0-0001");
        };
        CDlgFormatSD dlg(s, system);
        QStringList messages;
        dlg.showMessage = [&](const QString& key) { messages << key; };
        dlg.m_quick->setChecked(quick);
        dlg.show();
        dlg.OnStart();
        if (!otherCard) {
            QTRY_VERIFY(!dlg.isVisible());
            QCOMPARE(dlg.Report().end, sdcard::FormatEnd::Done);
            QCOMPARE(dlg.Report().cardId, std::optional<QString>(gb == 64 ? QStringLiteral("AAAA-AAAA")
                                                                               : QStringLiteral("F0F0-0001")));
            return;
        }
        QTRY_COMPARE(messages, QStringList{"FORMATFAIL"});
        QCOMPARE(dlg.FailureDetail(), QString("FORMATOTHERCARD\nFORMATNOTHINGDELETED"));
        QCOMPARE(system.Calls(), (QStringList{"Unmount /dev/sdz1", "Mount /dev/sdz1"}));
        QVERIFY(QFileInfo(tmp.filePath("config")).isDir());
        QVERIFY(dlg.m_start->isEnabled());
        dlg.reject();
        QCOMPARE(dlg.Report().end, sdcard::FormatEnd::Closed);
    }

    // After the format the card flow writes only to the card with the serial the format gave
    // mkfs.fat: another card mounted in its place by then (put into the reader at that moment)
    // gets neither folders nor the kept configuration, and the box says so.
    void FlowWritesOnlyToTheCardWithTheSerialGivenToMkfsFat_data()
    {
        QTest::addColumn<bool>("otherCard");
        QTest::newRow("the formatted card") << false;
        QTest::newRow("another card mounted after the format") << true;
    }
    void FlowWritesOnlyToTheCardWithTheSerialGivenToMkfsFat()
    {
        QFETCH(bool, otherCard);
        QTemporaryDir tmp;
        const QString card = tmp.filePath("media/CARD");
        FakeVolumes volumes;
        QVERIFY(MakeCardWithImage(card, tmp.filePath("card.img"), volumes, 4096));
        const QString device = volumes.MountOf(card)->device;
        volumes.fileSystemIds[device] = "AAAA-AAAA";
        RemountSystem system;
        system.folder = card;
        system.atMount = [&] {
            if (!otherCard) {
                volumes.fileSystemIds[device] = system.serial.left(4) + "-" + system.serial.mid(4);
                return;
            }
            volumes.fileSystemIds[device] = "BBBB-BBBB";
            QDir().mkpath(card + "/config");
            QFile other(card + "/config/setting.ini");
            QVERIFY(other.open(QIODevice::WriteOnly) && other.write("card B") == 6);
        };
        DialogHost host;
        host.system = &system;
        host.image = tmp.filePath("card.img");
        sdcard::CCardInitFlow flow({CardFlowVariant::Configurator, tmp.filePath("program"), tmp.filePath("backups"), {}, {}},
                                   volumes, host);
        const sdcard::CardInitResult result = flow.Run(card);
        QVERIFY(QRegularExpression("^[0-9A-F]{8}$").match(system.serial).hasMatch());
        QVERIFY(system.serial != "AAAAAAAA");
        QVERIFY(host.dialogMessages.isEmpty());
        if (!otherCard) {
            QCOMPARE(result, sdcard::CardInitResult::Completed);
            QCOMPARE(host.messages, QStringList{"INITSDCARDOK: "});
            QVERIFY(QFileInfo(card + "/media/normal").isDir());
            QCOMPARE(ReadFile(card + "/config/setting.ini"), QByteArray("[DEVICE]\r\nPOWERTYPE=1\r\n"));
            return;
        }
        QCOMPARE(result, sdcard::CardInitResult::FormatFailed);
        QCOMPARE(host.messages, QStringList{"INITSDOTHERCARDFORMATTED: " + card + "\n"
                                            + QDir::toNativeSeparators(flow.BackupFolder())});
        QCOMPARE(QDir(card).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"config"});
        QCOMPARE(ReadFile(card + "/config/setting.ini"), QByteArray("card B"));
        QCOMPARE(ReadFile(flow.BackupFolder() + "/setting.ini"), QByteArray("[DEVICE]\r\nPOWERTYPE=1\r\n"));
    }

    // A Start the card flow refuses (another card in the reader, a configuration to keep that
    // cannot be read) leaves the dialog as it was; the flow is told whether to keep it.
    void StartRefusedByTheCardFlowDoesNothing()
    {
        QTemporaryDir tmp;
        FakeFormatSystem system(tmp.path());
        CDlgFormatSD::Setup s = Card(CardFlowVariant::Configurator);
        QList<bool> asked; // keep, at each Start
        s.atStart = [&asked](bool keep) {
            asked << keep;
            return false;
        };
        CDlgFormatSD dlg(s, system);
        dlg.show();
        QTest::mouseClick(dlg.m_start, Qt::LeftButton);
        QTest::mouseClick(dlg.m_backup, Qt::LeftButton);
        QTest::mouseClick(dlg.m_start, Qt::LeftButton);
        QCOMPARE(asked, (QList<bool>{true, false}));
        QVERIFY(!dlg.IsFormatting());
        QVERIFY(dlg.m_start->isEnabled());
        QVERIFY(dlg.isVisible());
        QVERIFY(system.Calls().isEmpty());
        dlg.reject();
        QCOMPARE(dlg.Report().end, sdcard::FormatEnd::Closed);
    }

    void OlderDialogFormatsBigCardsInsteadOfEmptyingThem()
    {
        for (const CardFlowVariant variant : {CardFlowVariant::Configurator, CardFlowVariant::Roadlens}) {
            QTemporaryDir tmp;
            FakeFormatSystem system(tmp.path());
            CDlgFormatSD::Setup s = Card(variant, 0, 64);
            s.target.mountPoint = tmp.path();
            CDlgFormatSD dlg(s, system);
            dlg.show();
            dlg.OnStart();
            QTRY_VERIFY(!dlg.isVisible());
            const bool formatted = system.Calls().filter("Format /dev/sdz1").size() == 1;
            QCOMPARE(formatted, variant == CardFlowVariant::Roadlens);
            QCOMPARE(system.Calls().filter("SetLabel").isEmpty(), variant == CardFlowVariant::Roadlens);
        }
    }
};

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FormatDialogTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FormatDialogTest.moc"
