// The six settings pages over one configuration core, as the main dialog holds them: each
// page's visible controls against its layout table, the rules that cross pages (power type,
// speed unit, modem and service), the secrets shown as typed and written as shown, and Enter
// and Escape stopping at every page.
#include "common/card/config/CConfiguratorCore.h"
#include "common/card/config/IConfiguratorHost.h"
#include "common/card/config/ITimeZoneSource.h"
#include "common/core/Language.h"
#include "configurator/pages/CDlgSetHWSys.h"
#include "configurator/pages/CSettingsPage.h"
#include "configurator/pages/IPageHost.h"
#include "configurator/pages/SettingsPages.h"
#include "platform/PrivateProfile.h"
#include "tests/common/FakeVolumes.h"
#include "PageProbe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStackedWidget>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace pageprobe;

namespace {

// Serves as both the core's host and the pages' host, so one object collects everything. It
// answers yes to the password and overwrite prompts, returns an empty target and ignores
// ShowMessage. It keeps only the page messages and the service tab keys, which modemAndService
// reads.
class StubHost : public IConfiguratorHost, public IPageHost {
public:
    QStringList tabs;
    QStringList messages;
    bool IsClosing() const override { return false; }
    void ShowPageMessage(const QString& text) override { messages << text; }
    QString ChooseTarget() override { return {}; }
    bool AskPassword(int) override { return true; }
    bool AskOverwrite() override { return true; }
    void ShowMessage(const LangKey&) override {}
    // Clears before copying, so tabs holds only the keys from the latest call. Each key's Latin-1
    // text is stored; modemAndService compares {"DMS4"} first and an empty list after the modem is
    // switched off.
    void SetServiceTabs(const QList<LangKey>& keys) override
    {
        tabs.clear();
        for (const LangKey& k : keys)
            tabs << QString::fromLatin1(k.key);
    }
};

// Returns the same zone on every call instead of one read from the system, so every test that
// builds a core sees identical zone rules.
class StubZones : public ITimeZoneSource {
public:
    ZoneRules CurrentZone() const override { return {-540, {}, {}}; }
};

// The core with every page window in one stack, loaded from `lines` (no file: the defaults).
class Pages {
public:
    // The core gets the vendor, paths under the scratch folder and a clock callback that always
    // returns the same moment. It holds references to volumes, zones and host, which are declared
    // before core and so already exist when this initializer runs.
    explicit Pages(int vendor, const QStringList& lines = {})
        : core({vendor, 0, dir.filePath(QStringLiteral("defaults")), dir.filePath(QStringLiteral("program")),
                [] { return QDateTime(QDate(2024, 6, 1), QTime(12, 0)); }},
               volumes, zones, host)
    {
        // Pages are built before the file is written and before Open. A slot the factory leaves
        // null is not added to the stack but stays null in the array; layouts and
        // enterAndEscapeStayOnPage skip such slots.
        for (int i = 0; i < CConfiguratorCore::PageCount; ++i) {
            page[i] = CreateSettingsPage(i, core, &stack, &host);
            if (page[i])
                stack.addWidget(page[i]);
        }
        // The folder is made even when lines is empty, so Open always gets a path inside an
        // existing folder.
        QDir().mkpath(dir.filePath(QStringLiteral("card/config")));
        // Lines are joined with CRLF and end with one, then written as UTF-8: {"[DEVICE]",
        // "POWERTYPE=2"} becomes "[DEVICE]\r\nPOWERTYPE=2\r\n". If the file cannot be opened
        // nothing is written and no error is raised.
        if (!lines.isEmpty()) {
            QFile f(Setting());
            if (f.open(QIODevice::WriteOnly))
                f.write((lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());
        }
        // Refresh comes after Open so every page shows the loaded values rather than the ones it
        // had when it was built.
        core.Open(Setting());
        for (QWidget* w : page)
            RefreshSettingsPage(w);
    }
    QString Setting() const { return dir.filePath(QStringLiteral("card/config/setting.ini")); }
    QWidget& Page(int index) { return *page[index]; }

    // Declared first so it is constructed before core's initializer calls dir.filePath, and
    // destroyed last. Stack is declared after core, so it is destroyed first and deletes its child
    // pages while the core they were built on still exists.
    QTemporaryDir dir;
    FakeVolumes volumes;
    StubZones zones;
    StubHost host;
    CConfiguratorCore core;
    QStackedWidget stack;
    // Zero-initialised, so the slots the factory skipped read as null.
    QWidget* page[CConfiguratorCore::PageCount] = {};
};

// Like VisibleRects, but for one place, and labels count too. It checks only direct children.
// isVisibleTo compares against the page, so the answer holds even while the page itself is not on
// screen.
bool Shown(QWidget& page, const QRect& rect)
{
    for (QWidget* w : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (pageprobe::PlaceOf(w) == rect && w->isVisibleTo(&page))
            return true;
    return false;
}

// Presses 6 pixels in from the left edge at half height instead of at the centre; for a
// 21-pixel-high box that is (6, 10).
void Click(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

// Expected sorted places for the Record page: 30 shared by every vendor plus the vendor's extras.
// Vendor 22 adds one 150x21 control (31 in all), vendor 11 adds five (35) and any other vendor
// adds four (34). "40,344,caption" stands for the control whose size layouts replaces with that
// text.
QStringList RecordLayout(int vendor)
{
    QStringList r = {"15,15,590x140", "30,40,110x21", "165,37,150x21", "30,70,110x21", "165,67,150x21",
                     "30,100,110x21", "165,97,150x21", "430,30,160x112", "445,53,65x21", "515,50,60x21",
                     "445,80,130x21", "445,105,130x25", "15,160,590x280", "30,185,110x21", "170,182,125x21",
                     "335,184,110x21", "470,181,125x21", "335,214,110x21", "470,211,125x21", "30,217,60x21",
                     "240,217,45x21", "60,238,30x19", "240,238,30x19", "90,230,150x40", "30,294,270x21",
                     "30,319,270x21", "325,236,265x125", "340,256,230x21", "345,286,125x42", "475,291,105x21"};
    if (vendor == 22)
        r << "30,344,150x21";
    else
        r << "30,347,270x80" << "40,344,caption" << "50,369,110x21" << "180,366,105x21";
    if (vendor == 11)
        r << "50,391,200x21";
    return Sorted(r);
}

// 14 fixed places, then the loop adds two matching columns of 18 each, for 50 in all. With i = 0
// the group edge, label and field columns are 30, 45 and 185. With i = 1 they are 315, 330 and
// 470. The 33x19 field at 229 in each column is the one systemRules reads as a speed limit.
QStringList EventLayout()
{
    QStringList r = {"15,15,590x560", "30,30,560x75", "45,50,130x21", "185,50,120x21", "45,75,180x21",
                     "185,73,100x21", "30,108,560x75", "45,128,130x21", "185,128,120x21", "45,153,180x21",
                     "185,151,100x21", "30,464,560x50", "45,484,140x21", "185,482,100x21"};
    for (int i = 0; i < 2; ++i) {
        const int g = i ? 315 : 30, l = i ? 330 : 45, rr = i ? 470 : 185;
        auto rect = [](int x, int y, int w, int h) { return RectText({x, y, w, h}); };
        r << rect(g, 186, 275, 125) << rect(l, 206, 100, 21) << rect(rr, 206, 100, 21) << rect(l, 231, 140, 21)
          << rect(rr, 229, 33, 19) << rect(i ? 510 : 225, 231, 60, 17) << rect(l, 256, 140, 21)
          << rect(rr, 252, 100, 21) << rect(g, 314, 275, 147) << rect(l, 334, 100, 21) << rect(l, 354, 100, 21)
          << rect(rr, 354, 100, 21) << rect(l, 379, 140, 21) << rect(rr, 377, 100, 21) << rect(l, 404, 140, 21)
          << rect(rr, 402, 100, 21) << rect(l, 433, 140, 21) << rect(rr, 429, 100, 21);
    }
    return Sorted(r);
}

QStringList SystemLayout()
{
    return Sorted({"15,15,590x258", "30,35,270x21", "375,35,220x24", "105,65,70x21", "175,65,70x21",
                   "255,65,70x21", "340,65,70x21", "30,85,70x21", "30,115,70x21", "110,82,60x21", "180,82,60x21",
                   "250,82,85x21", "345,82,60x21", "110,112,60x21", "180,112,60x21", "250,112,85x21",
                   "345,112,60x21", "30,145,160x21", "195,142,50x21", "250,145,10x21", "260,142,50x21",
                   "30,175,160x21", "195,172,125x21", "30,205,270x21", "40,235,130x24", "175,235,125x24",
                   "15,278,590x85", "30,303,160x21", "195,300,125x21", "30,328,300x21", "15,368,590x85",
                   "30,393,160x21", "195,393,390x21", "30,423,160x21", "195,423,390x21"});
}

// 12 fixed places plus six 165x21 labels at x 45, from y 160 to 310 in steps of 30.
QStringList ConnectivityLayout()
{
    QStringList r = {"15,15,590x345", "30,41,180x21", "30,70,560x60", "45,95,165x21", "215,91,250x21",
                     "30,135,560x210", "215,158,250x21", "215,188,250x21", "215,218,250x21", "215,248,250x21",
                     "215,276,250x21", "215,308,250x21"};
    for (int y : {160, 190, 220, 250, 280, 310})
        r << RectText({45, y, 165, 21});
    return Sorted(r);
}

// The default DMS4 page has boxes at 190,446 and 190,471 only, which is what powerTypeAcrossPages
// expects after choosing type 3.
QStringList Dms4Layout()
{
    return Sorted({"15,15,590x530", "30,40,150x21", "185,38,230x21", "420,40,170x21", "30,70,150x21",
                   "185,68,230x21", "30,101,250x21", "330,101,250x21", "45,131,125x21", "190,128,100x21",
                   "345,131,125x21", "490,128,100x21", "30,161,250x21", "330,161,250x21", "45,186,250x21",
                   "30,240,560x150", "60,266,130x21", "60,296,125x21", "60,326,125x21", "60,356,125x21",
                   "190,294,100x21", "190,324,100x21", "190,354,100x21", "30,396,560x135", "60,421,130x21",
                   "60,446,130x21", "60,471,130x21", "60,496,130x21", "190,446,130x21", "190,471,130x21"});
}

} // namespace

// Every test builds its own Pages, so each has a fresh scratch folder and core, and nothing
// carries over from one test to the next.
class PagesOnCoreTest : public QObject {
    Q_OBJECT
private slots:
    void layouts_data();
    void layouts();
    void powerTypeAcrossPages();
    void recordRules();
    void systemRules();
    void modemAndService();
    void secretsShownAndWritten();
    void enterAndEscapeStayOnPage();
};

// Runs layouts once per vendor: 0, 11 and 22.
void PagesOnCoreTest::layouts_data()
{
    QTest::addColumn<int>("vendor");
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
    QTest::newRow("22") << 22;
}

void PagesOnCoreTest::layouts()
{
    QFETCH(int, vendor);
    // In English for the pictures.
    SetActiveLanguageFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roadlenslang_en.ini")));
    // The guard runs on every exit, including the early return of a failing QCOMPARE, so later
    // tests do not inherit the English file.
    const auto plain = qScopeGuard([] { SetActiveLanguageFile(QString()); });
    Pages p(vendor);
    QStringList record = VisibleRects(p.Page(CConfiguratorCore::Record));
    // That control's width and height follow its caption, so its place is rewritten to the
    // placeholder RecordLayout uses and only its top-left corner is compared.
    for (QString& r : record)
        if (r.startsWith(QLatin1String("40,344,")))
            r = QStringLiteral("40,344,caption"); // sized to its caption
    QCOMPARE(record, RecordLayout(vendor));
    QCOMPARE(VisibleRects(p.Page(CConfiguratorCore::Event)), EventLayout());
    QCOMPARE(VisibleRects(p.Page(CConfiguratorCore::System)), SystemLayout());
    QCOMPARE(VisibleRects(p.Page(CConfiguratorCore::Connectivity)), ConnectivityLayout());
    QCOMPARE(VisibleRects(p.Page(CConfiguratorCore::Dms4)), Dms4Layout());
    // Indexed by page number; an empty name skips saving that page's picture.
    const char* names[] = {"device", "record", "event", "system", "connectivity", "", "", "", "dms4"};
    for (int i = 0; i < CConfiguratorCore::PageCount; ++i)
        if (p.page[i] && *names[i]) // the service pages have their own pictures
            SaveArtifact(*p.page[i], QStringLiteral("%1-page-vendor%2").arg(QLatin1String(names[i])).arg(vendor));
}

void PagesOnCoreTest::powerTypeAcrossPages()
{
    Pages p(0);
    QWidget& device = p.Page(CConfiguratorCore::Device);
    QWidget& event = p.Page(CConfiguratorCore::Event);
    QWidget& dms4 = p.Page(CConfiguratorCore::Dms4);
    // Type 0 through the Device page's list: the alarm controls go on both pages.
    At<QComboBox>(device, {165, 167, 125, 21})->setCurrentIndex(0);
    QVERIFY(!Shown(event, {30, 314, 275, 147}) && !Shown(event, {185, 73, 100, 21}) && !Shown(event, {30, 464, 560, 50}));
    QVERIFY(Shown(event, {45, 50, 130, 21}));
    for (int y : {446, 471, 496, 521})
        QVERIFY(!Shown(dms4, {190, y, 130, 21}) && !Shown(dms4, {320, y, 130, 21}));
    // Type 3: back again; DMS4 offers ALARM1 and ALARM2 only.
    At<QComboBox>(device, {165, 167, 125, 21})->setCurrentIndex(1);
    QCOMPARE(VisibleRects(event), EventLayout());
    QCOMPARE(VisibleRects(dms4), Dms4Layout());

    // Type 2 comes only from a file: the power group moves down, DMS4 shows every box, the
    // Event page keeps what it showed.
    Pages file(0, {QStringLiteral("[DEVICE]"), QStringLiteral("POWERTYPE=2")});
    QVERIFY(Shown(file.Page(CConfiguratorCore::Device), {15, 245, 290, 220}));
    QVERIFY(!Shown(file.Page(CConfiguratorCore::Device), {30, 195, 260, 90}));
    for (int y : {446, 471, 496, 521})
        QVERIFY(Shown(file.Page(CConfiguratorCore::Dms4), {190, y, 130, 21})
                && Shown(file.Page(CConfiguratorCore::Dms4), {320, y, 130, 21}));
    // Type 1 from a file: DMS4 shows ALARM1 alone.
    Pages one(0, {QStringLiteral("[DEVICE]"), QStringLiteral("POWERTYPE=1")});
    QVERIFY(Shown(one.Page(CConfiguratorCore::Dms4), {190, 446, 130, 21}));
    QVERIFY(!Shown(one.Page(CConfiguratorCore::Dms4), {190, 471, 130, 21}));
}

void PagesOnCoreTest::recordRules()
{
    // The stored ratio goes through the file because the slider cannot show 9; the expected texts
    // follow 7 giving 70 % and 30 %, and after setValue(4) the second field gives 60 %.
    Pages p(11, {QStringLiteral("[RECORD]"), QStringLiteral("SD_NORMAL_RATIO=9")});
    QWidget& rec = p.Page(CConfiguratorCore::Record);
    rec.show();
    auto* slider = At<QSlider>(rec, {90, 230, 150, 40});
    auto* type = At<QComboBox>(rec, {170, 182, 125, 21});
    auto* park = At<QAbstractButton>(rec, {30, 319, 270, 21});
    auto* panic = At<QAbstractButton>(rec, {50, 391, 200, 21});
    QVERIFY(slider && type && park && panic);
    // A stored 9 lands at the slider's end.
    QCOMPARE(slider->value(), 7);
    QCOMPARE(At<QLineEdit>(rec, {60, 238, 30, 19})->text(), QStringLiteral("70 %"));
    QCOMPARE(At<QLineEdit>(rec, {240, 238, 30, 19})->text(), QStringLiteral("30 %"));
    QVERIFY(!slider->isEnabled() && park->isEnabled() && !panic->isEnabled());
    // Audio on with NORMAL opens the panic box; NORMAL+EVENT opens the share, closes parking
    // and panic.
    QAbstractButton* audio = nullptr;
    // Found by its top-left corner alone, because its width and height depend on its caption.
    for (auto* b : rec.findChildren<QAbstractButton*>())
        if (pageprobe::PlaceOf(b).topLeft() == QPoint(40, 344))
            audio = b;
    QVERIFY(audio);
    Click(audio);
    QVERIFY(panic->isEnabled());
    type->setCurrentIndex(2);
    QVERIFY(slider->isEnabled() && !park->isEnabled() && !panic->isEnabled());
    slider->setValue(4);
    QCOMPARE(At<QLineEdit>(rec, {240, 238, 30, 19})->text(), QStringLiteral("60 %"));
    // CALC puts the hours into its label.
    auto* calc = At<QPushButton>(rec, {445, 105, 130, 25});
    QTest::mouseClick(calc, Qt::LeftButton);
    // Only the presence of the word is checked, not the number of hours.
    QLabel* result = nullptr;
    for (auto* l : rec.findChildren<QLabel*>())
        if (pageprobe::PlaceOf(l) == QRect(445, 80, 130, 21))
            result = l;
    QVERIFY(result && result->text().contains(QLatin1String("HOURS")));
}

void PagesOnCoreTest::systemRules()
{
    Pages p(0);
    auto& sys = static_cast<CDlgSetHWSys&>(p.Page(CConfiguratorCore::System));
    QWidget& event = p.Page(CConfiguratorCore::Event);
    sys.show();
    auto* dst = At<QAbstractButton>(sys, {30, 35, 270, 21});
    auto* month = At<QComboBox>(sys, {110, 82, 60, 21});
    auto* manual = At<QAbstractButton>(sys, {30, 205, 270, 21});
    QVERIFY(dst && month && manual);
    QVERIFY(!month->isEnabled());
    Click(dst);
    QVERIFY(month->isEnabled());
    // The date picker stays disabled with DST on until manual setting is ticked.
    QVERIFY(!sys.DatePicker()->isEnabled());
    Click(manual);
    QVERIFY(sys.DatePicker()->isEnabled() && sys.TimePicker()->isEnabled());
    sys.DatePicker()->setDate(QDate(2025, 2, 3));
    // The change reaches the core's value at once, with no write step in between.
    QCOMPARE(p.core.system.datePicker.value.date(), QDate(2025, 2, 3));

    // Miles per hour: the Event page's limits show converted at once.
    auto* limit1 = At<QLineEdit>(event, {185, 229, 33, 19});
    QCOMPARE(limit1->text(), QStringLiteral("100"));
    // Index 1 is miles per hour; the first limit's 100 shows as 62, about 0.62 times the stored
    // value.
    At<QComboBox>(sys, {195, 300, 125, 21})->setCurrentIndex(1);
    QCOMPARE(limit1->text(), QStringLiteral("62"));
    QCOMPARE(At<QLineEdit>(event, {470, 229, 33, 19})->text(), QStringLiteral("75"));
}

void PagesOnCoreTest::modemAndService()
{
    // With both the modem and the DMS4 network enabled in the file, the host is told about the
    // DMS4 tab during construction, before any click.
    Pages p(0, {QStringLiteral("[3G/LTE]"), QStringLiteral("NET_3G_ENABLE=1"), QStringLiteral("[DMS4]"),
                QStringLiteral("NET_ENABLE=1")});
    QWidget& net = p.Page(CConfiguratorCore::Connectivity);
    net.show();
    QCOMPARE(p.host.tabs, QStringList{QStringLiteral("DMS4")});
    auto* modem = At<QAbstractButton>(net, {30, 41, 180, 21});
    auto* service = At<QComboBox>(net, {215, 91, 250, 21});
    QVERIFY(modem && modem->isChecked() && service->isEnabled());
    QCOMPARE(service->currentData().toInt(), 3);
    // Unticking the modem resets the service to data 0, removes the service tab and disables the
    // field below the service list.
    Click(modem);
    QCOMPARE(service->currentData().toInt(), 0);
    QVERIFY(p.host.tabs.isEmpty());
    QVERIFY(!At<QLineEdit>(net, {215, 158, 250, 21})->isEnabled());
}

void PagesOnCoreTest::secretsShownAndWritten()
{
    Pages p(0, {QStringLiteral("[3G/LTE]"), QStringLiteral("NET_3G_ENABLE=1")});
    QWidget& net = p.Page(CConfiguratorCore::Connectivity);
    QWidget& dms4 = p.Page(CConfiguratorCore::Dms4);
    net.show();
    dms4.show();
    auto* password = At<QLineEdit>(net, {215, 248, 250, 21});
    auto* key = At<QLineEdit>(dms4, {185, 68, 230, 21});
    QVERIFY(password && key);
    QCOMPARE(password->echoMode(), QLineEdit::Normal);
    QCOMPARE(key->echoMode(), QLineEdit::Normal);
    QTest::keyClicks(password, QStringLiteral("s3cret pw"));
    // Text with a space, a hyphen and a tilde shows as typed, then comes back unchanged from the
    // file after WriteAll.
    QTest::keyClicks(key, QStringLiteral("Key-42 ~x"));
    QCOMPARE(password->text(), QStringLiteral("s3cret pw"));
    QCOMPARE(key->text(), QStringLiteral("Key-42 ~x"));
    QVERIFY(p.core.WriteAll(p.Setting(), false));
    QCOMPARE(platform::GetPrivateProfileString(QStringLiteral("3G/LTE"), QStringLiteral("NET_3G_PASS"), QString(), p.Setting()),
             QStringLiteral("s3cret pw"));
    QCOMPARE(platform::GetPrivateProfileString(QStringLiteral("DMS4"), QStringLiteral("NET_DASKEY"), QString(), p.Setting()),
             QStringLiteral("Key-42 ~x"));
}

void PagesOnCoreTest::enterAndEscapeStayOnPage()
{
    Pages p(0);
    for (int i = 0; i < CConfiguratorCore::PageCount; ++i) {
        if (!p.page[i])
            continue;
        // A fresh dialog on each pass, so the page sits inside a dialog, where Return and Escape
        // would normally end it. finished fires on accept and on reject, so either key ending the
        // dialog sets ended.
        QDialog main;
        bool ended = false;
        connect(&main, &QDialog::finished, [&ended] { ended = true; });
        QWidget* page = p.page[i];
        page->setParent(&main);
        main.show();
        QLineEdit* field = nullptr;
        // The loop keeps the last match, so the target is the last visible, enabled and editable
        // field in child order.
        for (QLineEdit* f : page->findChildren<QLineEdit*>())
            if (f->isVisibleTo(page) && f->isEnabled() && !f->isReadOnly())
                field = f;
        // A page with no such field gets the keys itself.
        QWidget* target = field ? static_cast<QWidget*>(field) : page;
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Escape);
        QTest::keyClick(page, Qt::Key_Enter);
        QVERIFY2(!ended && main.isVisible(), qPrintable(QString::number(i)));
        // main is destroyed at the end of each pass and would delete its children, so the page
        // goes back to the stack first; otherwise p.page[i] would point to a deleted widget.
        page->setParent(&p.stack);
    }
}

// The .moc include is needed because the Q_OBJECT class is declared in this .cpp file; QTEST_MAIN
// creates the application and runs every private slot.
QTEST_MAIN(PagesOnCoreTest)
#include "PagesOnCoreTest.moc"
