// Every window of the configuration tool, and the dialogs both programs share, opened on a
// generated card at its initial size (and the main dialog at its least size) for each vendor
// and power type: no control outside its window or under another, no cut text, no raw key.
#include "common/CDlgFormatSD.h"
#include "common/CDlgMessage.h"
#include "common/CDlgPassword.h"
#include "common/CPathDialog.h"
#include "common/CPathDialogSub.h"
#include "common/core/Language.h"
#include "common/card/config/CSystemTimeZoneSource.h"
#include "configurator/pages/CDlgMotionSetting.h"
#include "configurator/pages/CDlgSetHWNet.h"
#include "configurator/shell/CAboutDlg.h"
#include "configurator/shell/CConfiguratorApp.h"
#include "configurator/shell/CConfiguratorDlg.h"
#include "configurator/shell/CDlgSelectMedia.h"
#include "configurator/shell/CDlgSetting.h"
#include "configurator/shell/CDlgWelcome.h"
#include "configurator/shell/CWndWelcomePane.h"
#include "support/LayoutAudit.h"
#include "tests/common/cardprep/FakeFormatSystem.h"
#include "tests/common/FakeVolumes.h"
#include "tools/cardgen/CCardGenerator.h"

#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

namespace {

// Read from the source tree: copied into the program folder, and read for its keys and its
// [Message] texts.
const QString kEnglish = QStringLiteral(RL_SOURCE_DIR "/roadlens/res/lang/roadlenslang_en.ini");

// The main dialog with its prompts answered: nothing modal runs.
class QuietDlg : public CConfiguratorDlg {
public:
    using CConfiguratorDlg::CConfiguratorDlg;
    // The answer AskOpenFile gives; mainDialogPages points it at the generated card's setting.ini.
    QString openFile;
    void ShowText(const QString&) override {}
    QMessageBox::StandardButton Ask(const QString&, const QString&, QMessageBox::StandardButtons,
                                    QMessageBox::StandardButton) override
    {
        // Every question is answered No, so no box waits for a click.
        return QMessageBox::No;
    }
    // Modal dialogs are rejected without being shown.
    int RunModal(QDialog&) override { return QDialog::Rejected; }
    QString AskOpenFile() override { return openFile; }
};

} // namespace

// Each window is shown, audited into m_findings, and the findings collected so far fail the test
// at Check().
class ConfiguratorLayoutTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    FakeVolumes m_volumes;
    // A fixed zone and year make the time-zone lists the same on every machine.
    CSystemTimeZoneSource m_zones{QTimeZone("Europe/Berlin"), 2024};
    // Shared by every audit; sharedDialogs changes it for one window and then puts it back.
    layoutaudit::Options m_options;
    QStringList m_findings;

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString Program() const { return Path(QStringLiteral("program")); }
    // card0 holds the standard power type, card3 the other.
    QString Card(int powerType) const { return Path(QStringLiteral("card%1").arg(powerType)); }

    // Rewrites the program folder's App.ini; it must run before a CConfiguratorApp is built, since
    // the app reads the edition from it.
    void UseVendor(int vendor)
    {
        QFile app(QDir(Program()).filePath(QStringLiteral("App.ini")));
        QVERIFY(app.open(QIODevice::WriteOnly | QIODevice::Truncate));
        app.write(QStringLiteral("[GUI]\r\nVender=%1\r\nLanguage=0\r\n").arg(vendor).toUtf8());
    }

    void Audit(QWidget& window, const QString& where)
    {
        // Lets pending layout and paint events run, so the grab and the audit see the window as it
        // is drawn.
        QCoreApplication::processEvents();
        // RL_LAYOUT_SHOTS is optional; each run of other characters in the name becomes "_", so
        // "vendor 11 power 3 about" is saved as "vendor_11_power_3_about.png".
        if (const QString folder = qEnvironmentVariable("RL_LAYOUT_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            QString name = QTest::currentDataTag() + QLatin1Char(' ') + where;
            name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]+")), QStringLiteral("_"));
            window.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
        }
        // Each finding is kept as "[where] window: control: problem".
        for (const layoutaudit::Finding& f : layoutaudit::AuditWindow(&window, m_options))
            m_findings << QStringLiteral("[%1] %2: %3: %4").arg(where, f.window, f.control, f.problem);
    }

    // Shows a window at its first size, and at its least size where it can be resized.
    void Open(QWidget& w, const QString& name)
    {
        w.show();
        // Without waiting for exposure, geometry and fonts may not be final yet.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        // The chooser's cards are read on a thread of their own: audited once they are in.
        if (auto* chooser = qobject_cast<CDlgSelectMedia*>(&w))
            QVERIFY(QTest::qWaitFor([chooser] { return !chooser->Listing(); }));
        Audit(w, name);
        // The larger of the two in each dimension: a minimum of 400x300 with a hint of 420x280
        // gives 420x300.
        const QSize least = w.minimumSize().expandedTo(w.minimumSizeHint());
        // A second audit runs only for top-level dialogs that can be resized and are not already
        // at their least size.
        if (w.isWindow() && qobject_cast<QDialog*>(&w) && w.minimumSize() != w.maximumSize() && least != w.size()) {
            w.resize(least);
            Audit(w, name + QStringLiteral(" at its least size"));
        }
        w.hide();
    }

    // Fails with every finding gathered since the last check.
    void Check()
    {
        // exchange empties m_findings, so the next row starts with none.
        const QStringList findings = std::exchange(m_findings, {});
        // One line each: a failure message of this length would be cut.
        for (const QString& f : findings)
            qWarning().noquote() << f;
        // The count is in the message; the findings themselves were printed above, one per line.
        QVERIFY2(findings.isEmpty(), qPrintable(QStringLiteral("%1 findings, listed above").arg(findings.size())));
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The window manager shows each title with the program's name after it.
        QApplication::setApplicationName(QStringLiteral("Riviruzozore"));
        QDir().mkpath(Program());
        // The copy lets LoadLanguage find the English file in the program folder.
        QVERIFY(QFile::copy(kEnglish, QDir(Program()).filePath(QStringLiteral("roadlenslang_en.ini"))));
        // These keys are what the audit treats as raw keys when one appears as text.
        m_options.languageKeys = layoutaudit::LanguageKeys(kEnglish);
        // Written so on the DMS4 page and in the connectivity lists.
        m_options.literalTexts = {QStringLiteral("NONE"), QStringLiteral("URL")};
        // Every window's title whole in its title bar.
        m_options.titleFits = true;
        // An empty key list would leave the raw-key check with nothing to find.
        QVERIFY(!m_options.languageKeys.isEmpty());
        // Two short cards, standard power and the other power type, with titles as long as
        // the fields take.
        for (int power : {0, 3}) {
            cardgen::Scenario s;
            // Two seconds at 352x240, 5 fps, a GOP of 5, no events and no audio keep each
            // generated card small.
            s.durationSeconds = 2;
            s.width = 352;
            s.height = 240;
            s.fps = 5;
            s.gop = 5;
            s.eventCount = 0;
            s.audio = false;
            s.picture = cardgen::PictureSource::Plain;
            s.titles.powerType = power;
            s.titles.camera = QStringLiteral("Cabin West");
            s.titles.alarmIn = {QStringLiteral("Rear door A"), QStringLiteral("Panic knob"), QStringLiteral("Cargo hatch"),
                                QStringLiteral("Wheelchair")};
            s.titles.alarmOut = {QStringLiteral("Beacon lamp"), QStringLiteral("Siren")};
            QString error;
            // On failure the generator's error text is the message.
            QVERIFY2(cardgen::GenerateCard(s, Card(power), &error), qPrintable(error));
        }
        // Four volumes, media0 to media3.
        for (int i = 0; i < 4; ++i) {
            const QString root = Path(QStringLiteral("media%1").arg(i));
            QDir().mkpath(root);
            // Recorder cards with three-digit sizes; the last one a master card.
            m_volumes.AddCard(root, QStringLiteral("VUDAR"), quint64(100 + i) << 30, quint64(119) << 30);
            if (i == 3) {
                // An empty config/master.ini is enough: its presence marks the master card.
                QDir().mkpath(root + QStringLiteral("/config"));
                QFile(root + QStringLiteral("/config/master.ini")).open(QIODevice::WriteOnly);
            }
        }
    }

    void mainDialogPages_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("power");
        // Three vendors times two power types give six rows.
        for (int vendor : {0, 11, 22})
            for (int power : {0, 3})
                QTest::addRow("vendor %d power %d", vendor, power) << vendor << power;
    }
    void mainDialogPages()
    {
        QFETCH(int, vendor);
        QFETCH(int, power);
        UseVendor(vendor);
        CConfiguratorApp app(Program(), Path(QStringLiteral("data")));
        app.LoadLanguage();
        QuietDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();
        dlg.openFile = QDir(Card(power)).filePath(QStringLiteral("config/setting.ini"));
        // The Open button asks AskOpenFile, so the pages load the card chosen above.
        dlg.OpenButton()->click();
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Taken before the loop, because the loop's resize changes it.
        const QSize initial = dlg.size();
        for (const QSize size : {initial, dlg.minimumSize()}) {
            dlg.resize(size);
            // Each service shows its own tabs; the list offers DMS4, the others come from a card.
            for (int service : {0, 3, 2, 1}) {
                auto* net = qobject_cast<CDlgSetHWNet*>(dlg.Page(CConfiguratorCore::Connectivity));
                QVERIFY(net);
                net->ChooseServiceForTest(service);
                for (int tab = 0; tab < dlg.Tabs()->count(); ++tab) {
                    // Tabs 0 to 3 do not change with the service; tab 4 and the service tabs are
                    // audited again.
                    if (service != 0 && tab < 4)
                        continue; // the fixed pages were seen with the first service
                    dlg.Tabs()->setCurrentIndex(tab);
                    Audit(dlg, QStringLiteral("%1x%2 service %3 tab %4")
                                   .arg(dlg.width()).arg(dlg.height()).arg(service).arg(tab));
                }
            }
        }
        Check();
    }

    void programDialogs_data()
    {
        QTest::addColumn<int>("vendor");
        for (int vendor : {0, 11, 22})
            QTest::addRow("vendor %d", vendor) << vendor;
    }
    void programDialogs()
    {
        QFETCH(int, vendor);
        UseVendor(vendor);
        CConfiguratorApp app(Program(), Path(QStringLiteral("data")));
        app.LoadLanguage();
        QuietDlg dlg(app, m_volumes, m_zones);
        dlg.InitDialog();

        // Wraps Open so each dialog below is shown, audited and hidden in one call.
        const auto open = [this](QWidget& w, const QString& name) { Open(w, name); };
        CAboutDlg about(vendor, &dlg);
        open(about, QStringLiteral("about"));
        CDlgSetting settings(dlg);
        open(settings, QStringLiteral("settings"));
        CDlgSelectMedia media(m_volumes, &dlg);
        open(media, QStringLiteral("target chooser"));
        CDlgWelcome welcome(vendor, app.ProgramFolder());
        open(welcome, QStringLiteral("welcome"));
        // Steps 0 to 8; the pane's texts are checked as boxes against its rect.
        for (int step = 0; step <= 8; ++step) {
            CWndWelcomePane& pane = *welcome.Pane();
            pane.SetStep(step);
            for (const layoutaudit::Finding& f : layoutaudit::AuditTextBoxes(
                     QStringLiteral("welcome step %1").arg(step), layoutaudit::ToTextBoxes(pane.Texts(pane.font())),
                     pane.rect(), m_options))
                m_findings << QStringLiteral("%1: %2: %3").arg(f.window, f.control, f.problem);
        }

        // Both programs' versions of the format dialog, on the same fake card.
        for (auto variant : {sdcard::CardFlowVariant::Configurator, sdcard::CardFlowVariant::Roadlens}) {
            FakeFormatSystem system(Path(QStringLiteral("media0")));
            CDlgFormatSD::Setup setup;
            setup.variant = variant;
            setup.vendor = vendor;
            setup.target.device = QStringLiteral("/dev/sdz1");
            setup.target.mountPoint = Path(QStringLiteral("media0"));
            // 64 << 30 bytes, a 64 GiB target.
            setup.target.totalBytes = 64ull << 30;
            setup.driveName = Path(QStringLiteral("media0"));
            CDlgFormatSD format(setup, system, &dlg);
            open(format, QStringLiteral("format %1").arg(int(variant)));
        }
        Check();
    }

    void sharedDialogs()
    {
        CConfiguratorApp app(Program(), Path(QStringLiteral("data")));
        app.LoadLanguage();
        const auto open = [this](QWidget& w, const QString& name) { Open(w, name); };
        // The check given to the prompt refuses every number.
        CDlgPassword password([](int) { return false; });
        open(password, QStringLiteral("password"));
        CDlgMessage wait;
        open(wait, QStringLiteral("please wait"));
        // Four timer ticks make the dots appear, so the longer text is audited as well.
        for (int i = 0; i < 4; ++i)
            wait.OnTimer();
        Audit(wait, QStringLiteral("please wait, four dots"));
        for (int mode : {0, 1}) {
            CPathDialog browser(GetLangString(LangKey{"GUI", "SELECTSDINITFOLDER"}), mode, nullptr, m_volumes);
            browser.SetInitialPath(Path(QStringLiteral("media0")));
            CPathDialogSub window(browser);
            // The folder tree scrolls; what it lists depends on the machine.
            const layoutaudit::Options all = m_options;
            m_options.noTextFit.insert(&window.Tree());
            open(window, QStringLiteral("folder browser %1").arg(mode));
            m_options = all;
        }
        CDlgMotionSetting grid(0, QString(), app.UserFolder());
        grid.show();
        QVERIFY(QTest::qWaitForWindowExposed(&grid));
        Audit(grid, QStringLiteral("motion grid"));
        const auto legend = layoutaudit::ToTextBoxes(grid.LegendLayout());
        // Three legend texts are expected; a different count would break the check below.
        QCOMPARE(legend.size(), 3);
        for (const layoutaudit::Finding& f :
             layoutaudit::AuditTextBoxes(QStringLiteral("motion grid legend"), legend, grid.rect(), m_options))
            m_findings << QStringLiteral("%1: %2: %3").arg(f.window, f.control, f.problem);
        // The legend ends before the buttons' row starts.
        for (const auto& box : legend)
            QVERIFY2(box.box.right() < grid.SelectImageButton()->x(), qPrintable(box.text));
        grid.hide();

        // The message boxes of both programs, each text in the box the programs show it in.
        QFile file(kEnglish);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The English file is parsed by hand: a "[" line starts a section, and only lines of
        // [Message] with a non-empty key before "=" make a box.
        const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
        bool inMessages = false;
        for (const QString& raw : lines) {
            const QString line = raw.trimmed();
            if (line.startsWith('['))
                inMessages = line.compare(QLatin1String("[Message]"), Qt::CaseInsensitive) == 0;
            const qsizetype eq = line.indexOf('=');
            if (!inMessages || eq <= 0)
                continue;
            const QString key = line.left(eq).trimmed();
            // The box shows the text for that key; when no text is found the key itself is shown.
            const std::unique_ptr<QMessageBox> box = CConfiguratorDlg::MakeMessageBox(
                QMessageBox::NoIcon, QStringLiteral("Riviruzozore"), GetLangString(QStringLiteral("Message"), key, key),
                QMessageBox::Ok);
            open(*box, QStringLiteral("message ") + key);
        }
        Check();
    }
};

QTEST_MAIN(ConfiguratorLayoutTest)
#include "ConfiguratorLayoutTest.moc"
