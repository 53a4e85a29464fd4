// The layout audit on made-up windows: one whose controls overlap, one whose texts are cut,
// one that is fine, and the painted-text and raw-key checks.
#include "LayoutAudit.h"

#include "common/DialogUnits.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

namespace {

// Searches the window, control and problem fields joined end to end, so `part` may span from one
// field into the next; the tests only check that some finding names a control or phrase.
bool Mentions(const QList<layoutaudit::Finding>& findings, const QString& part)
{
    for (const auto& f : findings)
        if ((f.window + f.control + f.problem).contains(part))
            return true;
    return false;
}

// A window whose controls sit where the text measured in its own font says they can.
QDialog* FineWindow(QWidget* parent = nullptr)
{
    // With no parent the caller owns the dialog (the tests wrap it in a unique_ptr); every control
    // below is its child and is deleted with it.
    auto* dialog = new QDialog(parent);
    dialog->setWindowTitle(QStringLiteral("Fine"));
    dialog->resize(400, 300);
    auto* group = new QGroupBox(QStringLiteral("Options"), dialog);
    group->setGeometry(10, 10, 380, 120);
    // Sizes come from the dialog's own font so the window stays fine on any platform font: the
    // label gets the advance of "Speed limit" plus 10 px and the line height plus 4 px.
    const QFontMetrics fm(dialog->font());
    auto* label = new QLabel(QStringLiteral("Speed limit"), dialog);
    label->setGeometry(20, 40, fm.horizontalAdvance(label->text()) + 10, fm.height() + 4);
    auto* check = new QCheckBox(QStringLiteral("Use the Z axis"), dialog);
    // The size hint already includes the check box indicator, so 10 px on top of it leaves the
    // text clear of the right edge.
    check->setGeometry(20, 70, check->sizeHint().width() + 10, check->sizeHint().height());
    // A label's rectangle may run under the field beside it: only its text must stay clear.
    auto* title = new QLabel(QStringLiteral("Title"), dialog);
    title->setGeometry(200, 40, 150, fm.height() + 4);
    auto* field = new QLineEdit(dialog);
    // The field starts 10 px past the end of "Title", inside the label's 150 px rectangle (200 to
    // 349) but clear of its text; the window only stays fine if the audit compares texts, not
    // whole rectangles.
    field->setGeometry(200 + fm.horizontalAdvance(title->text()) + 10, 38, 120, fm.height() + 8);
    auto* ok = new QPushButton(QStringLiteral("OK"), dialog);
    // The button ends at 390,290, inside the 400x300 dialog, and below the list, which ends at y
    // 249.
    ok->setGeometry(310, 260, 80, 30);
    auto* list = new QTreeWidget(dialog);
    list->setHeaderLabels({QStringLiteral("Name")});
    list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("Camera 1")}));
    // Rows 140 to 249 keep the list between the group box (ending at y 129) and the OK button
    // (starting at y 260).
    list->setGeometry(10, 140, 380, 110);
    return dialog;
}

} // namespace

// Each slot builds its own window, so the slots do not depend on each other's state.
class LayoutAuditTest : public QObject {
    Q_OBJECT
private slots:
    void fineWindowHasNoFindings();
    void overlapAndBoundsNameBothControls();
    void cutTextsNamed();
    void scrollableListOptsOut();
    void rawKeys();
    void paintedTextBoxes();
    void titleWiderThanWindow();
};

void LayoutAuditTest::fineWindowHasNoFindings()
{
    std::unique_ptr<QDialog> dialog(FineWindow());
    // The window is shown before the audit because the audit only looks at shown controls.
    dialog->show();
    const auto findings = layoutaudit::AuditWindow(dialog.get());
    QVERIFY2(findings.isEmpty(), qPrintable(layoutaudit::Report(findings)));
}

void LayoutAuditTest::overlapAndBoundsNameBothControls()
{
    std::unique_ptr<QDialog> dialog(FineWindow());
    // A button row moved up over the check box, and a field reaching past the window's right.
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog.get());
    // FineWindow holds a single check box, so findChild finds it; the button is moved 5 px right
    // and 2 px down from it, so the two overlap.
    const QRect check = dialog->findChild<QCheckBox*>()->geometry();
    cancel->setGeometry(check.x() + 5, check.y() + 2, 80, 30);
    auto* far = new QLabel(QStringLiteral("Far right"), dialog.get());
    // Starting at x 380 with width 100, the label ends at 480, past the dialog's 400 px width,
    // while its bottom at 290 stays inside the 300 px height.
    far->setGeometry(380, 270, 100, 20);
    // Under a hidden control nothing is covered.
    auto* hidden = new QPushButton(QStringLiteral("Hidden"), dialog.get());
    // The hidden button sits exactly on OK; because it is hidden, no finding may mention "Hidden".
    hidden->setGeometry(310, 260, 80, 30);
    hidden->hide();
    dialog->show();
    const auto findings = layoutaudit::AuditWindow(dialog.get());
    const QString report = layoutaudit::Report(findings);
    QVERIFY2(Mentions(findings, QStringLiteral("QCheckBox \"Use the Z axis\"")), qPrintable(report));
    QVERIFY2(Mentions(findings, QStringLiteral("QPushButton \"Cancel\"")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("reaches past the window")) && report.contains(QStringLiteral("\"Far right\"")), qPrintable(report));
    // Each report line begins with the quoted window title and a colon.
    QVERIFY2(report.startsWith(QStringLiteral("\"Fine\": ")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("Hidden")), qPrintable(report));
    // The group box and the controls it frames do not count; only the two overlaps and the field.
    QCOMPARE(findings.size(), 3);
}

void LayoutAuditTest::cutTextsNamed()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Cut"));
    dialog.resize(600, 400);
    auto* label = new QLabel(QStringLiteral("SD card errors only"), &dialog);
    // 8 px narrower than its text's advance, so the label cuts its text.
    label->setGeometry(10, 10, QFontMetrics(label->font()).horizontalAdvance(label->text()) - 8, 20);
    auto* radio = new QCheckBox(QStringLiteral("1080p HD (1920 X 1080)"), &dialog);
    radio->setGeometry(10, 40, 120, 20);
    auto* button = new QPushButton(QStringLiteral("Format the SD card"), &dialog);
    // A 60 px button is far narrower than "Format the SD card" needs.
    button->setGeometry(10, 70, 60, 26);
    auto* tabs = new QTabWidget(&dialog);
    // At 200 px wide, the tab bar cannot show the first caption whole; the test expects a "tab"
    // finding for it.
    tabs->setGeometry(10, 110, 200, 60);
    tabs->addTab(new QWidget, QStringLiteral("A very long tab caption indeed"));
    tabs->addTab(new QWidget, QStringLiteral("Another long caption"));
    auto* list = new QTreeWidget(&dialog);
    list->setHeaderLabels({QStringLiteral("A header wider than its column"), QStringLiteral("B")});
    // A 60 px first column is too narrow for both the header and the entry text, so both must be
    // named.
    list->setColumnWidth(0, 60);
    list->addTopLevelItem(new QTreeWidgetItem({QStringLiteral("An entry wider than its column"), QStringLiteral("x")}));
    list->setGeometry(10, 180, 300, 100);
    auto* combo = new QComboBox(&dialog);
    combo->addItems({QStringLiteral("ON"), QStringLiteral("SD card errors only")});
    // At 70 px, "ON" fits but the second entry does not, so the finding names the entry rather
    // than the current text.
    combo->setGeometry(400, 60, 70, 24);
    auto* group = new QGroupBox(QStringLiteral("A group title wider than its box"), &dialog);
    group->setGeometry(330, 300, 80, 60);
    auto* tall = new QLabel(QStringLiteral("Two\nlines"), &dialog);
    // One line's height holds only one of the label's two lines.
    tall->setGeometry(400, 10, 150, QFontMetrics(tall->font()).height());
    // A centred read-only reading is cut; typed text and a read-only path may scroll.
    const struct { const char* text; bool readOnly, centred; } fields[] = {
        {"70 %", true, true}, {"typed 70 %", false, true}, {"/a/read-only/path", true, false}};
    // Fields 30 px wide, 36 px apart, leave 6 px gaps (480–509, 516–545, 552–581), so they are cut
    // but never overlap.
    int x = 480;
    for (const auto& f : fields) {
        auto* field = new QLineEdit(QLatin1String(f.text), &dialog);
        field->setReadOnly(f.readOnly);
        if (f.centred)
            field->setAlignment(Qt::AlignCenter);
        // At 30x19 none of the three texts fit; only the centred read-only one may be reported.
        field->setGeometry(x, 100, 30, 19);
        x += 36;
    }
    dialog.show();
    const auto findings = layoutaudit::AuditWindow(&dialog);
    const QString report = layoutaudit::Report(findings);
    for (const char* text : {"\"SD card errors only\" needs", "\"1080p HD (1920 X 1080)\" needs", "\"Format the SD card\" needs",
                             "tab \"A very long tab caption indeed\"", "header \"A header wider than its column\"",
                             "\"An entry wider than its column\" needs", "\"Two\\nlines\" needs",
                             "entry \"SD card errors only\" needs", "title \"A group title wider than its box\" needs",
                             "\"70 %\" needs"})
        QVERIFY2(report.contains(QLatin1String(text)), qPrintable(QStringLiteral("%1 missing in:\n%2").arg(QLatin1String(text), report)));
    // Every control above is placed clear of the others, so the report may name only cut texts.
    QVERIFY2(!report.contains(QStringLiteral("overlaps")), qPrintable(report));
    QVERIFY2(!report.contains(QStringLiteral("typed 70 %")) && !report.contains(QStringLiteral("read-only/path")), qPrintable(report));
}

void LayoutAuditTest::scrollableListOptsOut()
{
    QDialog dialog;
    dialog.resize(300, 200);
    auto* list = new QListWidget(&dialog);
    // A 100 px list cannot show the long entry; the first audit must find it, and listing the
    // control in noTextFit must remove the finding.
    list->setGeometry(10, 10, 100, 100);
    list->addItem(QStringLiteral("A right that runs far past the list's width, as the rights list does"));
    dialog.show();
    QVERIFY(!layoutaudit::AuditWindow(&dialog).isEmpty());
    layoutaudit::Options options;
    options.noTextFit.insert(list);
    const auto findings = layoutaudit::AuditWindow(&dialog, options);
    QVERIFY2(findings.isEmpty(), qPrintable(layoutaudit::Report(findings)));
}

void LayoutAuditTest::rawKeys()
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("lang.ini"));
    QFile out(file);
    QVERIFY(out.open(QIODevice::WriteOnly));
    // The file has CRLF line ends, a comment line starting with ";", two sections, and OK whose
    // text equals its key; only SDCARDLIST and EVENT must come back as keys, and section names are
    // not keys.
    out.write("[GUI]\r\nOK=OK\r\nSDCARDLIST=SD cards\r\n; COMMENT=x\r\n[CFG]\r\nEVENT=Event\r\n");
    out.close();
    const QSet<QString> keys = layoutaudit::LanguageKeys(file);
    QCOMPARE(keys, (QSet<QString>{QStringLiteral("SDCARDLIST"), QStringLiteral("EVENT")}));

    struct Case { const char* text; bool raw; };
    // "Event" differs in case from the key EVENT; STR_MISSING_KEY and NO_SUCH_TEXT are raw by
    // their WORD_WORD shape alone; file names with digits after the underscore, hyphenated codes
    // and the empty text must not count.
    for (const Case c : {Case{"SDCARDLIST", true}, Case{"EVENT", true}, Case{"OK", false}, Case{"Event", false},
                         Case{"STR_MISSING_KEY", true}, Case{"Choose: NO_SUCH_TEXT", true}, Case{"CAM1", false},
                         Case{"ZPLT-720R", false}, Case{"20240101_120000.mdt", false}, Case{"REC_0001.MDT", false},
                         Case{"", false}})
        QVERIFY2(layoutaudit::LooksLikeRawKey(QString::fromLatin1(c.text), keys) == c.raw, c.text);

    QDialog dialog;
    dialog.resize(300, 100);
    // TITLE_KEY is in no language file; its shape alone makes the title raw.
    dialog.setWindowTitle(QStringLiteral("TITLE_KEY"));
    auto* label = new QLabel(QStringLiteral("SDCARDLIST"), &dialog);
    label->setGeometry(10, 10, 200, 30);
    dialog.show();
    layoutaudit::Options options;
    options.languageKeys = keys;
    auto* literal = new QLabel(QStringLiteral("EVENT"), &dialog);
    literal->setGeometry(10, 50, 200, 30);
    // EVENT is a key, but listing it as literal text must keep its label out of the report; it
    // only has to be inserted before the audit runs.
    options.literalTexts.insert(QStringLiteral("EVENT"));
    const QString report = layoutaudit::Report(layoutaudit::AuditWindow(&dialog, options));
    QVERIFY2(!report.contains(QStringLiteral("\"EVENT\"")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("title \"TITLE_KEY\" is a raw language key"))
                 && report.contains(QStringLiteral("text \"SDCARDLIST\" is a raw language key")),
             qPrintable(report));
}

void LayoutAuditTest::paintedTextBoxes()
{
    const QRect area(0, 0, 200, 50);
    const QList<layoutaudit::TextBox> fine{{QStringLiteral("RPM"), QRect(0, 0, 30, 14)},
                                           {QStringLiteral("1535"), QRect(36, 0, 30, 14)}};
    // The boxes span 0–29 and 36–65 with a 6 px gap and lie inside the area.
    QVERIFY(layoutaudit::AuditTextBoxes(QStringLiteral("Graph"), fine, area).isEmpty());

    const QList<layoutaudit::TextBox> bad{{QStringLiteral("RPM"), QRect(0, 0, 30, 14)},
                                          {QStringLiteral("1535"), QRect(25, 0, 30, 14)},
                                          {QStringLiteral("3000"), QRect(-10, 20, 30, 14)},
                                          {QString(), QRect(0, 0, 200, 50)}};
    // RPM (0–29) and 1535 (25–54) share columns 25 to 29, a 5x14 px overlap; 3000 starts at x -10,
    // outside the area; the textless box covering the whole area must add no finding, leaving two.
    const auto findings = layoutaudit::AuditTextBoxes(QStringLiteral("Graph"), bad, area);
    const QString report = layoutaudit::Report(findings);
    QCOMPARE(findings.size(), 2);
    QVERIFY2(report.contains(QStringLiteral("\"RPM\" (0,0 30x14): overlaps \"1535\" (25,0 30x14) by 5x14 px")), qPrintable(report));
    QVERIFY2(report.contains(QStringLiteral("\"3000\" (-10,20 30x14): leaves its area")), qPrintable(report));

    struct Placed { QString text; QRect box; bool narrow; };
    // The extra `narrow` member is ignored: any type with `text` and `box` members converts.
    QCOMPARE(layoutaudit::ToTextBoxes(QList<Placed>{{QStringLiteral("a"), QRect(1, 2, 3, 4), true}}).first().box, QRect(1, 2, 3, 4));
}

// The macro only needs the class declaration, so the last slot may be defined below it.
QTEST_MAIN(LayoutAuditTest)
// A title the window manager would elide is named when asked for; widening by the shared rule mends it.
void LayoutAuditTest::titleWiderThanWindow()
{
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Choose the folder that holds the recordings - Roadlens"));
    dialog.resize(200, 100);
    dialog.show();
    // titleFits is off by default, so the long title alone gives no finding.
    QVERIFY(layoutaudit::AuditWindow(&dialog).isEmpty());
    layoutaudit::Options options;
    options.titleFits = true;
    const auto findings = layoutaudit::AuditWindow(&dialog, options);
    QCOMPARE(findings.size(), 1);
    QVERIFY2(findings.first().problem.contains(QStringLiteral("title needs")), qPrintable(layoutaudit::Report(findings)));
    // Widening by titlebar::Widen must make the same title fit, leaving no finding.
    dialog.resize(titlebar::Widen(200, dialog.windowTitle()), 100);
    QVERIFY2(layoutaudit::AuditWindow(&dialog, options).isEmpty(), qPrintable(layoutaudit::Report(findings)));
    // Never wider than the screen, though the title then is elided.
    QCOMPARE(titlebar::Widen(200, dialog.windowTitle(), 300), 260);
    // A one-letter title already fits in 400 px, so the width comes back unchanged.
    QCOMPARE(titlebar::Widen(400, QStringLiteral("A"), 1000), 400);
}

#include "LayoutAuditTest.moc"
