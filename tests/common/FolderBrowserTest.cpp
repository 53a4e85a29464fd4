// The folder browser: what OK allows for paths picked in the tree and typed into the edit box,
// in both modes and with a caller's own check, and what DoModal returns.
#include "FakeVolumes.h"
#include "common/CPathDialog.h"
#include "common/CPathDialogSub.h"
#include "common/cardprep/CCardWalk.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

void WaitForCardReads()
{
    if (!QTest::qWaitFor([] { return sdcard::CCardWalk::Running() == 0; }, 30000))
        qWarning("a read of the volumes did not end");
}

struct Volumes {
    testenv::ScratchDir dir;
    FakeVolumes volumes;

    Volumes()
    {
        volumes.Add(QStringLiteral("/"));
        for (const char* name : {"fixed", "fixed/private", "card/DCIM", "reader", "sysusb"})
            QDir().mkpath(Path(name));
        QFile file(Path("fixed/notes.txt"));
        (void)file.open(QIODevice::WriteOnly);
        QFile::link(Path("card"), Path("fixed/card-link"));
        volumes.Add(Path("card")).removable = true;
        volumes.Add(Path("reader")).removable = true;
        volumes.silent.insert(Path("reader"));
        platform::MountInfo& sys = volumes.Add(Path("sysusb"));
        sys.removable = true;
        sys.systemDisk = true;
    }
    // A browser closed while it read a volume's identity leaves that read to end on its own:
    // it still asks these volumes.
    ~Volumes() { WaitForCardReads(); }

    // Under the scratch folder as the system resolves it, as the browser sees folders.
    QString Path(const char* name) const
    {
        return QFileInfo(dir.Path()).canonicalFilePath() + QLatin1Char('/') + QString::fromUtf8(name);
    }
};

bool OkEnabled(CPathDialogSub& window)
{
    return window.OkButton()->isEnabled();
}

void Pick(CPathDialogSub& window, const QString& path)
{
    const QModelIndex index = window.IndexOf(path);
    QVERIFY2(index.isValid(), qPrintable(path));
    window.Tree().setCurrentIndex(index);
}

// Runs the browser and, once it shows, lets `act` work on its window.
int RunModal(CPathDialog& dialog, const std::function<void(CPathDialogSub&)>& act)
{
    QTimer::singleShot(0, [&] {
        auto* window = qobject_cast<CPathDialogSub*>(QApplication::activeModalWidget());
        if (!window)
            return;
        act(*window);
        if (window->isVisible())  // whatever `act` left open
            window->reject();
    });
    return dialog.DoModal();
}

// A card whose identity takes as long as the test holds it, and tells on which thread it is read.
// The hold is shared with every read, which may end after these volumes.
class SlowIdentityVolumes : public FakeVolumes {
public:
    FileSystemIdReader FileSystemIdRead() const override
    {
        return [gate = m_gate, read = FakeVolumes::FileSystemIdRead()](const QString& device) {
            std::unique_lock<std::mutex> lock(gate->mutex);
            gate->onWindowThread = gate->onWindowThread || QThread::currentThread() == qApp->thread();
            ++gate->reads;
            gate->changed.notify_all();
            gate->changed.wait(lock, [&] { return gate->open; });
            return read(device);
        };
    }
    void Open() const
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        m_gate->open = true;
        m_gate->changed.notify_all();
    }
    bool WaitForRead() const
    {
        std::unique_lock<std::mutex> lock(m_gate->mutex);
        return m_gate->changed.wait_for(lock, std::chrono::seconds(30), [this] { return m_gate->reads > 0; });
    }
    bool ReadOnWindowThread() const
    {
        std::lock_guard<std::mutex> lock(m_gate->mutex);
        return m_gate->onWindowThread;
    }

private:
    struct Gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool onWindowThread = false;
        int reads = 0;
        bool open = false;
    };
    const std::shared_ptr<Gate> m_gate = std::make_shared<Gate>();
};

} // namespace

class FolderBrowserTest : public QObject {
    Q_OBJECT
private slots:
    void FolderModePicksAndTypedPaths()
    {
        Volumes v;
        CPathDialog dialog(QStringLiteral("Choose a folder"), 0, nullptr, v.volumes);
        CPathDialogSub window(dialog);
        QVERIFY(!OkEnabled(window));

        Pick(window, v.Path("fixed"));
        QCOMPARE(window.Edit().text(), v.Path("fixed"));
        QVERIFY(OkEnabled(window));
        Pick(window, v.Path("fixed/notes.txt"));  // files show in the tree but cannot be chosen
        QCOMPARE(window.Edit().text(), QString());
        QVERIFY(!OkEnabled(window));
        Pick(window, v.Path("card/DCIM"));
        QVERIFY(OkEnabled(window));
        Pick(window, v.Path("reader"));  // a reader without a card
        QCOMPARE(window.Edit().text(), QString());
        QVERIFY(!OkEnabled(window));

        const struct {
            const char* what;
            QString typed;
            bool ok;
        } typed[] = {
            {"existing folder", v.Path("fixed/private"), true},
            {"missing folder", v.Path("fixed/nothing"), false},
            {"a file", v.Path("fixed/notes.txt"), false},
            {"relative", QStringLiteral("fixed"), false},
            {"empty", QString(), false},
            {"reader without a card", v.Path("reader"), false},
        };
        for (const auto& c : typed) {
            window.Edit().setText(c.typed);
            QVERIFY2(OkEnabled(window) == c.ok, c.what);
        }
    }

    void CallersCheckAppliesToTypedAndPickedPaths()
    {
        Volumes v;
        CPathDialog dialog(QStringLiteral("Save to"), 0, nullptr, v.volumes);
        dialog.SetSelectionCheck([](const QString& path) { return path.contains(QLatin1String("private")); });
        CPathDialogSub window(dialog);
        Pick(window, v.Path("fixed/private"));
        QVERIFY(!OkEnabled(window));
        window.Edit().setText(v.Path("fixed/private"));
        QVERIFY(!OkEnabled(window));
        window.Edit().setText(v.Path("fixed"));
        QVERIFY(OkEnabled(window));
        QVERIFY(!dialog.Accepts(v.Path("fixed/private")));
    }

    void OpensOnTheInitialFolder()
    {
        Volumes v;
        const struct {
            const char* initial;
            const char* shown; // in the edit box; OK enabled when not empty
        } cases[] = {{"fixed/private", "fixed/private"}, {"reader", ""}, {"fixed/gone", ""}, {"", ""}};
        for (const auto& c : cases) {
            CPathDialog dialog(QStringLiteral("Save to"), 0, nullptr, v.volumes);
            dialog.SetInitialPath(*c.initial ? v.Path(c.initial) : QString());
            CPathDialogSub window(dialog);
            QCOMPARE(window.Edit().text(), *c.shown ? v.Path(c.shown) : QString());
            QCOMPARE(OkEnabled(window), *c.shown != 0);
        }
    }

    void RemovableModeTakesOnlyACard()
    {
        Volumes v;
        CPathDialog dialog(QStringLiteral("Choose the card"), 1, nullptr, v.volumes);
        CPathDialogSub window(dialog);
        Pick(window, v.Path("fixed"));
        QVERIFY(!OkEnabled(window));
        QCOMPARE(window.Edit().text(), QString());
        Pick(window, v.Path("card"));
        QCOMPARE(window.Edit().text(), v.Path("card"));
        QVERIFY(OkEnabled(window));
        for (const char* refused : {"fixed", "sysusb", "reader"}) {
            window.Edit().setText(v.Path(refused));
            QVERIFY2(!OkEnabled(window), refused);
        }
        // A caller's check that takes everything cannot open the fixed disk or the system disk.
        dialog.SetSelectionCheck([](const QString&) { return false; });
        for (const char* refused : {"fixed", "sysusb"})
            QVERIFY2(!dialog.Accepts(v.Path(refused)), refused);
        QVERIFY(dialog.Accepts(v.Path("card/DCIM")));
    }

    void DoModalAnswers()
    {
        Volumes v;
        CPathDialog dialog(QStringLiteral("Choose the card"), 1, nullptr, v.volumes);
        // A link to the card typed in: OK gives the card itself.
        QCOMPARE(RunModal(dialog,
                          [&](CPathDialogSub& window) {
                              window.Edit().setText(v.Path("fixed/card-link"));
                              QTest::mouseClick(window.OkButton(), Qt::LeftButton);
                          }),
                 1);
        QCOMPARE(dialog.GetPathName(), v.Path("card"));

        // Input that reaches the browser after OK, before its loop has ended (a click meant for
        // the window below, queued with the OK on a busy machine, which moves the tree's pick),
        // changes nothing: the caller gets what OK confirmed.
        QCOMPARE(RunModal(dialog,
                          [&](CPathDialogSub& window) {
                              window.Edit().setText(v.Path("card"));
                              window.OkButton()->click();
                              Pick(window, v.Path("card/DCIM"));
                              Pick(window, v.Path("fixed"));
                              window.Edit().setText(QString());
                              window.OkButton()->click();
                          }),
                 1);
        QCOMPARE(dialog.GetPathName(), v.Path("card"));

        QCOMPARE(RunModal(dialog, [](CPathDialogSub& window) { window.reject(); }), -1);

        // The card taken out while the browser shows it: OK refuses, the browser stays.
        QCOMPARE(RunModal(dialog,
                          [&](CPathDialogSub& window) {
                              window.Edit().setText(v.Path("card"));
                              QVERIFY(OkEnabled(window));
                              v.volumes.silent.insert(v.Path("card"));
                              window.OkButton()->click();
                              QVERIFY(window.isVisible());
                              QVERIFY(!OkEnabled(window));
                              window.reject();
                          }),
                 -1);
    }

    // The card's identity is read off the window thread while the path is typed: OK waits for it,
    // and then confirms the card with it.
    void TheCardsIdentityIsReadOffTheWindowThread()
    {
        Volumes v;
        SlowIdentityVolumes volumes;
        volumes.mounts = v.volumes.mounts;
        volumes.fileSystemIds[volumes.MountOf(v.Path("card"))->device] = QStringLiteral("1234-ABCD");
        // Every read of the volumes ends before they go, a check failed or not.
        const auto readsEnd = qScopeGuard([&] {
            volumes.Open();
            WaitForCardReads();
        });
        CPathDialog dialog(QStringLiteral("Choose the card"), 1, nullptr, volumes);
        bool heldAtOk = false;
        QCOMPARE(RunModal(dialog,
                          [&](CPathDialogSub& window) {
                              window.Edit().setText(v.Path("card"));
                              QVERIFY(OkEnabled(window));
                              QVERIFY(volumes.WaitForRead());
                              window.OkButton()->click();
                              heldAtOk = window.isVisible();
                              volumes.Open();
                              QTRY_VERIFY(!window.isVisible());
                          }),
                 1);
        QVERIFY(heldAtOk);
        QVERIFY(!volumes.ReadOnWindowThread());
        QCOMPARE(dialog.GetPathName(), v.Path("card"));
        QVERIFY(dialog.PickedVolume());
        QCOMPARE(dialog.PickedVolume()->fileSystemId, std::optional<QString>(QStringLiteral("1234-ABCD")));
    }

    // A browser closed while the card's identity is held in its read, and the volumes it was given
    // gone with it: the read ends later on what it holds itself.
    void AnIdentityReadOutlivesTheBrowserAndItsVolumes()
    {
        Volumes v;
        auto volumes = std::make_unique<SlowIdentityVolumes>();
        volumes->mounts = v.volumes.mounts;
        volumes->fileSystemIds[volumes->MountOf(v.Path("card"))->device] = QStringLiteral("1234-ABCD");
        const int before = sdcard::CCardWalk::Running();
        {
            CPathDialog dialog(QStringLiteral("Choose the card"), 1, nullptr, *volumes);
            QCOMPARE(RunModal(dialog,
                              [&](CPathDialogSub& window) {
                                  window.Edit().setText(v.Path("card"));
                                  QVERIFY(volumes->WaitForRead());
                                  QVERIFY(window.ReadingIdentity());
                                  window.reject();
                              }),
                     -1);
            QVERIFY(!dialog.PickedVolume() || !dialog.PickedVolume()->fileSystemId);
        }
        QCOMPARE(sdcard::CCardWalk::Running(), before + 1);
        SlowIdentityVolumes gate = *volumes; // the hold stays with the read
        volumes.reset();
        gate.Open();
        QTRY_COMPARE_WITH_TIMEOUT(sdcard::CCardWalk::Running(), before, 30000);
    }
};

int RunFolderBrowserTests(int argc, char** argv)
{
    FolderBrowserTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "FolderBrowserTest.moc"
