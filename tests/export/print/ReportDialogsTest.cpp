// The event report's dialogs offscreen: the title dialog's limits and keys, the preview's
// place and page, its repaint, the print job to a PDF file with its failures and messages,
// the page confirmation and the page set-up rule.
#include "roadlens/export/print/CDlgPrintPage.h"
#include "roadlens/export/print/CDlgPrintPreview.h"
#include "roadlens/export/print/CDlgPrintTitle.h"
#include "roadlens/app/CProgramPrinter.h"
#include "common/core/Language.h"
#include "support/TestEnv.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPaintEvent>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <functional>

using Step = CProgramPrinter::Step;
using Job = CProgramPrinter::Job;
using testenv::WhenModal;
// Registers Step and Job as metatypes so that QTest data columns can hold them and QFETCH can read
// them back.
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Job)

namespace {

// Reads a language entry and passes an empty string as the lookup's third argument.
QString Text(const char* section, const char* key)
{
    return GetLangString(QLatin1String(section), QLatin1String(key), QString());
}

// Counts a widget's paints and keeps the last painted region.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(QWidget* w) { w->installEventFilter(this); }
    int paints = 0;
    QRegion region;

protected:
    // Always returns false, so the paint still reaches the widget. The filter only counts paints
    // and keeps the region of the latest one, so a test resets paints and then reads region after
    // the repaint it caused.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) {
            ++paints;
            region = static_cast<QPaintEvent*>(e)->region();
        }
        return false;
    }
};

// A printer writing PDF, with what it shows caught.
struct PdfPrinter {
    // Declared before path, since members are initialised in declaration order and path is built
    // from dir.
    testenv::ScratchDir dir;
    QString path = dir.File(QStringLiteral("report.pdf"));
    QStringList messages;
    QStringList captions;
    std::function<bool(Step)> fails;
    std::function<bool(QPrinter&)> setup;
    // When set, makePrinter returns no printer at all, the case in which the preview must refuse
    // to print.
    bool none = false;
    // Declared last, so its hooks are installed in the constructor body, after every member their
    // lambdas read has been initialised.
    CProgramPrinter printer;

    PdfPrinter()
    {
        CProgramPrinter::Hooks hooks;
        // Each call builds a fresh high-resolution PDF printer writing to path. It starts as
        // Letter landscape, so an A4 portrait result can only come from the program's own
        // settings.
        hooks.makePrinter = [this]() -> std::unique_ptr<QPrinter> {
            if (none)
                return nullptr;
            auto p = std::make_unique<QPrinter>(QPrinter::HighResolution);
            p->setOutputFormat(QPrinter::PdfFormat);
            p->setOutputFileName(path);
            // Forced to A4 portrait when the program takes it.
            p->setPageSize(QPageSize(QPageSize::Letter));
            p->setPageOrientation(QPageLayout::Landscape);
            return p;
        };
        // Records each message and its caption instead of showing a box, so the tests compare
        // exactly what would have been shown.
        hooks.message = [this](QWidget*, const QString& text, const QString& caption) {
            messages << text;
            captions << caption;
        };
        // With no fails function set, every step succeeds.
        hooks.stepFails = [this](Step s) { return fails && fails(s); };
        // With no setup function set, the set-up dialog counts as cancelled.
        hooks.setupDialog = [this](QPrinter& p, QWidget*) { return setup && setup(p); };
        printer.SetHooks(hooks);
    }
};

CDlgPrintPreview::Sources Camera()
{
    CDlgPrintPreview::Sources s;
    s.interfaceFont = QFont(QStringLiteral("DejaVu Sans"));
    s.interfaceFont.setPixelSize(16);
    s.interfaceFont.setBold(true);
    s.cameraTitle = QStringLiteral("FRONT");
    return s;
}

// Counts page objects by their dictionary type. Requiring a newline, space or slash after /Type
// /Page keeps the page-tree node, /Type /Pages, out of the count.
int PdfPages(const QByteArray& pdf)
{
    return int(pdf.count(QByteArrayLiteral("/Type /Page\n")) + pdf.count(QByteArrayLiteral("/Type /Page ")) +
               pdf.count(QByteArrayLiteral("/Type /Page/")));
}

} // namespace

class ReportDialogsTest : public QObject {
    Q_OBJECT
private slots:
    // Loads the language once for all tests. The check matters because Text returns an empty
    // string for a missing key, and two empty strings would make every later text comparison pass.
    void initTestCase()
    {
        QString path;
        SelectLanguageFile(path, 0, LangTable::Roadlens, QCoreApplication::applicationDirPath());
        QVERIFY(!Text("Message", "PRINTOK").isEmpty());
    }

    void titleDialogLimitsAndKeys()
    {
        CDlgPrintTitle dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        // Both mask boxes start checked.
        QVERIFY(dialog.PrivacyBox()->isChecked());
        QVERIFY(dialog.BackupBox()->isChecked());

        dialog.TitleEdit()->setFocus();
        QTest::keyClicks(dialog.TitleEdit(), QStringLiteral("ABCDEFGHIJKLMNOPQRST"));
        // Of the 20 letters typed, only 15 are kept, the title's limit.
        QCOMPARE(dialog.TitleEdit()->text(), QStringLiteral("ABCDEFGHIJKLMNO"));
        // Enter and Esc outside the comment do nothing.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
            QTest::keyClick(dialog.TitleEdit(), key);
            QVERIFY(dialog.isVisible());
            // A result of 0 means the dialog has been neither accepted nor rejected.
            QCOMPARE(dialog.result(), 0);
        }
        QTest::keyClick(dialog.PrivacyBox(), Qt::Key_Return);
        QVERIFY(dialog.isVisible());

        // In the comment Enter starts a new line.
        dialog.CommentEdit()->setFocus();
        QTest::keyClicks(dialog.CommentEdit(), QStringLiteral("one"));
        QTest::keyClick(dialog.CommentEdit(), Qt::Key_Return);
        QTest::keyClicks(dialog.CommentEdit(), QStringLiteral("two"));
        QTest::keyClick(dialog.CommentEdit(), Qt::Key_Enter);
        QTest::keyClicks(dialog.CommentEdit(), QStringLiteral("three"));
        QVERIFY(dialog.isVisible());
        // Return and Enter both insert a plain newline in the editor.
        QCOMPARE(dialog.CommentEdit()->toPlainText(), QStringLiteral("one\ntwo\nthree"));
        dialog.BackupBox()->setChecked(false);

        QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(dialog.Title(), QStringLiteral("ABCDEFGHIJKLMNO"));
        // Comment() hands the lines back joined by CR LF, not by the editor's newline.
        QCOMPARE(dialog.Comment(), QStringLiteral("one\r\ntwo\r\nthree"));
        QCOMPARE(dialog.CameraMask(), uint16_t(1));
        // The privacy mask stays on, and unchecking the backup box turns the backup mask off.
        QCOMPARE(dialog.UsePrivacyMask(), 1);
        QCOMPARE(dialog.UseBackupMask(), 0);
    }

    void titleDialogCommentEnds()
    {
        {
            CDlgPrintTitle dialog;
            dialog.show();
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            // Accepting an untouched dialog yields empty title and comment.
            QCOMPARE(dialog.Comment(), QString());
            QCOMPARE(dialog.Title(), QString());
        }
        {
            // At most 100 characters, a line break counting two.
            CDlgPrintTitle dialog;
            dialog.show();
            dialog.CommentEdit()->setFocus();
            QTest::keyClicks(dialog.CommentEdit(), QString(50, u'x'));
            QTest::keyClick(dialog.CommentEdit(), Qt::Key_Return);
            QTest::keyClicks(dialog.CommentEdit(), QString(60, u'y'));
            // A line break costs two characters, so 50 x and one break use 52 of the 100. Only 48
            // of the 60 y typed are kept.
            QCOMPARE(dialog.CommentEdit()->toPlainText(), QString(50, u'x') + u'\n' + QString(48, u'y'));
            QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
            // 50 + 2 + 48 = 100 once the break is CR LF.
            QCOMPARE(dialog.Comment().size(), 100);
        }
        {
            // Esc in the comment cancels.
            CDlgPrintTitle dialog;
            dialog.show();
            dialog.CommentEdit()->setFocus();
            QTest::keyClick(dialog.CommentEdit(), Qt::Key_Escape);
            // Esc rejects and hides the dialog at once, unlike Esc in the title edit above.
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
            QVERIFY(!dialog.isVisible());
        }
    }

    // Rows cover a typical window, the 750 by 480 smallest case, and extremes in height and in
    // width.
    void previewCoversTheMainWindow_data()
    {
        QTest::addColumn<QRect>("main");
        QTest::newRow("default") << QRect(100, 50, 1024, 600);
        QTest::newRow("smallest") << QRect(0, 0, 750, 480);
        QTest::newRow("tall") << QRect(10, 10, 900, 1100);
        QTest::newRow("wide") << QRect(0, 0, 1900, 700);
    }

    void previewCoversTheMainWindow()
    {
        QFETCH(QRect, main);
        QWidget mainWindow;
        mainWindow.setGeometry(main);
        PdfPrinter pdf;
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        // The preview takes exactly the main window's geometry.
        QCOMPARE(preview.geometry(), main);
        const QRect page = preview.Page()->geometry();
        const QRect backdrop = preview.Backdrop()->geometry();
        // 210 : 297 to within the rounding of the half width.
        QVERIFY2(std::abs(page.width() * 297 - page.height() * 210) <= 2 * 297, qPrintable(QStringLiteral("%1 x %2").arg(page.width()).arg(page.height())));
        // Comparing left + right sums checks horizontal centring without halving, within 2 pixels.
        QVERIFY(std::abs((page.left() + page.right()) - (backdrop.left() + backdrop.right())) <= 2);
        QCOMPARE(page.top(), backdrop.top() + 10);
        QCOMPARE(page.bottom(), backdrop.bottom() - 10);
        // right() is x + width - 1, so main.width() - 21 leaves a 20-pixel margin. For a 1024-wide
        // window this puts the backdrop's right edge at 1003.
        QCOMPARE(backdrop.right(), main.width() - 21);
        QCOMPARE(backdrop.bottom(), main.height() - 21);
    }

    void uncoveringRepaintsThePage()
    {
        QWidget mainWindow;
        mainWindow.setGeometry(0, 0, 800, 600);
        PdfPrinter pdf;
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        preview.show();
        QVERIFY(QTest::qWaitForWindowExposed(&preview));
        PaintWatch watch(preview.Page());
        QWidget cover(&preview);
        cover.setAutoFillBackground(true);
        // The cover is inset 20 pixels from the page's left, top and right, and 200 from its
        // bottom.
        const QRect covered = preview.Page()->geometry().adjusted(20, 20, -20, -200);
        cover.setGeometry(covered);
        cover.show();
        cover.raise();
        // Waiting lets the cover be shown and painted before the count is reset.
        QTest::qWait(50);
        // Only the paints caused by hiding the cover are counted.
        watch.paints = 0;
        cover.hide();
        QTRY_VERIFY(watch.paints > 0);
        // The paint region is in page coordinates, so the covered rectangle is moved by the page's
        // position first.
        QVERIFY(watch.region.contains(covered.translated(-preview.Page()->pos())));
        // The page shows again: white paper with the heading rule 35 mm down.
        const QImage shown = preview.grab(preview.Page()->geometry()).toImage();
        // 35 of the 297 mm height: on a 500-pixel grab this is row 35 * 500 / 297 = 58.
        const int rule = 35 * shown.height() / 297;
        int dark = 0;
        // Three rows are sampled to allow for rounding of the rule's position.
        for (int y = rule - 1; y <= rule + 1; ++y)
            dark += qGray(shown.pixel(shown.width() / 2, y)) < 128;
        QVERIFY(dark > 0);
        // Ten pixels below the rule the paper must be plain white.
        QCOMPARE(shown.pixel(shown.width() / 2, rule + 10), qRgb(255, 255, 255));
    }

    void noPrinterClosesThePreview()
    {
        QWidget mainWindow;
        PdfPrinter pdf;
        pdf.none = true;
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        bool shown = false;
        // Closes any modal box that appears, so the test cannot hang and can record that one was
        // shown.
        QTimer guard;
        connect(&guard, &QTimer::timeout, [&] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                shown = true;
                modal->close();
            }
        });
        guard.start(50);
        // DoModal gives Rejected and no modal widget ever appears. The only feedback is the
        // CHECKPRINTER message under the PRINTIMAGE caption.
        QCOMPARE(preview.DoModal(), int(QDialog::Rejected));
        QVERIFY(!shown);
        QCOMPARE(pdf.messages, QStringList{Text("Message", "CHECKPRINTER")});
        QCOMPARE(pdf.captions, QStringList{Text("ToolTip", "PRINTIMAGE")});
    }

    void printsOneA4PortraitPage()
    {
        QWidget mainWindow;
        PdfPrinter pdf;
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        preview.ReportTitle = QStringLiteral("Fleet 7");
        preview.ReportComment = QStringLiteral("Braked hard at the crossing.\r\nNo damage.");
        preview.CameraMask = 1;
        QString asked;
        // The confirmation's count text is read, and then the dialog is accepted so printing goes
        // on.
        WhenModal<CDlgPrintPage>([&](CDlgPrintPage& d) {
            asked = d.CountLabel()->text();
            d.accept();
        });
        preview.PrintReport();
        // One page is announced, so $$$ is replaced by 1.
        QCOMPARE(asked, Text("Message", "PRINTPAGENUM").replace(QStringLiteral("$$$"), QStringLiteral("1")));
        QCOMPARE(pdf.messages, QStringList{Text("Message", "PRINTOK")});
        QCOMPARE(pdf.captions, QStringList{Text("ToolTip", "PRINTIMAGE")});
        const QByteArray bytes = testenv::ReadAll(pdf.path);
        testenv::WriteAll(testenv::ArtifactsFolder() + QStringLiteral("/report_dialogs.pdf"), bytes);
        QCOMPARE(PdfPages(bytes), 1);
        // 595 by 842 points is A4 portrait in PDF units. The regex also accepts a trailing .0
        // fraction.
        QVERIFY(QRegularExpression(QStringLiteral("/MediaBox \\[0 0 595(\\.0+)? 842(\\.0+)?\\]")).match(QString::fromLatin1(bytes)).hasMatch());
        const QPrinter* printer = pdf.printer.Printer();
        // The factory set Letter landscape, so A4 portrait here shows the program reset the page
        // of the printer it took.
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer->docName(), Text("GUI", "DRIVERECORDER"));
    }

    void cancelPrintsNothing()
    {
        QWidget mainWindow;
        PdfPrinter pdf;
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        // Rejecting the confirmation must leave no message and no PDF file.
        WhenModal<CDlgPrintPage>([](CDlgPrintPage& d) { d.reject(); });
        preview.PrintReport();
        QVERIFY(pdf.messages.isEmpty());
        QVERIFY(!QFile::exists(pdf.path));
    }

    // Only a failure at StartDoc leaves the job NotStarted. Failing any later step aborts a job
    // that has already started.
    void failedStepsReportPrintError_data()
    {
        QTest::addColumn<Step>("step");
        QTest::addColumn<Job>("job");
        QTest::newRow("start of the document") << Step::StartDoc << Job::NotStarted;
        QTest::newRow("start of the page") << Step::StartPage << Job::Aborted;
        QTest::newRow("end of the page") << Step::EndPage << Job::Aborted;
        QTest::newRow("end of the document") << Step::EndDoc << Job::Aborted;
    }

    void failedStepsReportPrintError()
    {
        QFETCH(Step, step);
        QFETCH(Job, job);
        QWidget mainWindow;
        PdfPrinter pdf;
        // Only the chosen step fails, and it keeps failing for the direct PrintPage call below.
        pdf.fails = [step](Step s) { return s == step; };
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        WhenModal<CDlgPrintPage>([](CDlgPrintPage& d) { d.accept(); });
        preview.PrintReport();
        QCOMPARE(pdf.messages, QStringList{Text("Message", "PRINTERROR")});
        QCOMPARE(pdf.captions, QStringList{Text("ToolTip", "PRINTIMAGE")});
        // The job itself: never started, or aborted after its start.
        bool drawn = false;
        // The drawing callback runs only once the page is under way, so failures at EndPage or
        // EndDoc come after drawing, while StartDoc and StartPage failures skip it.
        QCOMPARE(pdf.printer.PrintPage(QStringLiteral("job"), [&](QPainter&, QSize) { drawn = true; }), job);
        QCOMPARE(drawn, step == Step::EndPage || step == Step::EndDoc);
    }

    void pageCountInTheConfirmation()
    {
        CDlgPrintPage dialog;
        dialog.PageCount = 12;
        dialog.show();
        QCOMPARE(dialog.windowTitle(), Text("ToolTip", "PRINTIMAGE"));
        QCOMPARE(dialog.QuestionLabel()->text(), Text("Message", "GOAHEADMESSAGE"));
        // Without the placeholder, the replace below would compare unchanged text and prove
        // nothing.
        QVERIFY(Text("Message", "PRINTPAGENUM").contains(QStringLiteral("$$$")));
        QCOMPARE(dialog.CountLabel()->text(), Text("Message", "PRINTPAGENUM").replace(QStringLiteral("$$$"), QStringLiteral("12")));
    }

    void setupKeepsA4Portrait()
    {
        QWidget mainWindow;
        PdfPrinter pdf;
        CDlgPrintPreview preview(pdf.printer, Camera(), &mainWindow);
        // Kept to check that set-up through the button leaves the laid-out page where it was.
        const QRect page = preview.Page()->geometry();
        struct Case {
            const char* name;
            QPageSize::PageSizeId paper;
            QPageLayout::Orientation orientation;
            bool ok;
            QStringList messages;
        };
        const QString landscape = Text("Message", "NOTSUPPORTLANDSCAPE");
        // A landscape choice brings the NOTSUPPORTLANDSCAPE message, while a portrait Letter
        // choice passes silently. Every case must end as A4 portrait. Cancelling returns false and
        // shows nothing.
        const Case cases[] = {
            {"landscape A4", QPageSize::A4, QPageLayout::Landscape, true, {landscape}},
            {"portrait letter", QPageSize::Letter, QPageLayout::Portrait, true, {}},
            {"landscape A3", QPageSize::A3, QPageLayout::Landscape, true, {landscape}},
            {"cancelled", QPageSize::A4, QPageLayout::Portrait, false, {}},
        };
        for (const Case& c : cases) {
            pdf.messages.clear();
            pdf.captions.clear();
            QPrinter* printer = pdf.printer.Printer();
            QVERIFY(printer);
            // The dialog's choice, kept by the printer.
            pdf.setup = [&c](QPrinter& p) {
                if (c.ok) {
                    p.setPageSize(QPageSize(c.paper));
                    p.setPageOrientation(c.orientation);
                }
                return c.ok;
            };
            QCOMPARE(pdf.printer.RunSetup(QStringLiteral("caption"), &preview), c.ok);
            QCOMPARE(pdf.messages, c.messages);
            QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
            QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Portrait);
            // Any message raised carries the caption that was passed to RunSetup.
            for (const QString& caption : pdf.captions)
                QCOMPARE(caption, QStringLiteral("caption"));
        }
        // Through the preview's button: its caption, and the page stays as laid out.
        pdf.messages.clear();
        pdf.captions.clear();
        // Only the orientation changes here, to show that landscape alone triggers the message.
        pdf.setup = [](QPrinter& p) {
            p.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        // The button uses the PRINTIMAGE caption rather than a caption of the test's choosing.
        QTest::mouseClick(preview.SetupButton(), Qt::LeftButton);
        QCOMPARE(pdf.messages, QStringList{Text("Message", "NOTSUPPORTLANDSCAPE")});
        QCOMPARE(pdf.captions, QStringList{Text("ToolTip", "PRINTIMAGE")});
        QCOMPARE(preview.Page()->geometry(), page);
    }
};

// IsolateHome is called before the application object exists, and the whole run goes through
// QTest::qExec.
int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    ReportDialogsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ReportDialogsTest.moc"
