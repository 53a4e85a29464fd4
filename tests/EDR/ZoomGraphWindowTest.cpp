// The zoom graph and its report offscreen on a generated day: the day graph's cursor feeding the
// dialog while it shows, the read-out following the mouse, PRINT capturing into the preview, and
// the report printed to PDF through the program's printer. The screenshots and the PDF are kept
// as artefacts.
#include "tools/cardgen/CCardGenerator.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "common/core/TimeBase.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CEDAData.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/app/CSkinFile.h"
#include "roadlens/app/CProgramPrinter.h"
#include "support/TestEnv.h"
#include "EdaTestKit.h"
#include "PdfPrinterKit.h"


#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QTest>

namespace {

// A plain move over the widget (no button held).
void Hover(QWidget& w, int x)
{
    const QPointF at(x, 30);
    QMouseEvent move(QEvent::MouseMove, at, w.mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &move);
}

class ZoomGraphWindowTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;
    cardgen::CardManifest m_manifest;
    CEDAData m_day;

    QString Artifact(const QString& name) const { return testenv::ArtifactsFolder() + QLatin1Char('/') + name; }

private slots:
    void initTestCase()
    {
        cardgen::Scenario s;
        s.logsOnly = s.driveLogs = true;
        QString error;
        QVERIFY2(cardgen::GenerateCard(s, m_dir.Path(), &error, &m_manifest), qPrintable(error));
        QCOMPARE(edakit::LoadDay(m_day, m_manifest.driveLogs.files), int(m_manifest.driveLogs.files.size()));
        QVERIFY(m_day.IsLoaded());
    }

    // The day graph hands the cursor's record to the zoom graph only while it shows; the mouse
    // over a grid then replaces the read-out where a second has a record.
    void CursorAndReadout()
    {
        CWndGraph day(&m_day);
        day.resize(1200, 600);
        day.show();
        day.ResetCursor();
        CDlgZoomGraph zoom(nullptr, &m_day);
        day.SetCursorSinks(&zoom, nullptr);
        CWndZoomGraph& graph = zoom.Graph();

        const int speeding = [&] {
            for (const cardgen::InjectedEvent& e : m_manifest.driveLogs.events)
                if (e.kind == QLatin1String("speeding run"))
                    return e.daySecond;
            return -1;
        }();
        QVERIFY(speeding > 0);
        // The day graph spans whole hours from the first drive's.
        const qint64 fromSpan = speeding + 20 - m_day.Summary().FirstTime.wHour * 3600;
        QTest::mouseClick(&day.Speed().Grid(), Qt::LeftButton, {},
                          QPoint(int(fromSpan * day.Speed().Grid().width() / (m_day.HoursShown() * 3600)), 40));
        QCOMPARE(graph.CurrentRecord().Signature, 0u); // hidden: nothing handed over

        zoom.resize(900, 560);
        zoom.show();
        QVERIFY(QTest::qWaitForWindowExposed(&zoom));
        day.NextSecond();
        const DB_DRV_FrameInfo* atCursor = m_day.FindFrameByTime(SystemTimeToTime(m_day.CursorTime()).value_or(-1));
        QVERIFY(atCursor);
        QCOMPARE(graph.CurrentRecord(), *atCursor);
        QCOMPARE(graph.ReadoutRecord(), *atCursor);
        // The read-out strip shows its light blue text on dark blue.
        const QImage strip = graph.DrawReadout();
        bool text = false;
        for (int x = 0; x < 300 && !text; ++x)
            for (int y = 0; y < 20 && !text; ++y)
                text = strip.pixel(x, y) == qRgb(105, 210, 255);
        QVERIFY(text);

        // Hover: the grid's last paint gives the scale; find a column with a record and one without.
        CWndGraphGrid& grid = graph.Speed().Grid();
        grid.repaint();
        const ZoomSpan span = grid.Span();
        QVERIFY(span.scale > 0);
        int with = -1;
        for (int x = grid.width() / 4; x < grid.width() && with < 0; ++x)
            if (const DB_DRV_FrameInfo* r = FindZoomRecord(m_day, *span.SecondAt(x)); r && !(*r == *atCursor))
                with = x;
        QVERIFY(with >= 0);
        Hover(grid, with);
        QCOMPARE(qint64(graph.ReadoutRecord().Time), *span.SecondAt(with));
        QCOMPARE(graph.CurrentRecord(), *atCursor);
        const DB_DRV_FrameInfo hovered = graph.ReadoutRecord();
        // Beyond the span's records: a second without a record leaves the read-out.
        const ZoomSpan far = span;
        for (int x = grid.width() - 1; x >= 0; --x)
            if (!FindZoomRecord(m_day, *far.SecondAt(x))) {
                Hover(grid, x);
                QCOMPARE(graph.ReadoutRecord(), hovered);
                break;
            }
        zoom.grab().save(Artifact(QStringLiteral("zoom-graph.png")));

        // PRINT: the capture goes to the preview, placed and shown; a redraw keeps it, a second
        // press replaces it.
        PdfPrinter pdf(Artifact(QStringLiteral("zoom-report.pdf")));
        CDlgPrintZoom preview;
        preview.Attach(&pdf.printer, QImage(), QFont(), QFont(), EdrSettings{}, 0);
        const RECT monitor{100, 0, 1700, 1200};
        graph.SetPreview(&preview, monitor);
        QTest::mouseClick(&graph.PrintButton(), Qt::LeftButton);
        QVERIFY(preview.isVisible());
        QCOMPARE(preview.geometry(), QRect(110, 10, 20 * (1140 / 29) - 10, 1140));
        const QImage first = preview.Page().Capture();
        QCOMPARE(first.size(), QSize(graph.width(), graph.height() - 30) * first.devicePixelRatio());
        zoom.Redraw();
        day.NextSecond();
        QTest::qWait(20);
        QCOMPARE(preview.Page().Capture().cacheKey(), first.cacheKey());
        QTest::mouseClick(&graph.PrintButton(), Qt::LeftButton);
        QVERIFY(preview.Page().Capture().cacheKey() != first.cacheKey());
        preview.grab().save(Artifact(QStringLiteral("zoom-report-preview.png")));
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) { // both hide the preview
            preview.show();
            QTest::keyClick(&preview, key);
            QVERIFY(!preview.isVisible());
        }
        day.SetCursorSinks(nullptr, nullptr);
    }

    // The page drawn into an image: the form, the picture stretched into its box, the values.
    void PageImage()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        CWndZReport page;
        QImage form(450, 635, QImage::Format_RGB32);
        form.fill(qRgb(250, 250, 240));
        page.Attach(&pdf.printer, form, QFont(), QFont(), EdrSettings{}, 0);
        QImage picture(1000, 400, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 255));
        page.SetCapture(picture, m_day.Summary());
        QImage out(900, 1270, QImage::Format_RGB32);
        out.fill(Qt::black);
        {
            QPainter p(&out);
            page.DrawReport(p, out.rect());
        }
        out.save(Artifact(QStringLiteral("zoom-report-page.png")));
        QCOMPARE(out.pixel(5, 5), qRgb(250, 250, 240));
        for (QPoint in : {QPoint(21, 101), QPoint(878, 598), QPoint(450, 350)})
            QCOMPARE(out.pixel(in), qRgb(255, 0, 255));
        for (QPoint out_ : {QPoint(18, 98), QPoint(882, 602)})
            QCOMPARE(out.pixel(out_), qRgb(250, 250, 240));
        // Some black text in the left value column and at the print time.
        const auto dark = [&](QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(out.pixel(x, y)) < 80)
                        return true;
            return false;
        };
        QVERIFY(dark(QRect(300, 610, 100, 25)));
        QVERIFY(dark(QRect(650, 1232, 150, 25)));
        QVERIFY(dark(QRect(220, 55, 150, 30))); // the driver
    }

    void PrintJob()
    {
        const QString path = Artifact(QStringLiteral("zoom-report.pdf"));
        QFile::remove(path);
        PdfPrinter pdf(path);
        CDlgPrintZoom preview;
        // The built skin's form.
        CSkinFile skin;
        QVERIFY(skin.Open(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("Roadlens.dsc"))));
        const QImage form = skin.LoadImage(53);
        QCOMPARE(form.size(), QSize(900, 1270));
        preview.Attach(&pdf.printer, form, QFont(), QFont(), EdrSettings{}, 0);
        QImage picture(1000, 400, QImage::Format_RGB32);
        picture.fill(qRgb(30, 60, 200));
        preview.Page().SetCapture(picture, m_day.Summary());
        QImage drawn(900, 1270, QImage::Format_RGB32);
        {
            QPainter p(&drawn);
            preview.Page().DrawReport(p, drawn.rect());
        }
        drawn.save(Artifact(QStringLiteral("zoom-report-form.png")));
        QTest::mouseClick(&preview.PrintButton(), Qt::LeftButton);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "PRINTOK", "PRINTOK")});
        QCOMPARE(PdfPages(path), 1);
        QPrinter* printer = pdf.printer.Printer();
        QCOMPARE(printer->pageLayout().orientation(), QPageLayout::Portrait);
        QCOMPARE(printer->pageLayout().pageSize().id(), QPageSize::A4);
        QCOMPARE(preview.Page().PrintSize(), QSize(printer->width(), printer->height()));

        // A job that cannot be written, and a failing page.
        pdf.messages.clear();
        pdf.failing = CProgramPrinter::Step::EndPage;
        QCOMPARE(preview.OnPrint(), CProgramPrinter::Job::Aborted);
        pdf.failing.reset();
        PdfPrinter bad(QStringLiteral("/nonexistent-folder/zoom.pdf"));
        CWndZReport page;
        page.Attach(&bad.printer, form, QFont(), QFont(), EdrSettings{}, 0);
        QVERIFY(page.PrintReport() != CProgramPrinter::Job::Printed);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "PRINTERROR", "PRINTERROR")});
        QCOMPARE(bad.messages, QStringList{GetLangString("Message", "PRINTERROR", "PRINTERROR")});
    }

    // No printer (a desktop without one): the preview still shows the page as the window
    // paints it; PRINT and the page set-up tell of the missing printer.
    void NoPrinterStillShowsThePage()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        pdf.none = true;
        CDlgPrintZoom preview;
        QImage form(900, 1270, QImage::Format_RGB32);
        form.fill(qRgb(250, 250, 240));
        preview.Attach(&pdf.printer, form, QFont(), QFont(), EdrSettings{}, 0);
        QImage picture(1000, 400, QImage::Format_RGB32);
        picture.fill(qRgb(255, 0, 255));
        preview.Page().SetCapture(picture, m_day.Summary());
        const QImage shown = ShowPageAtItsSize(preview);
        QVERIFY2(!shown.isNull(), "the page shows whole at its own size");
        shown.save(Artifact(QStringLiteral("zoom-report-no-printer.png")));
        QCOMPARE(shown.pixel(5, 5), qRgb(250, 250, 240));     // the form
        QCOMPARE(shown.pixel(450, 350), qRgb(255, 0, 255));   // the capture
        const auto dark = [&](QRect r) {
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    if (qGray(shown.pixel(x, y)) < 80)
                        return true;
            return false;
        };
        QVERIFY(dark(QRect(300, 610, 100, 25)));  // a summary value
        QVERIFY(dark(QRect(650, 1232, 150, 25))); // the print time
        QVERIFY(preview.PrintButton().isVisible());
        QCOMPARE(preview.OnPrint(), CProgramPrinter::Job::NoPrinter);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "PRINTERROR", "PRINTERROR")});
        // The page set-up says there is no printer to set up.
        pdf.messages.clear();
        QTest::mouseClick(&preview.SettingButton(), Qt::LeftButton);
        QCOMPARE(pdf.messages, QStringList{GetLangString("Message", "NOPRINTERINSTALLED", "NOPRINTERINSTALLED")});
    }

    // The preview at the size it is placed at draws the form at that scale: the strokes of its
    // small texts keep (as the page drawn large and scaled down with filtering shows them).
    void PreviewKeepsSmallTextsReadable()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        CDlgPrintZoom preview;
        CSkinFile skin;
        QVERIFY(skin.Open(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("Roadlens.dsc"))));
        preview.Attach(&pdf.printer, skin.LoadImage(53), QFont(), QFont(), EdrSettings{}, 0);
        QImage picture(760, 470, QImage::Format_RGB32);
        picture.fill(Qt::white);
        preview.Page().SetCapture(picture, m_day.Summary());
        // The form's "PRINTED" beside the print time.
        const QRect area(340, 915, 140, 30);
        const int far = PixelsFarFromFilteredPage(preview, QSize(672, 950), area);
        QVERIFY2(far >= 0 && far * 100 < area.width() * area.height(), qPrintable(QString::number(far)));
        preview.hide();
    }

    // Setting: landscape comes back to portrait with the message, another paper silently to A4.
    void SetupForcesPortraitA4()
    {
        PdfPrinter pdf(Artifact(QStringLiteral("unused.pdf")));
        CDlgPrintZoom preview;
        preview.Attach(&pdf.printer, QImage(), QFont(), QFont(), EdrSettings{}, 0);
        const struct {
            QPageLayout::Orientation orientation;
            QPageSize::PageSizeId paper;
            bool ok;
            QStringList messages;
        } cases[] = {
            {QPageLayout::Landscape, QPageSize::Letter, true,
             {GetLangString("Message", "NOTSUPPORTLANDSCAPE", "NOTSUPPORTLANDSCAPE")}},
            {QPageLayout::Portrait, QPageSize::Letter, true, {}},
            {QPageLayout::Landscape, QPageSize::A4, false, {}},
        };
        for (const auto& c : cases) {
            pdf.messages.clear();
            pdf.setup = [&](QPrinter& p) {
                if (c.ok) { // a cancelled dialog changes nothing
                    p.setPageOrientation(c.orientation);
                    p.setPageSize(QPageSize(c.paper));
                }
                return c.ok;
            };
            QTest::mouseClick(&preview.SettingButton(), Qt::LeftButton);
            QCOMPARE(pdf.messages, c.messages);
            QCOMPARE(pdf.printer.Printer()->pageLayout().orientation(), QPageLayout::Portrait);
            QCOMPARE(pdf.printer.Printer()->pageLayout().pageSize().id(), QPageSize::A4);
        }
    }
};

} // namespace

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
    ZoomGraphWindowTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ZoomGraphWindowTest.moc"
