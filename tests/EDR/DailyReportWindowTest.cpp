// The daily report page and its preview offscreen on a generated day: the page drawn into an
// image and printed to PDF through the program's printer (both kept as artefacts), a failing
// job, the preview on a desktop without a printer, a page without enough records, the keys that
// hide the preview and the print set-up.
#include "tools/cardgen/CCardGenerator.h"
#include "PdfPrinterKit.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/app/CSkinFile.h"
#include "support/TestEnv.h"
#include "EdaTestKit.h"

#include <QPainter>
#include <QTest>

class DailyReportWindowTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;
    cardgen::CardManifest m_manifest;
    CEDAData m_day;
    QImage m_form;

    QString Artifact(const QString& name) const { return testenv::ArtifactsFolder() + QLatin1Char('/') + name; }

    static bool Dark(const QImage& img, QRect r)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (qGray(img.pixel(x, y)) < 80)
                    return true;
        return false;
    }
    static bool HasColour(const QImage& img, QRect r, QRgb colour)
    {
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (img.pixel(x, y) == colour)
                    return true;
        return false;
    }

private slots:
    void initTestCase()
    {
        cardgen::Scenario s;
        s.logsOnly = s.driveLogs = true;
        QString error;
        QVERIFY2(cardgen::GenerateCard(s, m_dir.Path(), &error, &m_manifest), qPrintable(error));
        QCOMPARE(edakit::LoadDay(m_day, m_manifest.driveLogs.files), int(m_manifest.driveLogs.files.size()));
        QVERIFY(m_day.IsLoaded());
        QVERIFY(m_day.Summary().Seconds >= 10);
        CSkinFile skin;
        QVERIFY(skin.Open(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("Roadlens.dsc"))));
        m_form = skin.LoadImage(52);
        QCOMPARE(m_form.size(), QSize(900, 1270));
    }

    // Form, header, table, totals, both dials and the chart strip with its slot bands, into an
    // image; then the same routine on a PDF page.
    void PageAndPrint()
    {
        const QString path = Artifact(QStringLiteral("daily-report.pdf"));
        QFile::remove(path);
        PdfPrinter pdf(path);
        CDlgPrintDaily preview;
        DailyReportOptions options;
        options.speedDisplay = 0;
        preview.Attach(&pdf.printer, m_form, options);
        preview.Page().SetReportData(m_day.Summary());
        preview.Page().SetData(&m_day);
        QImage drawn(900, 1270, QImage::Format_RGB32);
        drawn.fill(Qt::black);
        {
            QPainter p(&drawn);
            preview.Page().DrawReport(p, drawn.rect());
        }
        drawn.save(Artifact(QStringLiteral("daily-report-page.png")));
        QCOMPARE(drawn.pixel(450, 3), m_form.pixel(450, 3));  // the form
        QVERIFY(Dark(drawn, QRect(185, 61, 300, 25)));         // period
        QVERIFY(Dark(drawn, QRect(600, 635, 65, 20)));         // first table row
        QVERIFY(Dark(drawn, QRect(760, 75, 110, 60)));         // total points
        QVERIFY(Dark(drawn, QRect(650, 1232, 150, 25)));       // print time
        QVERIFY(HasColour(drawn, QRect(90, 650, 220, 240), qRgb(255, 0, 0)));  // safety dial
        QVERIFY(HasColour(drawn, QRect(90, 930, 220, 240), qRgb(255, 0, 0)));  // economy dial
        QVERIFY(HasColour(drawn, QRect(60, 243, 810, 156), qRgb(255, 0, 0)));  // speed curve
        QVERIFY(HasColour(drawn, QRect(60, 419, 810, 156), qRgb(125, 125, 125))); // RPM curve
        QVERIFY(HasColour(drawn, QRect(60, 224, 810, 18), qRgb(180, 180, 180))); // first slot band

        preview.show();
        preview.grab().save(Artifact(QStringLiteral("daily-report-preview.png")));
        QTest::mouseClick(&preview.PrintButton(), Qt::LeftButton);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "PRINTOK", "PRINTOK")});
        QCOMPARE(PdfPages(path), 1);
        QPrinter* printer = pdf.printer.Printer();
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(preview.Page().PrintSize(), QSize(printer->width(), printer->height()));

        pdf.messages.clear();
        pdf.failing = CProgramPrinter::Step::EndPage;
        QCOMPARE(preview.OnPrint(), CProgramPrinter::Job::Aborted);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "PRINTERROR", "PRINTERROR")});
        preview.hide();
    }

    // No printer (a desktop without one): the preview still shows the page as the window
    // paints it; PRINT and the page set-up tell of the missing printer.
    void PreviewWithoutAPrinter()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        pdf.none = true;
        CDlgPrintDaily preview;
        preview.Attach(&pdf.printer, m_form, {});
        preview.Page().SetReportData(m_day.Summary());
        preview.Page().SetData(&m_day);
        const QImage shown = ShowPageAtItsSize(preview);
        QVERIFY2(!shown.isNull(), "the page shows whole at its own size");
        shown.save(Artifact(QStringLiteral("daily-report-no-printer.png")));
        QCOMPARE(shown.pixel(450, 3), m_form.pixel(450, 3));  // the form
        QVERIFY(Dark(shown, QRect(185, 61, 300, 25)));         // period
        QVERIFY(Dark(shown, QRect(650, 1232, 150, 25)));       // print time
        QVERIFY(HasColour(shown, QRect(90, 650, 220, 240), qRgb(255, 0, 0))); // safety dial
        QCOMPARE(preview.OnPrint(), CProgramPrinter::Job::NoPrinter);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "PRINTERROR", "PRINTERROR")});
        // The page set-up says there is no printer to set up.
        pdf.messages.clear();
        QTest::mouseClick(&preview.SettingButton(), Qt::LeftButton);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "NOPRINTERINSTALLED", "NOPRINTERINSTALLED")});
    }

    // The preview at the size it is placed at draws the page at that scale: the form's smallest
    // texts keep their strokes (as the page drawn large and scaled down with filtering shows
    // them), where picking one source pixel in every few read "GRADE" as "GRADF".
    void PreviewKeepsSmallTextsReadable()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        CDlgPrintDaily preview;
        preview.Attach(&pdf.printer, m_form, {});
        preview.Page().SetReportData(m_day.Summary());
        preview.Page().SetData(&m_day);
        // The table's row names, which the form holds.
        const QRect area(250, 470, 175, 440);
        const int far = PixelsFarFromFilteredPage(preview, QSize(672, 950), area);
        QVERIFY2(far >= 0 && far * 100 < area.width() * area.height(), qPrintable(QString::number(far)));
        preview.hide();
    }

    // Fewer than 10 records: a blank page, and PRINT prints nothing and says so.
    void NothingToPrint()
    {
        const QString path = Artifact(QStringLiteral("daily-nothing.pdf"));
        QFile::remove(path);
        PdfPrinter pdf(path);
        CDlgPrintDaily preview;
        preview.Attach(&pdf.printer, m_form, {});
        DB_DRV_Summary nine = m_day.Summary();
        nine.Seconds = 9;
        preview.Page().SetReportData(nine);
        preview.Page().SetData(&m_day);
        QImage drawn(90, 127, QImage::Format_RGB32);
        drawn.fill(qRgb(1, 2, 3));
        {
            QPainter p(&drawn);
            preview.Page().DrawReport(p, drawn.rect());
        }
        QVERIFY(!HasColour(drawn, drawn.rect(), qRgb(255, 255, 255)));
        QCOMPARE(preview.OnPrint(), CProgramPrinter::Job::NotStarted);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "NODATA", "NODATA")});
        QVERIFY(!QFile::exists(path));
    }

    void KeysHideAndSettingRunsTheSetup()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        CDlgPrintDaily preview;
        preview.Attach(&pdf.printer, m_form, {});
        int setups = 0;
        pdf.setup = [&](QPrinter& p) {
            ++setups;
            p.setPageOrientation(QPageLayout::Landscape);
            return true;
        };
        QTest::mouseClick(&preview.SettingButton(), Qt::LeftButton);
        QCOMPARE(setups, 1);
        QCOMPARE(pdf.printer.Printer()->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "NOTSUPPORTLANDSCAPE", "NOTSUPPORTLANDSCAPE")});
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            preview.show();
            QTest::keyClick(&preview, key);
            QVERIFY(!preview.isVisible());
        }
        preview.show();
        preview.setFixedSize(600, 400);
        QTRY_COMPARE(preview.Page().width(), 600);
        QCOMPARE(preview.Page().geometry(), QRect(0, 0, 600, 370));
        QCOMPARE(preview.PrintButton().geometry(), QRect(518, 373, 80, 25));
        QCOMPARE(preview.SettingButton().geometry(), QRect(2, 373, 120, 25));
    }
};

QTEST_MAIN(DailyReportWindowTest)
#include "DailyReportWindowTest.moc"
