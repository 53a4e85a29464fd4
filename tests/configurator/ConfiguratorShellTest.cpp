// The configuration tool's shell: start-up files, the main dialog's open and save flow driven
// through its buttons, the target chooser, eject, tabs, program settings, welcome and About.
//
// Folders of a test (one scratch folder):
//   program/            the program folder (App.ini of the edition, language files)
//   data/               the user's application-data location
//   data/<company>/<product>/   the per-user folder: App.ini, config/setting.ini (defaults)
//   cardN/, fixed/      volumes of the fake volume information
#include "common/CDlgPassword.h"
#include "common/CPathDialogSub.h"
#include "common/core/Language.h"
#include "configurator/pages/CDlgSetHWDma.h"
#include "configurator/pages/CDlgMotionSetting.h"
#include "configurator/pages/CDlgSetHWEvt.h"
#include "configurator/pages/CDlgSetHWKur.h"
#include "configurator/pages/CDlgSetHWNet.h"
#include "configurator/pages/CDlgSetHWUsr.h"
#include "configurator/shell/CAboutDlg.h"
#include "configurator/shell/CConfiguratorApp.h"
#include "configurator/shell/CConfiguratorDlg.h"
#include "configurator/shell/CDlgSelectMedia.h"
#include "configurator/shell/CDlgSetting.h"
#include "configurator/shell/CDlgWelcome.h"
#include "configurator/shell/CWndWelcomePane.h"
#include "configurator/shell/RecorderCards.h"
#include "common/card/config/CSystemTimeZoneSource.h"
#include "platform/CMountWatcher.h"
#include "platform/PrivateProfile.h"
#include "tests/common/cardprep/FakeFormatSystem.h"
#include "tests/common/FakeVolumes.h"
#include "support/WhenModal.h"
#include "support/WithoutReadOverride.h"
#include "common/CDlgFormatSD.h"

#include "PageProbe.h"

#include <QClipboard>
#include <QComboBox>
#include <QFileDialog>
#include <QListView>
#include <QMessageBox>
#include <thread>
#include <atomic>
#include <QProgressDialog>
#include <QSemaphore>
#include <QTest>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScopeGuard>
#include <QStackedWidget>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>
// After the test framework: its make-or-skip macro is that framework's.
#include "support/FailingCard.h"
#include "support/FolderState.h"
#include <cerrno>
#include <cstring>
#include <functional>
#include <sys/stat.h>

namespace {

void WriteFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

QByteArray ReadFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void SaveArtifact(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("RL_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    QCoreApplication::processEvents();
    w.grab().save(QDir(folder).filePath(name));
}

template <class T>
T* At(QWidget& page, const QRect& rect)
{
    for (QWidget* w : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (pageprobe::PlaceOf(w) == rect)
            if (auto* t = qobject_cast<T*>(w))
                return t;
    return nullptr;
}

// The main dialog with its prompts answered by the test.
class TestDlg : public CConfiguratorDlg {
public:
    using CConfiguratorDlg::CConfiguratorDlg;

    QStringList texts;                              // message boxes shown
    QStringList questions;                          // questions asked
    QList<QMessageBox::StandardButton> answers;     // in turn; none left: No
    std::function<int(QDialog&)> modal;             // drives each modal dialog; none: cancelled
    QString openFile;                               // the file dialog's answer
    QStringList started;                            // program|args of each start
    bool startWorks = true;
    QString cardFolder;                             // the folder browser's answer
    std::function<void()> whileAsking;              // runs while a question is open

    void ShowText(const QString& text) override { texts << text; }
    QList<QMessageBox::StandardButton> defaults;    // the default button of each question
    QMessageBox::StandardButton Ask(const QString& caption, const QString& text, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton defaultButton) override
    {
        questions << caption + QLatin1Char('|') + text;
        defaults << defaultButton;
        if (whileAsking)
            whileAsking();
        return answers.isEmpty() ? QMessageBox::No : answers.takeFirst();
    }
    int RunModal(QDialog& dialog) override { return modal ? modal(dialog) : int(QDialog::Rejected); }
    QString AskOpenFile() override { return openFile; }
    QString AskCardFolder(const QString&) override { return cardFolder; }
    bool StartDetached(const QString& program, const QStringList& args, QString* error) override
    {
        started << program + QLatin1Char('|') + args.join(QLatin1Char(','));
        if (!startWorks && error)
            *error = QStringLiteral("cannot start");
        return startWorks;
    }
};

// Shows a dialog as a modal run would, lets `act` work on it, and gives its result.
// Waits for the chooser's read of the cards to end: its buttons are filled then.
bool Listed(CDlgSelectMedia& chooser)
{
    return QTest::qWaitFor([&chooser] { return !chooser.Listing(); });
}

int Drive(QDialog& dialog, const std::function<void(QDialog&)>& act)
{
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    if (auto* chooser = qobject_cast<CDlgSelectMedia*>(&dialog))
        Listed(*chooser);
    act(dialog);
    const int result = dialog.result();
    dialog.hide();
    return result;
}

} // namespace

class ConfiguratorShellTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeVolumes m_volumes;
    CSystemTimeZoneSource m_zones{QTimeZone("Europe/Berlin"), 2024};

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Program() const { return Path(QStringLiteral("program")); }
    QString Data() const { return Path(QStringLiteral("data")); }
    static QString Setting(const QString& root) { return QDir(root).filePath(QStringLiteral("config/setting.ini")); }

    void WriteProgramAppIni(int vendor, int language = 0)
    {
        WriteFile(QDir(Program()).filePath(QStringLiteral("App.ini")),
                  QStringLiteral("[GUI]\r\nVender=%1\r\nLanguage=%2\r\n").arg(vendor).arg(language).toUtf8());
    }

    // A card in the fake volumes at cardN/.
    QString AddCard(const QString& name, const QString& label = QStringLiteral("VUDAR"))
    {
        const QString root = Path(name);
        QDir().mkpath(root);
        m_volumes.AddCard(root, label);
        return root;
    }

    // Chooses media button `index` in the chooser, enters `password` into a password prompt.
    static std::function<int(QDialog&)> Choose(int index, const QString& password = QString())
    {
        return [index, password](QDialog& d) {
            return Drive(d, [&](QDialog& dialog) {
                if (auto* chooser = qobject_cast<CDlgSelectMedia*>(&dialog))
                    chooser->MediaButton(index)->click();
                else if (auto* prompt = qobject_cast<CDlgPassword*>(&dialog)) {
                    prompt->Field()->setText(password);
                    prompt->OkButton()->click();
                }
            });
        };
    }

private slots:
    void init()
    {
        // Every test starts from an empty scratch folder.
        QDir(m_dir.path()).removeRecursively();
        QDir().mkpath(Program());
        QDir().mkpath(Data());
        m_volumes = FakeVolumes();
        SetActiveLanguageFile(QString());
    }

    void startWithoutDefaultsShowsModelDefaults()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        QVERIFY(dlg.texts.isEmpty());
        QVERIFY(dlg.questions.isEmpty());
        QCOMPARE(dlg.Tabs()->count(), 5);
        QCOMPARE(dlg.CurrentPageWidget(), dlg.Page(CConfiguratorCore::Device));
        QVERIFY(!dlg.Welcome().isVisible());
        // The pages hold what a load of no file gives.
        CConfiguratorApp other(Program(), Data());
        TestDlg fresh(other, m_volumes, m_zones);
        fresh.Core().device.LoadConfig(Path(QStringLiteral("none.ini")));
        QCOMPARE(dlg.Core().device.selfAdjust.checked, fresh.Core().device.selfAdjust.checked);
        QCOMPARE(dlg.Core().connectivity.ServiceValue(), int(CConnectivityPageModel::None));
    }

    // Without a per-user default the pages start from the one installed for the edition.
    void startReadsTheEditionsInstalledDefault()
    {
        WriteProgramAppIni(11);
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor11/setting.ini")), "[SYSTEM]\r\nPRESENT_SPEED_UNIT=1\r\n");
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor0/setting.ini")), "[SYSTEM]\r\nPRESENT_SPEED_UNIT=0\r\n");
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        QVERIFY(dlg.texts.isEmpty());
        QCOMPARE(dlg.Core().system.speedUnit.Data(), 1);
    }

    void vendorWordsAndVersionTexts_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<QString>("folder");
        QTest::addColumn<QString>("version");
        QTest::newRow("0") << 0 << "Halvorn/Setkit RQ5500D" << "FW1.4.1_PC1.0.7.0_V1.rc1";
        QTest::newRow("11") << 11 << "Varnel/Setkit MV8" << "FW1.4.2_PC1.0.7.0_V1.rc1";
        QTest::newRow("22") << 22 << "Setkit/LM4400" << "FW1.4.1_PC1.0.7.0_V1.rc1";
        QTest::newRow("7") << 7 << "Halvorn/Setkit RQ5500D" << "FW1.4.1_PC1.0.7.0_V1.rc1";
    }
    void vendorWordsAndVersionTexts()
    {
        QFETCH(int, vendor);
        QFETCH(QString, folder);
        QFETCH(QString, version);
        WriteProgramAppIni(vendor);
        CConfiguratorApp app(Program(), Data());
        QCOMPARE(app.Vendor(), vendor);
        QCOMPARE(app.UserFolder(), QDir(Data()).filePath(folder));
        // The per-user copy was made from the program's.
        QCOMPARE(ReadFile(app.UserAppIni()), ReadFile(QDir(Program()).filePath(QStringLiteral("App.ini"))));

        CAboutDlg about(app.Vendor());
        QVERIFY2(about.ConfigVersion()->text().endsWith(QStringLiteral(" : ") + version),
                 qPrintable(about.ConfigVersion()->text()));
        QVERIFY(about.FirmwareVersion()->text().endsWith(vendor == 11 ? QStringLiteral(": 1.4.2") : QStringLiteral(": 1.4.1")));
        QVERIFY(about.PcVersion()->text().endsWith(QStringLiteral(": 1.0.7.0")));

        CDlgWelcome welcome(app.Vendor(), app.ProgramFolder());
        CWndWelcomePane& pane = *welcome.Pane();
        for (int step : {0, 8}) {
            pane.SetStep(step);
            QImage image(400, 250, QImage::Format_RGB32);
            image.fill(Qt::black);
            QPainter painter(&image);
            pane.Draw(painter);
            painter.end();
            // The bar row: 39 pixels a step, none at step 0.
            int bar = 0;
            while (36 + bar < image.width() && image.pixel(36 + bar, 187) == qRgb(200, 200, 200))
                ++bar;
            QCOMPARE(bar, 39 * step);
        }
        QCOMPARE(CWndWelcomePane::StepText(0), QStringLiteral("Starting Configuration Tool..."));
        QCOMPARE(CWndWelcomePane::StepText(8), QStringLiteral("Opening Program.."));
        QCOMPARE(CWndWelcomePane::StepText(9), QString());
    }

    void userAppIniIsKeptAndSelfAdjustMarks()
    {
        WriteProgramAppIni(11, 1);
        const QString user = QDir(Data()).filePath(QStringLiteral("Varnel/Setkit MV8"));
        const QByteArray own("[GUI]\r\nVender=22\r\nLanguage=5\r\nSelfAdj=1\r\n");
        WriteFile(QDir(user).filePath(QStringLiteral("App.ini")), own);
        {
            CConfiguratorApp app(Program(), Data());
            QCOMPARE(app.Vendor(), 11); // never from the per-user copy
            // No config folder yet: no marker, SelfAdj stays for the next start.
            QCOMPARE(ReadFile(app.UserAppIni()), own);
        }
        QDir().mkpath(QDir(user).filePath(QStringLiteral("config")));
        CConfiguratorApp app(Program(), Data());
        QVERIFY(QFileInfo::exists(QDir(user).filePath(QStringLiteral("config/selfadj.ini"))));
        QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("GUI"), QStringLiteral("SelfAdj"), 9, app.UserAppIni()), 0);
        QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("GUI"), QStringLiteral("Language"), 9, app.UserAppIni()), 5);
    }

    void languageChoosesItsFile_data()
    {
        QTest::addColumn<int>("language");
        QTest::addColumn<QString>("code");
        QTest::newRow("0") << 0 << "en";
        QTest::newRow("1") << 1 << LanguageCode(1, LangTable::Configurator);
        QTest::newRow("5") << 5 << LanguageCode(5, LangTable::Configurator);
        QTest::newRow("-1") << -1 << "en";
    }
    void languageChoosesItsFile()
    {
        QFETCH(int, language);
        QFETCH(QString, code);
        for (const QString& c : {QStringLiteral("en"), LanguageCode(1, LangTable::Configurator),
                                 LanguageCode(5, LangTable::Configurator)})
            WriteFile(QDir(Program()).filePath(QStringLiteral("roadlenslang_%1.ini").arg(c)),
                      QStringLiteral("[GUI]\r\nOK=ok-%1\r\n").arg(c).toUtf8());
        WriteProgramAppIni(0, language);
        CConfiguratorApp app(Program(), Data());
        QCOMPARE(app.LoadLanguage(), 1);
        QCOMPARE(app.LanguageIndex(), language);
        QCOMPARE(QFileInfo(app.LanguageFile()).fileName(), QStringLiteral("roadlenslang_%1.ini").arg(code));
        QCOMPARE(app.GetLangString(QStringLiteral("GUI"), QStringLiteral("OK"), QString()), QStringLiteral("ok-") + code);
    }

    void saveFlowThroughTheButtons()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));

        // A card without setting.ini: no question, config/ made, SAVECONFIGOKCARD after the file,
        // naming the card.
        dlg.modal = Choose(0);
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGOKCARD\n" + card});
        QVERIFY(dlg.questions.isEmpty());
        QVERIFY(QFileInfo::exists(Setting(card)));
        QCOMPARE(dlg.Core().EjectRoot(), card + QLatin1Char('/'));

        // Opened from that card: the overwrite question still comes.
        WriteFile(QDir(card).filePath(QStringLiteral("config/master.ini")), "");
        dlg.openFile = Setting(card);
        dlg.OpenButton()->click();
        QCOMPARE(dlg.Core().LoadedSource(), Setting(card));
        const QByteArray before = ReadFile(Setting(card));
        const QString other = AddCard(QStringLiteral("card2"));
        WriteFile(Setting(other), "[DMS4]\r\nNET_ENABLE=3\r\n");
        WriteFile(QDir(other).filePath(QStringLiteral("config/master.ini")), "");
        dlg.texts.clear();
        dlg.modal = Choose(1);
        dlg.answers = {QMessageBox::No};
        dlg.SaveButton()->click();
        QCOMPARE(dlg.questions, QStringList{"Riviruzozore|OVERWRITE"});
        // Yes takes the other card's own keys and its master marker: Enter answers No.
        QCOMPARE(dlg.defaults, QList<QMessageBox::StandardButton>{QMessageBox::No});
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGCANCEL"});
        QCOMPARE(ReadFile(Setting(other)), QByteArray("[DMS4]\r\nNET_ENABLE=3\r\n"));

        dlg.texts.clear();
        dlg.answers = {QMessageBox::Yes};
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGOKCARD\n" + other});
        QVERIFY(!QFileInfo::exists(QDir(other).filePath(QStringLiteral("config/master.ini"))));
        QVERIFY(ReadFile(Setting(other)) != QByteArray("[DMS4]\r\nNET_ENABLE=3\r\n"));
        QCOMPARE(ReadFile(Setting(card)), before);

        // A card mounted read-only: nothing written, the save target stays.
        const QString locked = AddCard(QStringLiteral("card3"));
        m_volumes.mounts.back().readOnly = true;
        dlg.texts.clear();
        dlg.modal = Choose(2);
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"READONLYMOUNTMEDIA"});
        QVERIFY(!QFileInfo::exists(Setting(locked)));
        QCOMPARE(dlg.Core().SaveTarget(), other + QLatin1Char('/'));

        // A write that cannot happen (config is a file): no SAVECONFIGOK, and the box says why.
        const QString broken = AddCard(QStringLiteral("card4"));
        WriteFile(QDir(broken).filePath(QStringLiteral("config")), "not a folder");
        dlg.texts.clear();
        dlg.modal = Choose(3);
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGFAIL\n" + QDir(broken).filePath(QStringLiteral("config")) + ": "
                                        + QString::fromLocal8Bit(std::strerror(ENOTDIR))});

        // The password gate: a cancelled prompt, then the right number.
        dlg.Core().record.password.text = QStringLiteral("1234");
        dlg.texts.clear();
        dlg.modal = [](QDialog& d) { return qobject_cast<CDlgPassword*>(&d) ? int(QDialog::Rejected) : Choose(0)(d); };
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGCANCEL"});
        dlg.texts.clear();
        dlg.modal = [](QDialog& d) { return Choose(0, QStringLiteral("1234"))(d); };
        dlg.answers = {QMessageBox::Yes};
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGOKCARD\n" + card});
    }

    // Open on a card whose vehicleid.ini this user may not read: the box names it and why, and
    // the Vehicle ID field is empty and greyed out. A setting.ini that cannot be read is not
    // opened: the box says so, and the pages keep what they showed.
    void openNamesTheFilesItCouldNotRead()
    {
        SetActiveLanguageFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roadlenslang_en.ini")));
        const auto english = qScopeGuard([] { SetActiveLanguageFile(QString()); });
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        WriteFile(Setting(card), "[DEVICE]\r\nCH0_TITLE=Front\r\n");
        const QString vehicle = QDir(card).filePath(QStringLiteral("config/vehicleid.ini"));
        WriteFile(vehicle, QByteArray("\xFF\xFEX\0Y\0", 6));
        QCOMPARE(::chmod(QFile::encodeName(vehicle).constData(), 0), 0);
        WithoutReadOverride lowered;
        if (!WithoutReadOverride::UnreadableFile(vehicle))
            QSKIP("files without permission can be read here");
        const QString denied = QString::fromLocal8Bit(std::strerror(EACCES));

        dlg.openFile = Setting(card);
        dlg.OpenButton()->click();
        QCOMPARE(dlg.texts, QStringList{GetLangString(LangKey{"Message", "CONFIGUNREAD"}) + "\n" + vehicle + ": " + denied
                                        + " (\"Vehicle ID\" left blank and greyed out)"});
        QCOMPARE(dlg.Core().device.cameraTitle.text, QStringLiteral("Front"));
        auto* field = At<QLineEdit>(*dlg.Page(CConfiguratorCore::System), QRect(195, 393, 390, 21));
        QVERIFY(field);
        QVERIFY(!field->isEnabled());
        QVERIFY(field->text().isEmpty());

        QCOMPARE(::chmod(QFile::encodeName(Setting(card)).constData(), 0), 0);
        dlg.texts.clear();
        dlg.OpenButton()->click();
        QCOMPARE(dlg.texts, QStringList{GetLangString(LangKey{"Message", "CONFIGNOTOPENED"}) + "\n" + Setting(card) + ": " + denied});
        QCOMPARE(dlg.Core().device.cameraTitle.text, QStringLiteral("Front"));
        QVERIFY(!field->isEnabled());
    }

    // Open reads the card on a thread of its own: while a slow card holds the read, the window
    // thread goes on, the box with Cancel comes, and the pages keep what they showed; the read's
    // end shows the card's configuration. Cancelled, nothing is opened, and the read left behind
    // ends on its own, its result dropped.
    void openReadsTheCardOffTheWindowThread()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        WriteFile(Setting(card), "[DEVICE]\r\nCH0_TITLE=Front\r\n");
        dlg.openFile = Setting(card);
        const QString shown = dlg.Core().device.cameraTitle.text;
        QVERIFY(shown != QStringLiteral("Front"));
        const std::thread::id window = std::this_thread::get_id();

        for (bool cancel : {true, false}) {
            // A cancelled read goes on after its turn has ended: what it touches is its own.
            struct Hold {
                QSemaphore release;
                std::atomic<bool> held{false}, offWindow{false};
            };
            const auto hold = std::make_shared<Hold>();
            QSemaphore& release = hold->release;
            std::atomic<bool>& held = hold->held;
            std::atomic<bool>& offWindow = hold->offWindow;
            dlg.holdCardRead = [hold, window] {
                hold->offWindow = std::this_thread::get_id() != window;
                hold->held = true;
                hold->release.acquire();
            };
            int turns = 0;
            QString whileHeld;
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, &dlg, [&] {
                ++turns;
                auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                if (!held || !box)
                    return;
                poll.stop();
                whileHeld = dlg.Core().device.cameraTitle.text;
                if (cancel)
                    box->findChild<QPushButton*>()->click();
                release.release();
            });
            poll.start();
            dlg.OpenButton()->click();
            QVERIFY(offWindow);
            QVERIFY(turns > 0);
            QCOMPARE(whileHeld, shown);
            QCOMPARE(dlg.Core().device.cameraTitle.text, cancel ? shown : QStringLiteral("Front"));
            QCOMPARE(dlg.Core().LoadedFile() == Setting(card), !cancel);
            QVERIFY(dlg.texts.isEmpty());
        }
    }

    // Save reads the card and writes it on a thread of its own, the questions between on the
    // window thread. Held there as a slow card holds it, the window thread goes on and a box
    // comes: a read's with Cancel, which leaves the card as it was; the write's without one,
    // Escape too leaving it to run to its end, and the save then whole.
    void saveReadsAndWritesTheCardOffTheWindowThread()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        const std::thread::id window = std::this_thread::get_id();
        struct Hold {
            QSemaphore release;
            std::atomic<int> calls{0}, heldAt{-1};
            std::atomic<bool> offWindow{true};
        };
        const struct {
            const char* name;
            int holdAt; // the job held: 0 the reads before the question, 1 the write
            bool cancel;
        } rows[] = {{"read cancelled", 0, true}, {"write held", 1, false}};
        for (const auto& row : rows) {
            QTest::qWait(0);
            const auto hold = std::make_shared<Hold>();
            dlg.holdCardRead = [hold, window, at = row.holdAt] {
                hold->offWindow = hold->offWindow && std::this_thread::get_id() != window;
                if (hold->calls++ != at)
                    return;
                hold->heldAt = at;
                hold->release.acquire();
            };
            int turns = 0;
            bool hadCancel = true, escapeKept = false;
            QTimer poll;
            poll.setInterval(10);
            connect(&poll, &QTimer::timeout, &dlg, [&] {
                ++turns;
                auto* box = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
                if (hold->heldAt < 0 || !box)
                    return;
                poll.stop();
                auto* cancel = box->findChild<QPushButton*>();
                hadCancel = cancel && cancel->isVisible();
                if (row.cancel && cancel) {
                    cancel->click();
                } else {
                    QTest::keyClick(box, Qt::Key_Escape);
                    box->close();
                    escapeKept = box->isVisible();
                }
                hold->release.release();
            });
            poll.start();
            dlg.texts.clear();
            dlg.modal = Choose(0);
            dlg.SaveButton()->click();
            QVERIFY2(hold->offWindow, row.name);
            QVERIFY2(turns > 0, row.name);
            QCOMPARE(hadCancel, row.cancel);
            QCOMPARE(escapeKept, !row.cancel);
            QCOMPARE(dlg.texts, QStringList{row.cancel ? QStringLiteral("SAVECONFIGCANCEL") : "SAVECONFIGOKCARD\n" + card});
            QCOMPARE(QFileInfo::exists(Setting(card)), !row.cancel);
        }
        dlg.holdCardRead = {};
    }

    // A card that starts failing after a sound Open, at a byte only a whole read reaches: Save's
    // comparison with what was opened is a read error, named with the system's words, never a
    // change; no question, nothing written.
    void saveOnACardFailingSinceOpenIsARefusedRead()
    {
        const QByteArray setting = "[DEVICE]\r\nCH0_TITLE=Front\r\n";
        QByteArray vehicle("\xFF\xFE", 2);
        vehicle += QByteArray(3 * FailingCard::kBlock, 'A');
        FailingCard card;
        QVERIFY(card.Put(QStringLiteral("config/setting.ini"), setting));
        card.Fail(QStringLiteral("config/vehicleid.ini"), vehicle, FailingCard::kBlock);
        QMAKE_FAILING_CARD_OR_SKIP(card, FailingCard::When::Later);
        const QString config = card.Path(QStringLiteral("config"));
        const auto state = [&config] { return testenv::FolderState(config); };
        m_volumes.AddCard(card.Root(), QStringLiteral("VUDAR"));
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.openFile = card.Path(QStringLiteral("config/setting.ini"));
        dlg.OpenButton()->click();
        QCOMPARE(dlg.texts, QStringList());
        QCOMPARE(dlg.Core().device.cameraTitle.text, QStringLiteral("Front"));
        const QStringList before = state();
        QVERIFY2(card.StartFailing(), qPrintable(card.Why()));

        dlg.Core().device.cameraTitle.text = QStringLiteral("Edited");
        dlg.answers = {QMessageBox::Yes};
        dlg.modal = Choose(0);
        dlg.SaveButton()->click();
        QVERIFY(dlg.questions.isEmpty());
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGFAIL\nCONFIGUNREADTOSAVE\n" + card.Path(QStringLiteral("config/vehicleid.ini"))
                                        + ": " + QString::fromLocal8Bit(std::strerror(EIO))});
        QCOMPARE(state(), before);
    }

    void questionBoxPressesItsDefaultOnEnter()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        QMessageBox::StandardButton shownDefault = QMessageBox::NoButton;
        testenv::WhenModal<QMessageBox>([&](QMessageBox& box) {
            shownDefault = box.standardButton(box.defaultButton());
            QTest::keyClick(&box, Qt::Key_Return);
        });
        const auto answer = dlg.CConfiguratorDlg::Ask(QStringLiteral("Riviruzozore"), QStringLiteral("OVERWRITE"),
                                                      QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
        QCOMPARE(shownDefault, QMessageBox::No);
        QCOMPARE(answer, QMessageBox::No);
    }

    // The Open dialog's filter reads "setting.ini" and takes the name in any case of its letters.
    void openDialogShowsSettingIniInAnyCase()
    {
        const QString folder = Path(QStringLiteral("open"));
        for (const char* name : {"SETTING.INI", "Setting.ini", "other.ini", "setting.ini.bak"})
            WriteFile(QDir(folder).filePath(QLatin1String(name)), "[DEVICE]\r\n");
        QFileDialog dialog;
        CConfiguratorDlg::SetUpOpenDialog(dialog);
        dialog.setDirectory(folder);
        QCOMPARE(dialog.nameFilters(), QStringList{"Setting Files (setting.ini)"});
        dialog.show();
        auto* list = dialog.findChild<QListView*>(QStringLiteral("listView"));
        QVERIFY(list);
        const auto shown = [list] {
            QStringList names;
            const QModelIndex root = list->rootIndex();
            for (int row = 0; row < list->model()->rowCount(root); ++row) {
                const QModelIndex index = list->model()->index(row, 0, root);
                if (list->model()->flags(index) & Qt::ItemIsEnabled)
                    names << index.data().toString();
            }
            names.sort();
            return names;
        };
        QTRY_COMPARE(shown(), (QStringList{"SETTING.INI", "Setting.ini"}));
        dialog.hide();
    }

    void enterSavesAndEscapeIsSwallowed()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.Tabs()->setFocus();
        QTest::keyClick(dlg.Tabs(), Qt::Key_Escape);
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.texts.isEmpty());
        QTest::keyClick(dlg.Tabs(), Qt::Key_Return);
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGCANCEL"}); // the chooser ran and chose nothing
        // Enter and Escape on a page end nothing.
        dlg.texts.clear();
        QTest::keyClick(dlg.Page(0), Qt::Key_Return);
        QVERIFY(dlg.texts.isEmpty());
        QCOMPARE(dlg.ClosingFlag(), 0);
        dlg.close();
        QCOMPARE(dlg.ClosingFlag(), 1);
        QVERIFY(!dlg.isVisible());
        dlg.openFile.clear();
        dlg.OpenButton()->click();
        QCOMPARE(dlg.ClosingFlag(), 0);
    }

    // A value refused when its field is left by a click on another tab: after the box the page
    // with the field stays shown, its tab selected, and the field keeps the focus. A line break
    // pasted into the modem password is refused the same way, saying why.
    void refusedFieldKeepsItsPageWhenATabIsClicked()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.show();
        QApplication::setActiveWindow(&dlg);
        QVERIFY(QTest::qWaitForWindowActive(&dlg));
        const auto leaveByTab = [&dlg](int tab) {
            QTest::mouseClick(dlg.Tabs(), Qt::LeftButton, {}, dlg.Tabs()->tabRect(tab).center());
            QCoreApplication::processEvents();
        };

        QWidget* device = dlg.Page(CConfiguratorCore::Device);
        auto* eCall = At<QLineEdit>(*device, QRect(170, 327, 40, 21));
        QVERIFY(eCall && eCall->isVisible());
        eCall->setFocus();
        eCall->selectAll();
        QTest::keyClicks(eCall, QStringLiteral("9999"));
        leaveByTab(1);
        QCOMPARE(dlg.texts, QStringList{"Enter a number from 0 to 4000."});
        QCOMPARE(dlg.Tabs()->currentIndex(), 0);
        QCOMPARE(dlg.CurrentPageWidget(), device);
        QVERIFY(eCall->hasFocus());
        QCOMPARE(eCall->text(), QStringLiteral("0"));
        // Left in range, the tab changes.
        leaveByTab(1);
        QCOMPARE(dlg.Tabs()->currentIndex(), 1);
        QCOMPARE(dlg.texts.size(), 1);

        dlg.Core().connectivity.OnModemEnable(true);
        dlg.RefreshPages();
        dlg.Tabs()->setCurrentIndex(4);
        QWidget* net = dlg.Page(CConfiguratorCore::Connectivity);
        auto* password = At<QLineEdit>(*net, QRect(215, 248, 250, 21));
        QVERIFY(password && password->isVisible() && password->isEnabled());
        password->setFocus();
        QApplication::clipboard()->setText(QStringLiteral("secret\n"));
        QTest::keyClick(password, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(dlg.Core().connectivity.password.text, QStringLiteral("secret\n"));
        dlg.texts.clear();
        leaveByTab(0);
        QCOMPARE(dlg.texts, QStringList{"This field cannot hold a line break."});
        QCOMPARE(dlg.Tabs()->currentIndex(), 4);
        QVERIFY(password->hasFocus());
        QCOMPARE(dlg.Core().connectivity.password.text, QString());
        QCOMPARE(password->text(), QString());
    }

    void chooserListsRecorderCards()
    {
        for (int i = 5; i >= 1; --i)
            AddCard(QStringLiteral("card%1").arg(i));
        AddCard(QStringLiteral("card0"), QStringLiteral("vudar"));
        QDir().mkpath(Path(QStringLiteral("fixed")));
        m_volumes.Add(Path(QStringLiteral("fixed")));
        m_volumes.labels[Path(QStringLiteral("fixed"))] = QStringLiteral("VUDAR");
        WriteFile(QDir(Path(QStringLiteral("card2"))).filePath(QStringLiteral("Config/MASTER.INI")), "");
        m_volumes.spaces[Path(QStringLiteral("card1"))] = {1234567890ull, 7876902912ull};
        m_volumes.spaces.remove(Path(QStringLiteral("card3")));

        CDlgSelectMedia chooser(m_volumes);
        chooser.show();
        QVERIFY(Listed(chooser));
        const QChar star(0x2605), filler(u' ');
        QCOMPARE(chooser.MediaButton(0)->text(),
                 Path(QStringLiteral("card1")) + QStringLiteral("  VUDAR (1.14GB/7.33GB) ") + filler);
        QVERIFY(chooser.MediaButton(1)->text().endsWith(star));
        QVERIFY(chooser.MediaButton(2)->text().endsWith(QStringLiteral("(--GB/--GB) ") + filler));
        QVERIFY(chooser.MediaButton(3)->text().startsWith(Path(QStringLiteral("card4")) + QStringLiteral("  ")));
        for (int i = 0; i < 4; ++i)
            QVERIFY(chooser.MediaButton(i)->isEnabled());
        chooser.MediaButton(2)->click();
        QCOMPARE(chooser.GetSelectedPath(), Path(QStringLiteral("card3/")));
    }

    // The chooser reads the cards on a thread of its own: while a slow card holds the read, the
    // window goes on, the chooser says that it reads the cards, and the folder can be chosen;
    // the read's end fills the buttons.
    void chooserReadsTheCardsOffTheWindowThread()
    {
        const QString card = AddCard(QStringLiteral("card1"));
        CDlgSelectMedia chooser(m_volumes);
        // A read left held by a failing check goes on after this test: what it touches is its own.
        struct Hold {
            QSemaphore release;
            std::atomic<bool> held{false};
        };
        const auto hold = std::make_shared<Hold>();
        QSemaphore& release = hold->release;
        std::atomic<bool>& held = hold->held;
        chooser.holdRead = [hold] {
            hold->held = true;
            hold->release.acquire();
        };
        const auto releaseAtEnd = qScopeGuard([&] { release.release(100); });
        chooser.show();
        QVERIFY(QTest::qWaitFor([&] { return held && chooser.Notice()->isVisible(); }));
        QCOMPARE(chooser.Notice()->text(), QStringLiteral("READINGCARDS"));
        QVERIFY(chooser.Listing());
        QVERIFY(!chooser.MediaButton(0)->isEnabled());
        QVERIFY(chooser.FolderButton()->isEnabled());
        chooser.holdRead = nullptr;
        release.release(100);
        QVERIFY(Listed(chooser));
        QVERIFY(chooser.MediaButton(0)->isEnabled());
        QVERIFY(chooser.MediaButton(0)->text().startsWith(card + QStringLiteral("  VUDAR")));
        QVERIFY(!chooser.Notice()->isVisible());
    }

    // A removable volume whose label cannot be read (a user who may not read the device, on a
    // desktop without udisks2) is not passed over in silence: the chooser names its folder and
    // says why it cannot tell whether it is a card. A fixed disk without a label is not named.
    void chooserNamesVolumesItCouldNotIdentify()
    {
        SetActiveLanguageFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roadlenslang_en.ini")));
        const auto english = qScopeGuard([] { SetActiveLanguageFile(QString()); });
        const QString card = AddCard(QStringLiteral("card1"));
        const QString locked = AddCard(QStringLiteral("card2"));
        m_volumes.labels.remove(locked);
        m_volumes.labelFaults[locked] = platform::LabelFault::NoAccess;
        const QString blank = AddCard(QStringLiteral("card3"));
        m_volumes.labels.remove(blank);
        m_volumes.labelFaults[blank] = platform::LabelFault::NoFileSystem;
        m_volumes.Add(Path(QStringLiteral("fixed")));

        CDlgSelectMedia chooser(m_volumes);
        chooser.show();
        QVERIFY(Listed(chooser));
        QVERIFY(chooser.MediaButton(0)->text().startsWith(card + QStringLiteral("  VUDAR")));
        QVERIFY(!chooser.MediaButton(1)->isEnabled());
        QVERIFY(chooser.Notice()->isVisible());
        QCOMPARE(chooser.Notice()->textFormat(), Qt::PlainText);
        const QStringList lines = chooser.Notice()->text().split(QLatin1Char('\n'));
        QCOMPARE(lines.size(), 3);
        QVERIFY2(lines[0].startsWith(QStringLiteral("A card or drive is mounted on %1, but it is not listed").arg(locked))
                     && lines[0].contains(QStringLiteral("This user may not read its device %1").arg(m_volumes.MountOf(locked)->device)),
                 qPrintable(lines[0]));
        QVERIFY2(lines[1].startsWith(QStringLiteral("A card or drive is mounted on %1,").arg(blank))
                     && lines[1].contains(QStringLiteral("Its device %1 holds no file system").arg(m_volumes.MountOf(blank)->device)),
                 qPrintable(lines[1]));
        QVERIFY(lines[2].contains(QStringLiteral("choose its folder")));
        QVERIFY(chooser.Notice()->width() <= chooser.width());
        SaveArtifact(chooser, QStringLiteral("configurator_chooser_unidentified.png"));

        // Its label readable now: the card is listed and nothing is left to say.
        m_volumes.labels[locked] = QStringLiteral("VUDAR");
        m_volumes.labels[blank] = QStringLiteral("CAMERA");
        chooser.OnActivate();
        QVERIFY(Listed(chooser));
        QVERIFY(chooser.MediaButton(1)->text().startsWith(locked + QStringLiteral("  VUDAR")));
        QVERIFY(!chooser.Notice()->isVisible());
        QVERIFY(chooser.Notice()->text().isEmpty());
    }

    // The chooser follows the mount table while it is open: a card put in gets a button after
    // the others, one taken out leaves its button empty, and no card moves to another button,
    // not even for a card whose mount folder sorts first; another card put in on a card's
    // folder is a new card.
    void chooserFollowsCardsWhileOpen()
    {
        const QString table = Path(QStringLiteral("mountinfo"));
        const auto writeTable = [&](const QStringList& points) {
            QByteArray lines = "21 1 8:1 / / rw - ext4 /dev/sda1 rw\n";
            for (int i = 0; i < points.size(); ++i)
                lines += QStringLiteral("%1 21 8:%2 / %3 rw - vfat /dev/sd%4 rw\n")
                             .arg(30 + i).arg(17 + i).arg(points[i]).arg(QChar('b' + i)).toUtf8();
            WriteFile(table, lines);
        };
        const auto on = [&](CDlgSelectMedia& chooser, int button, const QString& card) {
            return chooser.MediaButton(button)->isEnabled()
                   && chooser.MediaButton(button)->text().startsWith(card + QStringLiteral("  VUDAR"));
        };
        const auto empty = [](CDlgSelectMedia& chooser, int button) {
            return !chooser.MediaButton(button)->isEnabled() && chooser.MediaButton(button)->text().isEmpty();
        };
        const QString first = AddCard(QStringLiteral("card1"));
        m_volumes.fileSystemIds[m_volumes.mounts.back().device] = QStringLiteral("1111-1111");
        writeTable({first});
        platform::CMountWatcher watcher(table, Path(QStringLiteral("sys")));
        CDlgSelectMedia chooser(m_volumes);
        chooser.SetMountWatcher(&watcher);
        chooser.show();
        QVERIFY(Listed(chooser));
        QVERIFY(on(chooser, 0, first));
        QVERIFY(empty(chooser, 1));

        const QString second = AddCard(QStringLiteral("card2"));
        writeTable({first, second});
        watcher.Rescan();
        QVERIFY(Listed(chooser));
        QVERIFY(on(chooser, 0, first));
        QVERIFY(on(chooser, 1, second));

        m_volumes.mounts.erase(m_volumes.mounts.begin());
        writeTable({second});
        watcher.Rescan();
        QVERIFY(Listed(chooser));
        QVERIFY(empty(chooser, 0));
        QVERIFY(on(chooser, 1, second));

        // A card whose folder sorts before the others comes after them.
        const QString early = AddCard(QStringLiteral("card0"));
        m_volumes.mounts.back().device = QStringLiteral("/dev/card0");
        writeTable({second, early});
        watcher.Rescan();
        QVERIFY(Listed(chooser));
        QVERIFY(empty(chooser, 0));
        QVERIFY(on(chooser, 1, second));
        QVERIFY(on(chooser, 2, early));

        // Another card in the second's reader, on its folder: the second's button empties and
        // the new card is added after the others.
        const QString secondDevice = m_volumes.MountOf(second)->device;
        m_volumes.fileSystemIds[secondDevice] = QStringLiteral("2222-BBBB");
        chooser.OnActivate();
        QVERIFY(Listed(chooser));
        QVERIFY(empty(chooser, 1));
        QVERIFY(on(chooser, 2, early));
        QVERIFY(on(chooser, 3, second));
        chooser.MediaButton(3)->click();
        QCOMPARE(chooser.GetSelectedPath(), second + QLatin1Char('/'));
        QVERIFY(chooser.SelectedCard());
        QCOMPARE(chooser.SelectedCard()->device, secondDevice);
        QVERIFY(chooser.SelectedVolume());
        QCOMPARE(chooser.SelectedVolume()->fileSystemId, std::optional<QString>(QStringLiteral("2222-BBBB")));

        // Shown again: the cards in the order of their folders.
        chooser.show();
        QVERIFY(Listed(chooser));
        QVERIFY(on(chooser, 0, early));
        QVERIFY(on(chooser, 1, second));
        QVERIFY(empty(chooser, 2));
    }

    // The chosen card goes between the chooser's list and the write, as a desktop's automounter
    // takes it: nothing is written, no folder is made, and the box says the card is gone.
    void saveToACardThatWentWritesNothing_data()
    {
        QTest::addColumn<bool>("keepFolder");   // the mount folder stays behind as a plain folder
        QTest::addColumn<bool>("otherDevice");  // another device is mounted on the same folder
        QTest::addColumn<bool>("whileAsking");  // it goes while the overwrite question is open
        QTest::addColumn<bool>("otherId");      // another card in the same reader, on the same folder
        QTest::newRow("unmounted, its folder removed") << false << false << false << false;
        QTest::newRow("unmounted, its folder left") << true << false << false << false;
        QTest::newRow("another card on its folder") << true << true << false << false;
        QTest::newRow("unmounted while the question was open") << true << false << true << false;
        QTest::newRow("another card in its reader") << true << false << false << true;
        QTest::newRow("another card in its reader while the question was open") << true << false << true << true;
    }
    void saveToACardThatWentWritesNothing()
    {
        QFETCH(bool, keepFolder);
        QFETCH(bool, otherDevice);
        QFETCH(bool, whileAsking);
        QFETCH(bool, otherId);
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        const QString device = m_volumes.mounts.back().device;
        m_volumes.fileSystemIds[device] = QStringLiteral("AAAA-AAAA");
        const QByteArray old("[DEVICE]\r\nPOWERTYPE=1\r\n");
        if (whileAsking)
            WriteFile(Setting(card), old);
        const auto takeOut = [&] {
            if (otherId) {
                m_volumes.fileSystemIds[device] = QStringLiteral("BBBB-BBBB");
                return;
            }
            m_volumes.mounts.clear();
            if (otherDevice)
                m_volumes.AddCard(card, QStringLiteral("VUDAR")).device = QStringLiteral("/dev/other1");
            if (!keepFolder)
                QDir(card).removeRecursively();
        };
        dlg.modal = [&](QDialog& d) {
            const int result = Choose(0)(d);
            if (!whileAsking)
                takeOut();
            return result;
        };
        if (whileAsking) {
            dlg.whileAsking = takeOut;
            dlg.answers = {QMessageBox::Yes};
        }
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECARDGONE\n" + QDir::toNativeSeparators(card)});
        QCOMPARE(QFileInfo::exists(card), keepFolder);
        if (whileAsking)
            QCOMPARE(ReadFile(Setting(card)), old);
        else
            QVERIFY(!QFileInfo::exists(QDir(card).filePath(QStringLiteral("config"))));
    }

    // Card A opened, then card B put into the same reader on the same folder (the same device,
    // another file system), a master card with its own keys. Put in before the chooser lists
    // the cards, B's button asks "Replace it?" as for any other card, and No leaves B whole; put
    // in while the chooser is open, the button listed A, and nothing is written to B.
    void cardSwappedUnderTheChooser_data()
    {
        QTest::addColumn<bool>("beforeTheList");
        QTest::newRow("before the chooser lists the cards") << true;
        QTest::newRow("while the chooser is open") << false;
    }
    void cardSwappedUnderTheChooser()
    {
        QFETCH(bool, beforeTheList);
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        const QString device = m_volumes.mounts.back().device;
        m_volumes.fileSystemIds[device] = QStringLiteral("AAAA-AAAA");
        WriteFile(Setting(card), "[DEVICE]\r\nCH0_TITLE=AAA\r\n");
        dlg.openFile = Setting(card);
        dlg.OpenButton()->click();
        dlg.Core().device.cameraTitle.text = QStringLiteral("Edited");

        const QByteArray cardB("[DEVICE]\r\nCH0_TITLE=BBB\r\nB_OWN_KEY=7\r\n");
        const QString master = QDir(card).filePath(QStringLiteral("config/master.ini"));
        const auto swap = [&] {
            m_volumes.fileSystemIds[device] = QStringLiteral("BBBB-BBBB");
            WriteFile(Setting(card), cardB);
            WriteFile(master, "");
        };
        dlg.modal = [&](QDialog& d) {
            if (beforeTheList)
                swap();
            return Drive(d, [&](QDialog& chooser) {
                if (!beforeTheList)
                    swap();
                static_cast<CDlgSelectMedia&>(chooser).MediaButton(0)->click();
            });
        };
        dlg.answers = {QMessageBox::No};
        dlg.SaveButton()->click();
        QCOMPARE(ReadFile(Setting(card)), cardB);
        QVERIFY(QFileInfo::exists(master));
        if (!beforeTheList) {
            QVERIFY(dlg.questions.isEmpty());
            QCOMPARE(dlg.texts, QStringList{"SAVECARDGONE\n" + card});
            return;
        }
        QCOMPARE(dlg.questions, QStringList{"Riviruzozore|OVERWRITEOTHERCARD\n" + card});
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGCANCEL"});

        // Yes: B gets a configuration of its own from the pages, not a mix, and is no master.
        dlg.texts.clear();
        dlg.questions.clear();
        dlg.modal = Choose(0);
        dlg.answers = {QMessageBox::Yes};
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGOKCARD\n" + card});
        QVERIFY(!ReadFile(Setting(card)).contains("B_OWN_KEY"));
        QVERIFY(!QFileInfo::exists(master));
    }

    // A folder chosen through "Select folder" is written only while it is on the file system it
    // was on when picked: its card unmounted with the folder left behind, or another card on the
    // card's folder, after the pick (in the browser, before its OK, too) gets nothing written
    // and a box that says so.
    void folderWhoseCardWentWritesNothing_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("inBrowser");
        QTest::newRow("card unmounted, its folders left") << "unmounted" << false;
        QTest::newRow("another card in the reader") << "swapped" << false;
        QTest::newRow("the same card") << "" << false;
        QTest::newRow("card unmounted while the browser showed the folder") << "unmounted" << true;
        QTest::newRow("another card while the browser showed the folder") << "swapped" << true;
        QTest::newRow("the same card, through the browser") << "" << true;
    }
    void folderWhoseCardWentWritesNothing()
    {
        QFETCH(QString, change);
        QFETCH(bool, inBrowser);
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        m_volumes.Add(QStringLiteral("/")).device = QStringLiteral("/dev/sda1");
        const QString card = AddCard(QStringLiteral("card1"));
        const QString device = m_volumes.mounts.back().device;
        m_volumes.fileSystemIds[device] = QStringLiteral("AAAA-AAAA");
        const QString folder = card + QStringLiteral("/keep");
        QDir().mkpath(folder);
        const auto changeCard = [&] {
            if (change == QLatin1String("unmounted"))
                std::erase_if(m_volumes.mounts, [&](const platform::MountInfo& m) { return m.mountPoint == card; });
            else if (change == QLatin1String("swapped"))
                m_volumes.fileSystemIds[device] = QStringLiteral("BBBB-BBBB");
        };
        if (inBrowser) {
            // Typed while the card is in, then OK once it went: the folder is still there.
            testenv::WhenModal<CPathDialogSub>([&](CPathDialogSub& browser) {
                browser.Edit().setText(folder);
                QTRY_VERIFY(!browser.ReadingIdentity());
                changeCard();
                browser.OkButton()->click();
            });
        } else {
            dlg.SelectMedia().SetBrowse([&](const QString&) { return std::optional<QString>(folder); });
        }
        dlg.modal = [&](QDialog& d) {
            const int result =
                Drive(d, [](QDialog& c) { static_cast<CDlgSelectMedia&>(c).FolderButton()->click(); });
            if (!inBrowser)
                changeCard();
            return result;
        };
        dlg.SaveButton()->click();
        if (change.isEmpty()) {
            QCOMPARE(dlg.texts, QStringList{"SAVECONFIGOK\n" + folder + QStringLiteral("/config")});
            QVERIFY(QFileInfo::exists(Setting(folder)));
            return;
        }
        QCOMPARE(dlg.texts, QStringList{"SAVEFOLDERGONE\n" + folder + "\nSAVEFOLDERGONEMOUNT"});
        QVERIFY(!QFileInfo::exists(QDir(folder).filePath(QStringLiteral("config"))));
    }

    void chooserFolder_data()
    {
        QTest::addColumn<bool>("confirmed");
        QTest::addColumn<QString>("browsed");
        QTest::addColumn<QString>("selection");
        QTest::addColumn<bool>("ended");
        QTest::newRow("folder") << true << "/data/cards" << "/data/cards/" << true;
        QTest::newRow("root") << true << "/" << "/" << true;
        QTest::newRow("ok without path") << true << "" << "" << true;
        QTest::newRow("cancelled") << false << "" << "" << false;
    }
    void chooserFolder()
    {
        QFETCH(bool, confirmed);
        QFETCH(QString, browsed);
        QFETCH(QString, selection);
        QFETCH(bool, ended);
        CDlgSelectMedia chooser(m_volumes, nullptr, [&](const QString&) {
            return confirmed ? std::optional<QString>(browsed) : std::nullopt;
        });
        chooser.show();
        QVERIFY(Listed(chooser));
        chooser.FolderButton()->click();
        QCOMPARE(chooser.GetSelectedPath(), selection);
        QCOMPARE(!chooser.isVisible(), ended);
    }

    void folderWithoutPathCancelsTheSave()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.SelectMedia().SetBrowse([](const QString&) { return std::optional<QString>(QString()); });
        dlg.modal = [](QDialog& d) {
            return Drive(d, [](QDialog& c) { static_cast<CDlgSelectMedia&>(c).FolderButton()->click(); });
        };
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGCANCEL"});
    }

    void eject()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        // Nothing opened or saved yet: no card to eject, and the box says so.
        dlg.OnEjectSD();
        QCOMPARE(dlg.texts, QStringList{"EJECTNOCARD"});
        QVERIFY(m_volumes.ejected.isEmpty());
        dlg.modal = Choose(0);
        dlg.SaveButton()->click();
        dlg.texts.clear();
        dlg.OnEjectSD();
        QCOMPARE(m_volumes.ejected, QStringList{card});
        QCOMPARE(dlg.texts, QStringList{card + QStringLiteral("/ REMOVEOK ")});
        // Nothing named since: no card to eject, and no device call.
        dlg.OnEjectSD();
        QCOMPARE(dlg.texts.last(), QStringLiteral("EJECTNOCARD"));
        QCOMPARE(m_volumes.ejected.size(), 1);

        // A folder on a fixed disk: nothing to eject, no device call.
        const QString fixed = Path(QStringLiteral("fixed"));
        QDir().mkpath(fixed + QStringLiteral("/folder"));
        m_volumes.Add(fixed);
        dlg.SelectMedia().SetBrowse([&](const QString&) { return std::optional<QString>(fixed + QStringLiteral("/folder")); });
        dlg.modal = [](QDialog& d) {
            return Drive(d, [](QDialog& c) { static_cast<CDlgSelectMedia&>(c).FolderButton()->click(); });
        };
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts.last(), "SAVECONFIGOK\n" + fixed + QStringLiteral("/folder/config"));
        dlg.OnEjectSD();
        QCOMPARE(dlg.texts.last(), fixed + QStringLiteral("/folder/ EJECTNOTCARD"));
        QCOMPARE(m_volumes.ejected.size(), 1);
        // A file opened from that disk: the box names the folder it came from, not the disk's mount.
        dlg.openFile = Setting(fixed + QStringLiteral("/folder"));
        dlg.OpenButton()->click();
        dlg.OnEjectSD();
        QCOMPARE(dlg.texts.last(), fixed + QStringLiteral("/folder/config/ EJECTNOTCARD"));
        QCOMPARE(m_volumes.ejected.size(), 1);

        // No udisks2: the box names the missing service, not a program that holds the card.
        m_volumes.noUDisks = true;
        dlg.modal = Choose(0);
        dlg.SaveButton()->click();
        dlg.OnEjectSD();
        m_volumes.noUDisks = false;
        QCOMPARE(dlg.texts.last(),
                 card + QStringLiteral("/ EJECTNEEDSUDISKS \nudisks2 is not available on the system bus"));

        // The card was taken out after the save: nothing to eject, and no device call.
        dlg.SaveButton()->click();
        const auto asked = m_volumes.ejected.size();
        std::erase_if(m_volumes.mounts, [&](const platform::MountInfo& m) { return m.mountPoint == card; });
        dlg.OnEjectSD();
        QCOMPARE(dlg.texts.last(), card + QStringLiteral("/ EJECTNOTCARD"));
        QCOMPARE(m_volumes.ejected.size(), asked);
    }

    void tabsFollowTheService()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        WriteFile(Setting(card), "[DMS4]\r\nNET_ENABLE=3\r\n");
        dlg.openFile = Setting(card);
        dlg.OpenButton()->click();
        QCOMPARE(dlg.Tabs()->count(), 6);
        QCOMPARE(dlg.Tabs()->tabText(5), QStringLiteral("   DMS4    "));
        dlg.Tabs()->setCurrentIndex(5);
        QCOMPARE(dlg.CurrentPageWidget(), dlg.Page(CConfiguratorCore::Dms4));
        // A load without a service removes the shown tab: the highlighted tab's page is shown.
        WriteFile(Setting(card), "[DMS4]\r\nNET_ENABLE=0\r\n");
        dlg.OpenButton()->click();
        QCOMPARE(dlg.Tabs()->count(), 5);
        QCOMPARE(dlg.Tabs()->currentIndex(), 4);
        QCOMPARE(dlg.CurrentPageWidget(), dlg.Page(CConfiguratorCore::Connectivity));
        QCOMPARE(dlg.Core().CurrentPage(), int(CConfiguratorCore::Connectivity));
        dlg.Tabs()->setCurrentIndex(1);
        QCOMPARE(dlg.CurrentPageWidget(), dlg.Page(CConfiguratorCore::Record));
    }

    // Services 1 and 2, which the Connectivity page's list never offers, chosen through its test
    // hook: their tabs show the service pages; nothing typed there reaches the saved file.
    void hiddenServicePages()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.show();
        auto* net = qobject_cast<CDlgSetHWNet*>(dlg.Page(CConfiguratorCore::Connectivity));
        QWidget* system = dlg.Page(CConfiguratorCore::System);
        QVERIFY(net && system);
        const auto spareRowShown = [system] {
            for (QLineEdit* f : system->findChildren<QLineEdit*>())
                if (pageprobe::PlaceOf(f) == QRect(30, 453, 160, 21))
                    return f->isVisibleTo(system);
            return false;
        };
        QVERIFY(!spareRowShown());

        net->ChooseServiceForTest(1);
        QCOMPARE(dlg.Tabs()->count(), 6);
        QCOMPARE(dlg.Tabs()->tabText(5), QStringLiteral("   SERVICE    "));
        dlg.Tabs()->setCurrentIndex(5);
        QVERIFY(qobject_cast<CDlgSetHWKur*>(dlg.CurrentPageWidget()));
        QVERIFY(!spareRowShown());

        net->ChooseServiceForTest(2);
        QCOMPARE(dlg.Tabs()->count(), 7);
        QCOMPARE(dlg.Tabs()->tabText(5), QStringLiteral("   DMAACCOUNT    "));
        QCOMPARE(dlg.Tabs()->tabText(6), QStringLiteral("   DMAUSER    "));
        QVERIFY(spareRowShown());
        dlg.Tabs()->setCurrentIndex(6);
        QVERIFY(qobject_cast<CDlgSetHWUsr*>(dlg.CurrentPageWidget()));
        dlg.Tabs()->setCurrentIndex(5);
        QVERIFY(qobject_cast<CDlgSetHWDma*>(dlg.CurrentPageWidget()));

        // Typed into every service page, with Enter and Escape on each field: nothing starts a
        // save or ends the dialog.
        const QStringList typed = {"kur.example", "alert@example", "user@example"};
        for (int page : {CConfiguratorCore::NetworkService, CConfiguratorCore::MailAccount, CConfiguratorCore::MailUsers}) {
            QWidget* w = dlg.Page(page);
            for (QLineEdit* f : w->findChildren<QLineEdit*>()) {
                if (!f->isVisibleTo(w))
                    continue;
                QTest::keyClick(f, Qt::Key_Return);
                QTest::keyClick(f, Qt::Key_Escape);
            }
            QLineEdit* first = At<QLineEdit>(*w, page == CConfiguratorCore::NetworkService ? QRect(175, 38, 250, 21)
                                                                                             : QRect(200, 68, 250, 21));
            QVERIFY(first);
            QTest::keyClicks(first, typed[page - CConfiguratorCore::NetworkService]);
        }
        QVERIFY(dlg.isVisible());
        QVERIFY(dlg.texts.isEmpty());

        const QString card = AddCard(QStringLiteral("card1"));
        dlg.modal = Choose(0);
        dlg.SaveButton()->click();
        QCOMPARE(dlg.texts, QStringList{"SAVECONFIGOKCARD\n" + card});
        const QByteArray saved = ReadFile(Setting(card));
        for (const QString& text : typed)
            QVERIFY2(!saved.contains(text.toUtf8()), qPrintable(text));
        QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("DMS4"), QStringLiteral("NET_ENABLE"), 9, Setting(card)), 0);

        // The legacy event page is made on demand and never shown.
        CDlgSetHWEvt& legacy = dlg.LegacyEventPage();
        QCOMPARE(&dlg.LegacyEventPage(), &legacy);
        QVERIFY(!legacy.isVisible());

        // A camera row's grid button opens the editor of its channel; OK keeps the grid text,
        // Cancel leaves it.
        QList<int> editorChannels;
        dlg.modal = [&editorChannels](QDialog& d) {
            auto* editor = qobject_cast<CDlgMotionSetting*>(&d);
            if (!editor)
                return int(QDialog::Rejected);
            editorChannels << editor->Channel();
            editor->show();
            editor->OnSelectAll();
            editor->accept();
            return editor->result();
        };
        legacy.MotionGridButton(1)->click();
        QCOMPARE(editorChannels, QList<int>{1});
        MotionGridRows all;
        all.fill(0xFFFF);
        QCOMPARE(legacy.GridText(1), EncodeMotionGrid(all));
        QVERIFY(legacy.GridText(0).isEmpty());
        dlg.modal = [&editorChannels](QDialog& d) {
            editorChannels << static_cast<CDlgMotionSetting&>(d).Channel();
            return int(QDialog::Rejected);
        };
        legacy.MotionGridButton(0)->click();
        QCOMPARE(editorChannels, (QList<int>{1, 0}));
        QVERIFY(legacy.GridText(0).isEmpty());
    }

    // Korean is offered only while its file is in the program folder; a stored choice whose file
    // is gone shows English, and OK then changes nothing the user sees: no restart.
    void languageListFollowsTheFiles()
    {
        const QString korean =
            QDir(Program()).filePath(QStringLiteral("roadlenslang_%1.ini").arg(LanguageCode(1, LangTable::Configurator)));
        WriteFile(QDir(Program()).filePath(QStringLiteral("roadlenslang_en.ini")), "[GUI]\r\nENGLISH=English\r\n");
        WriteProgramAppIni(0, 1);
        CConfiguratorApp app(Program(), Data());
        app.LoadLanguage();
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.show();
        const auto items = [](QComboBox* list) {
            QList<int> data;
            for (int i = 0; i < list->count(); ++i)
                data << list->itemData(i).toInt();
            return data;
        };
        {
            CDlgSetting settings(dlg);
            QCOMPARE(items(settings.LanguageList()), QList<int>{0});
            QCOMPARE(settings.LanguageList()->currentText(), QStringLiteral("English"));
            settings.OnOkButton();
            QVERIFY(dlg.texts.isEmpty());
            QVERIFY(dlg.started.isEmpty());
            QVERIFY(dlg.isVisible());
        }
        WriteFile(korean, "[GUI]\r\nKOREAN=Hangugeo\r\n");
        app.SetLanguage(1);
        {
            CDlgSetting settings(dlg);
            QCOMPARE(items(settings.LanguageList()), (QList<int>{0, 1}));
            QCOMPARE(settings.LanguageList()->currentData().toInt(), 1);
        }
    }

    void languageChangeRestarts()
    {
        // Korean is offered: its file is there.
        WriteFile(QDir(Program()).filePath(QStringLiteral("roadlenslang_%1.ini").arg(LanguageCode(1, LangTable::Configurator))),
                  "[GUI]\r\n");
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.show();
        {
            CDlgSetting settings(dlg);
            settings.show();
            QCOMPARE(settings.LanguageList()->currentData().toInt(), 0);
            settings.OnOkButton();
            QVERIFY(dlg.texts.isEmpty());
            QVERIFY(dlg.started.isEmpty());
            QVERIFY(dlg.isVisible());
            QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("GUI"), QStringLiteral("Language"), 9, app.UserAppIni()), 0);
        }
        {
            dlg.startWorks = false;
            CDlgSetting settings(dlg);
            settings.LanguageList()->setCurrentIndex(1);
            settings.OnOkButton();
            QCOMPARE(dlg.texts.size(), 2);
            QCOMPARE(dlg.texts.first(), QStringLiteral("RESTARTPROGRAM"));
            QVERIFY(dlg.texts.last().startsWith(QStringLiteral("RESTARTFAIL")));
            QVERIFY(dlg.isVisible()); // the program goes on
        }
        {
            dlg.startWorks = true;
            dlg.texts.clear();
            dlg.started.clear();
            CDlgSetting settings(dlg);
            settings.LanguageList()->setCurrentIndex(0);
            settings.OnOkButton();
            QCOMPARE(dlg.texts, QStringList{"RESTARTPROGRAM"});
            QCOMPARE(dlg.started, QStringList{QCoreApplication::applicationFilePath() + QLatin1Char('|')});
            QVERIFY(!dlg.isVisible());
            QCOMPARE(dlg.result(), int(QDialog::Accepted));
        }
    }

    void saveDefault_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("written");
        QTest::newRow("yes") << int(QMessageBox::Yes) << true;
        QTest::newRow("no") << int(QMessageBox::No) << false;
        QTest::newRow("cancel") << int(QMessageBox::Cancel) << false;
    }
    void saveDefault()
    {
        QFETCH(int, answer);
        QFETCH(bool, written);
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.Core().device.selfAdjust.checked = true;
        const QString path = Setting(app.UserFolder());
        dlg.answers = {QMessageBox::StandardButton(answer)};
        CDlgSetting settings(dlg);
        settings.SaveDefaultButton()->click();
        QCOMPARE(dlg.texts, QStringList{path});
        QCOMPARE(dlg.questions, QStringList{"DRCONFIG|SAVEDEFAULTSETTING"});
        QCOMPARE(QFileInfo::exists(path), written);
        QCOMPARE(platform::GetPrivateProfileInt(QStringLiteral("GUI"), QStringLiteral("SelfAdj"), 0, app.UserAppIni()),
                 written ? 1 : 0);
        // The next start loads it.
        if (written) {
            CConfiguratorApp again(Program(), Data());
            TestDlg next(again, m_volumes, m_zones);
            next.InitDialog();
            QCOMPARE(next.Core().LoadedFile(), path);
        }
    }

    // Init SD on a card in a folder: the format dialog is started and runs to its end; the
    // card gets the folder tree and its own configuration back, or the default one.
    void initSdPreparesTheCard()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        m_volumes.deviceBytes[m_volumes.MountOf(card)->device] = quint64(8) << 30;
        WriteFile(Setting(card), "card setting");
        WriteFile(QDir(card).filePath(QStringLiteral("media/normal/old.mp4")), "old");
        WriteFile(Setting(app.UserFolder()), "default setting");
        FakeFormatSystem system(card);
        dlg.SetFormatSystem(&system);
        dlg.cardFolder = card;
        dlg.modal = [](QDialog& d) {
            return Drive(d, [](QDialog& dialog) {
                auto* format = qobject_cast<CDlgFormatSD*>(&dialog);
                QVERIFY(format);
                format->m_start->click();
                QTRY_VERIFY_WITH_TIMEOUT(!format->IsFormatting(), 10000);
            });
        };
        dlg.SetClosingFlag(1);
        dlg.InitSdButton()->click();
        QCOMPARE(dlg.ClosingFlag(), 0);
        QCOMPARE(dlg.texts, QStringList{"INITSDCARDOK"});
        QCOMPARE(ReadFile(Setting(card)), QByteArray("card setting"));
        for (const char* folder : {"config", "driving", "media/normal", "media/event", "program"})
            QVERIFY2(QFileInfo(QDir(card).filePath(QLatin1String(folder))).isDir(), folder);
        QVERIFY(!QFileInfo::exists(QDir(card).filePath(QStringLiteral("media/normal/old.mp4"))));
        const QString device = m_volumes.MountOf(card)->device;
        QCOMPARE(system.Calls(), (QStringList{"Unmount " + device, "Format " + device + " VUDAR erase", "Mount " + device}));

        // A card without a configuration gets the per-user default.
        QFile::remove(Setting(card));
        dlg.texts.clear();
        dlg.InitSdButton()->click();
        QCOMPARE(dlg.texts, QStringList{"INITSDCARDOK"});
        QCOMPARE(ReadFile(Setting(card)), QByteArray("default setting"));
        // Without a per-user default: the one installed for the program's edition.
        QFile::remove(Setting(app.UserFolder()));
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor0/setting.ini")), "installed setting");
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor11/setting.ini")), "another edition's");
        QFile::remove(Setting(card));
        dlg.texts.clear();
        dlg.InitSdButton()->click();
        QCOMPARE(dlg.texts, QStringList{"INITSDCARDOK"});
        QCOMPARE(ReadFile(Setting(card)), QByteArray("installed setting"));
        // The backups went with the complete restore.
        QVERIFY(QDir(QDir(app.UserFolder()).filePath(QStringLiteral("card-backups"))).isEmpty());
    }

    // Prepare SD card opened on card A; card B goes into the same reader on the same folder
    // (another file system, its own configuration) before Start: Start does nothing to B, keeps
    // nothing, and says that another card is in the reader.
    void initSdOnACardSwappedBeforeStartDoesNothing()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString card = AddCard(QStringLiteral("card1"));
        const QString device = m_volumes.MountOf(card)->device;
        m_volumes.deviceBytes[device] = quint64(8) << 30;
        m_volumes.fileSystemIds[device] = QStringLiteral("AAAA-AAAA");
        WriteFile(Setting(card), "card A setting");
        FakeFormatSystem system(card);
        dlg.SetFormatSystem(&system);
        dlg.cardFolder = card;
        bool stayedOpen = false;
        dlg.modal = [&](QDialog& d) {
            return Drive(d, [&](QDialog& dialog) {
                auto* format = qobject_cast<CDlgFormatSD*>(&dialog);
                QVERIFY(format);
                m_volumes.fileSystemIds[device] = QStringLiteral("BBBB-BBBB");
                WriteFile(Setting(card), "card B setting");
                WriteFile(QDir(card).filePath(QStringLiteral("config/master.ini")), "");
                format->m_start->click();
                stayedOpen = format->isVisible() && !format->IsFormatting() && format->m_start->isEnabled();
            });
        };
        dlg.InitSdButton()->click();
        QVERIFY(stayedOpen);
        QCOMPARE(dlg.texts, QStringList{"INITSDOTHERCARD\n" + card});
        QVERIFY(system.Calls().isEmpty());
        QCOMPARE(ReadFile(Setting(card)), QByteArray("card B setting"));
        QVERIFY(QFileInfo::exists(QDir(card).filePath(QStringLiteral("config/master.ini"))));
        QVERIFY(QDir(QDir(app.UserFolder()).filePath(QStringLiteral("card-backups"))).isEmpty());
    }

    // An edition without an installed configuration of its own (vendor 3) starts from the
    // default edition's and puts that on the cards it prepares.
    void editionWithoutItsOwnConfigurationUsesTheDefaultEditions()
    {
        WriteProgramAppIni(3);
        const QByteArray installed = "[SYSTEM]\r\nPRESENT_SPEED_UNIT=1\r\n";
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor0/setting.ini")), installed);
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor0/selfadj.ini")), "");
        WriteFile(QDir(Program()).filePath(QStringLiteral("config/vendor11/setting.ini")), "[SYSTEM]\r\nPRESENT_SPEED_UNIT=0\r\n");
        CConfiguratorApp app(Program(), Data());
        QCOMPARE(app.Vendor(), 3);
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        QVERIFY(dlg.texts.isEmpty());
        QCOMPARE(dlg.Core().system.speedUnit.Data(), 1);

        const QString card = AddCard(QStringLiteral("card1"));
        m_volumes.deviceBytes[m_volumes.MountOf(card)->device] = quint64(8) << 30;
        FakeFormatSystem system(card);
        dlg.SetFormatSystem(&system);
        dlg.cardFolder = card;
        dlg.modal = [](QDialog& d) {
            return Drive(d, [](QDialog& dialog) {
                auto* format = qobject_cast<CDlgFormatSD*>(&dialog);
                QVERIFY(format);
                format->m_start->click();
                QTRY_VERIFY_WITH_TIMEOUT(!format->IsFormatting(), 10000);
            });
        };
        dlg.InitSdButton()->click();
        QCOMPARE(dlg.texts, QStringList{"INITSDCARDOK"});
        QCOMPARE(ReadFile(Setting(card)), installed);
        QVERIFY(QFileInfo(QDir(card).filePath(QStringLiteral("config/selfadj.ini"))).isFile());
    }

    // Only a whole removable card is prepared: a fixed disk, a removable volume on the system
    // disk and a folder on a card are refused before anything is written.
    void initSdRefusesOtherVolumes()
    {
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        const QString fixed = Path(QStringLiteral("fixed"));
        m_volumes.Add(fixed).device = QStringLiteral("/dev/sda2");
        const QString system = AddCard(QStringLiteral("system"));
        m_volumes.mounts.back().systemDisk = true;
        const QString card = AddCard(QStringLiteral("card1"));
        for (const QString& root : {fixed, system, card})
            WriteFile(Setting(root), "keep");
        FakeFormatSystem formats(fixed);
        dlg.SetFormatSystem(&formats);
        bool modalRan = false;
        dlg.modal = [&modalRan](QDialog&) {
            modalRan = true;
            return int(QDialog::Rejected);
        };
        for (const QString& chosen : {fixed, system, QDir(card).filePath(QStringLiteral("config"))}) {
            dlg.texts.clear();
            dlg.cardFolder = chosen;
            dlg.InitSdButton()->click();
            QCOMPARE(dlg.texts, QStringList{"NOTSDDRIVE"});
        }
        QVERIFY(!modalRan);
        QVERIFY(formats.Calls().isEmpty());
        for (const QString& root : {fixed, system, card}) {
            QCOMPARE(ReadFile(Setting(root)), QByteArray("keep"));
            QCOMPARE(QDir(root).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"config"});
        }
        // A cancelled folder choice ends quietly.
        dlg.texts.clear();
        dlg.cardFolder.clear();
        dlg.InitSdButton()->click();
        QVERIFY(dlg.texts.isEmpty());
    }

    // Pictures of the windows in English, with the built welcome picture, kept with the test
    // results.
    void screenshots()
    {
        const QString bin = QCoreApplication::applicationDirPath();
        SetActiveLanguageFile(QDir(bin).filePath(QStringLiteral("roadlenslang_en.ini")));
        WriteProgramAppIni(0);
        const QString card = AddCard(QStringLiteral("card1"));
        WriteFile(QDir(card).filePath(QStringLiteral("config/master.ini")), "");
        m_volumes.spaces[card] = {1234567890ull, 7876902912ull};
        AddCard(QStringLiteral("card2"));
        CConfiguratorApp app(Program(), Data());
        TestDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.resize(760, 560);
        dlg.show();
        SaveArtifact(dlg, QStringLiteral("configurator_main.png"));
        CDlgSelectMedia& chooser = dlg.SelectMedia();
        chooser.show();
        QVERIFY(Listed(chooser));
        SaveArtifact(chooser, QStringLiteral("configurator_chooser.png"));
        chooser.hide();
        CDlgSetting settings(dlg);
        settings.show();
        SaveArtifact(settings, QStringLiteral("configurator_settings.png"));
        CAboutDlg about(app.Vendor(), &dlg);
        about.show();
        SaveArtifact(about, QStringLiteral("configurator_about.png"));
        CDlgWelcome welcome(app.Vendor(), bin);
        welcome.Pane()->SetStep(5);
        welcome.show();
        SaveArtifact(welcome, QStringLiteral("configurator_welcome.png"));
        SetActiveLanguageFile(QString());
    }
};

QTEST_MAIN(ConfiguratorShellTest)
#include "ConfiguratorShellTest.moc"
