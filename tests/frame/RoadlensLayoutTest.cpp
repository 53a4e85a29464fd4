// Every window of Roadlens opened at its first size (and, where it can be resized, at its
// smallest) on a generated card, for each vendor and both window layouts, through the layout
// audit: controls inside their window and off each other, texts that fit, no raw language key.
// The texts the windows paint themselves are checked through the layout functions that place
// them, and the report pages keep each value in its cell.
#include "tools/cardgen/CCardGenerator.h"
#include "MediaFixture.h"
#include "common/core/Language.h"
#include "platform/Folders.h"
#include "roadlens/EDR/CDlgEDALoading.h"
#include "roadlens/EDR/CDlgManual.h"
#include "roadlens/EDR/CDlgPrintDaily.h"
#include "roadlens/EDR/CDlgPrintZoom.h"
#include "roadlens/EDR/CDlgSearchData.h"
#include "roadlens/EDR/CDlgSetAnalyze.h"
#include "roadlens/EDR/CDlgSetDisplay.h"
#include "roadlens/EDR/CDlgSetJudge.h"
#include "roadlens/EDR/CDlgSetPoint.h"
#include "roadlens/EDR/CDlgSetup.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CEDACalendar.h"
#include "roadlens/EDR/CPanelManual.h"
#include "roadlens/EDR/CWndGraph.h"
#include "roadlens/EDR/CWndList.h"
#include "roadlens/EDR/CWndReport.h"
#include "roadlens/EDR/CWndZReport.h"
#include "roadlens/EDR/CWndZoomGraph.h"
#include "roadlens/EDR/DayGraphAxis.h"
#include "roadlens/EDR/DayGraphSummary.h"
#include "roadlens/EDR/GraphPainter.h"
#include "roadlens/EDR/ZoomGraphPlot.h"
#include "roadlens/app/CAboutDlg.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/FramePlacement.h"
#include "roadlens/frame/CDlgProgress.h"
#include "roadlens/frame/CPanelMain.h"
#include "roadlens/media/search/CDlgSearchEvent.h"
#include "roadlens/frame/CDlgSetPassword.h"
#include "roadlens/frame/CDlgSetPrivacy.h"
#include "roadlens/export/print/CDlgPrintPage.h"
#include "roadlens/export/print/CDlgPrintTitle.h"
#include "roadlens/media/chooser/CDlgDisconnect.h"
#include "roadlens/export/CDlgSaveAVI.h"
#include "roadlens/export/CDlgSaveJPG.h"
#include "roadlens/media/backup/CDlgBackup.h"
#include "roadlens/media/backup/CDlgBackupView.h"
#include "roadlens/media/search/CDlgProgressSearchEvent.h"
#include "roadlens/export/print/CDlgPrintPreview.h"
#include "roadlens/app/CRoadlensApp.h"
#include "common/CPathDialog.h"
#include "common/CPathDialogSub.h"
#include "common/core/TimeBase.h"
#include <QDirIterator>
#include "roadlens/frame/CDlgViewerSetting.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/liveviews/LiveViewLayout.h"
#include "roadlens/map/LiveViewSupport.h"
#include "roadlens/map/LiveViewTexts.h"
#include "support/LayoutAudit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTest>

using namespace mediatest;
using layoutaudit::Finding;

namespace auditing {

QString Gui(const char* key) { return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QLatin1String(key)); }

// What a run found, gathered over every window so one failure names all of them.
class Audit {
public:
    Audit()
    {
        m_options.languageKeys =
            layoutaudit::LanguageKeys(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")));
    }

    // `small`: a small dialog, which also takes the width its title needs in the title bar.
    // `backdrops`: plain frames other controls lie on by design, left out of the overlap check.
    void Window(QWidget* w, const QString& when, bool small = false, const QSet<const QWidget*>& backdrops = {})
    {
        if (!w)
            return;
        if (!w->isVisible())
            w->show();
        // The offscreen platform does not always activate a window shown; some fill in then.
        if (w->isWindow()) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(w, &activate);
        }
        QApplication::processEvents();
        layoutaudit::Options options = m_options;
        options.titleFits = small;
        options.noPlacement += backdrops;
        Add(layoutaudit::AuditWindow(w, options), when);
    }

    // A resizable window at its first size, then at its smallest.
    void Resizable(QWidget* w, const QString& when)
    {
        Window(w, when);
        const QSize first = w->size();
        if (w->minimumSize().isValid() && w->minimumSize() != w->maximumSize()) {
            w->resize(w->minimumSize());
            Window(w, when + QStringLiteral(" at its smallest"));
            w->resize(first);
        }
    }

    void Texts(const QString& window, const QList<layoutaudit::TextBox>& boxes, const QRect& area, const QString& when)
    {
        Add(layoutaudit::AuditTextBoxes(window, boxes, area, m_options), when);
    }

    // Texts fitted to areas: each box within its own area (and `page`), none over another.
    void Fitted(const QString& window, const QList<FittedText>& texts, const QRect& page, const QString& when)
    {
        QList<layoutaudit::TextBox> boxes;
        for (const FittedText& t : texts) {
            if (t.text.trimmed().isEmpty())
                continue;
            boxes.append({t.text, t.box});
            const int right = t.box.left() + t.box.width();
            if (t.box.left() < t.areaLeft || right > t.areaRight)
                m_findings.append({window, t.text,
                                   QStringLiteral("%1 (%2..%3) leaves its cell %4..%5 %6")
                                       .arg(t.text)
                                       .arg(t.box.left())
                                       .arg(right)
                                       .arg(t.areaLeft)
                                       .arg(t.areaRight)
                                       .arg(when)});
        }
        Texts(window, boxes, page, when);
    }

    void Graph(const QString& window, const GraphPicture& picture, const QRect& area, const DayGraphContext& c,
               const QString& when)
    {
        QList<FittedText> texts;
        for (const GraphTextPlace& p : LayOutGraphTexts(picture, c.small, c.title)) {
            const GraphItem& i = picture.items[p.item];
            texts.append({i.text, p.box, p.font, std::max(i.areaLeft, area.left()),
                          int(std::min<qint64>(i.areaRight, area.left() + area.width()))});
        }
        Fitted(window, texts, area, when);
    }

    const QList<Finding>& Findings() const
    {
        // Every finding on a line of its own: a failure message is cut after a few.
        for (const Finding& f : m_findings)
            qWarning("%s", qPrintable(layoutaudit::Report({f})));
        return m_findings;
    }

private:
    void Add(const QList<Finding>& found, const QString& when)
    {
        for (Finding f : found) {
            f.problem += QStringLiteral(" [%1]").arg(when);
            m_findings.append(f);
        }
    }

    layoutaudit::Options m_options;
    QList<Finding> m_findings;
};


// Positions far south and west, long titles and a long driver's name, fast and revving logs.
cardgen::Scenario AuditScenario()
{
    cardgen::Scenario s;
    s.durationSeconds = 20;
    s.picture = cardgen::PictureSource::Plain;
    s.width = 352;
    s.height = 240;
    s.eventCount = 2;
    s.eventPreSeconds = 3;
    s.eventPostSeconds = 3;
    s.startLatitude = -54.80191;
    s.startLongitude = -168.30512;
    s.driveLogs = true;
    s.titles.camera = QStringLiteral("Front windscreen camera");
    s.titles.alarmIn = {QStringLiteral("Passenger door open"), QStringLiteral("Driver panic button"),
                        QStringLiteral("Cargo compartment"), QStringLiteral("Auxiliary input four")};
    s.titles.signal = {QStringLiteral("Left indicator"), QStringLiteral("Right indicator"),
                       QStringLiteral("Brake pedal"), QStringLiteral("Reverse gear")};
    s.driverId = QStringLiteral("Maximilian W.");
    s.variants.drvLongId = true;
    return s;
}

// The keys of the language file's [Message] part, in the file's order.
QStringList MessageKeys(const QString& languageFile)
{
    QFile file(languageFile);
    QStringList keys;
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inside = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QStringLiteral("[Message]");
        else if (inside && line.contains(QLatin1Char('=')))
            keys << line.section(QLatin1Char('='), 0, 0).trimmed();
    }
    return keys;
}

DayGraphContext GraphContext()
{
    static const CFontTable fonts;
    DayGraphContext c;
    c.small = fonts.Get(FontFace::ShellDlg, 13, false);
    c.title = fonts.Get(FontFace::ShellDlg, 18, true);
    return c;
}

} // namespace auditing

using namespace auditing;

class RoadlensLayoutTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;
    cardgen::CardManifest m_manifest;
    QString m_card;

private slots:
    void initTestCase()
    {
        m_card = m_dir.File(QStringLiteral("card"));
        QString why;
        QVERIFY2(cardgen::GenerateCard(AuditScenario(), m_card, &why, &m_manifest), qPrintable(why));
    }

    void mainAndSideWindows_data()
    {
        QTest::addColumn<int>("vendor");
        QTest::addColumn<int>("layout");
        for (int vendor : {0, 11, 22})
            for (int layout : {0, 1})
                QTest::addRow("vendor %d, layout %d", vendor, layout) << vendor << layout;
    }

    void mainAndSideWindows()
    {
        QFETCH(int, vendor);
        QFETCH(int, layout);
        Media m;
        m.shell.SetKey("LAYOUTTYPE", layout);
        QVERIFY(m.Start());
        m.shell.App().settings.vendorNumber = vendor;
        CMainFrame* frame = m.Frame();
        m.LoadCard(m_card);
        QTRY_VERIFY(frame->RecordingListPanel()->isVisible());
        // Opened as the tool strip's buttons open them, at their stored rectangles.
        frame->SideWindows().OpenGsensor();
        frame->SideWindows().OpenMap();
        if (frame->ExternalWindow())
            frame->ExternalWindow()->show();
        QApplication::processEvents();

        Audit audit;
        const QString when = QStringLiteral("vendor %1, layout %2").arg(vendor).arg(layout);
        audit.Resizable(frame, when);
        audit.Resizable(frame->GsensorWindow(), when);
        audit.Resizable(frame->MapWindow(), when);
        audit.Resizable(frame->ExternalWindow(), when);
        audit.Window(frame->RecordingListPanel(), when);
        frame->RecordingListPanel()->ShowEventList();
        audit.Window(frame->RecordingListPanel(), when + QStringLiteral(", event recordings"));
        audit.Window(frame->EventListWindow(), when);
        if (frame->EventSearchWindow()) {
            audit.Window(static_cast<QWidget*>(frame->EventSearchWindow()), when);
            // Gone before its worker would start.
            CDlgProgressSearchEvent searching(frame->EventSearchWindow());
            audit.Window(&searching, when, true);
        }

        // The list panel leaves the main window's strips uncovered.
        const QRect panel = frame->RecordingListPanel()->geometry();
        const QRect f = frame->geometry();
        if (panel.intersects(f)) {
            QVERIFY(panel.top() >= f.top() + CPanelMain::kToolMenuHeight);
            QVERIFY(panel.bottom() <= f.bottom() - CPanelMain::kSearchPanelHeight);
        }

        // The map window's status line at its first size and at its smallest, far south-west.
        if (CDlgInfo* map = frame->MapWindow()) {
            QV_FrameHeader h{};
            h.gpsState = 1;
            h.gpsSpeed = 188;
            h.heading = 359;
            h.altitude = 2345;
            h.latitude = -54.80191;
            h.longitude = -168.30512;
            h.seconds = 1715669850;
            const QFont font = LiveViewFont(14, true);
            for (int width : {map->width(), map->minimumWidth()}) {
                for (bool mile : {false, true}) {
                    const QList<FittedText> placed = FitMapStrip(MakeMapStripTexts(h, mile), width, font);
                    // All of them at the first size; at the smallest, what does not fit is left out whole.
                    if (width == map->width() && placed.size() != 8) {
                        QStringList shown;
                        for (const FittedText& t : placed)
                            shown << QStringLiteral("%1 at %2+%3").arg(t.text).arg(t.box.left()).arg(t.box.width());
                        QFAIL(qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(shown.join(QStringLiteral(", ")))));
                    }
                    audit.Fitted(QStringLiteral("map window"), placed, QRect(0, 0, width, 30),
                                 when + QStringLiteral(", %1 px").arg(width));
                }
            }
        }

        // The modal dialogs the tool strip opens.
        WhenModal<CDlgViewerSetting>([&](CDlgViewerSetting& d) { audit.Window(&d, when); });
        frame->Commands().Dialogs().viewerSetting();
        WhenModal<CDlgSetPrivacy>([&](CDlgSetPrivacy& d) {
            audit.Window(&d, when);
            audit.Fitted(d.windowTitle(), CDlgSetPrivacy::LegendTexts(d.LegendFont(), d.height(), d.SelectAllButton()->x() - 6),
                         d.rect(), when + QStringLiteral(", legend"));
        });
        frame->Commands().Dialogs().privacy();
        WhenModal<CAboutDlg>([&](CAboutDlg& d) { audit.Window(&d, when); });
        frame->Commands().Dialogs().about();

        // The progress window takes its title's width.
        CDlgProgress* progress = frame->ProgressWindow();
        const QString title = GetLangString("Message", "SEARCHINGRECORD", "Searching the recordings on the card");
        progress->QueueShow(title);
        QTRY_VERIFY(progress->isVisible());
        QVERIFY(progress->width() >= CDlgProgress::TitleWidth(title, QFontMetrics(CDlgProgress::TitleFont())));
        audit.Window(progress, when, true);
        progress->QueueHide();

        QVERIFY2(audit.Findings().isEmpty(), qPrintable(layoutaudit::Report(audit.Findings())));
        QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join('\n')));
    }

    // The dialogs that need no recording: card choosers, password, print title and page.
    void otherDialogs()
    {
        Media m;
        QVERIFY(m.Start());
        m.volumes.AddCard(m_card, QStringLiteral("VUDAR"));
        CMainFrame* frame = m.Frame();
        Audit audit;
        CDlgOpenSD chooser(m.volumes, frame);
        audit.Window(&chooser, QStringLiteral("card chooser"));
        CDlgDisconnect eject(m.volumes, frame);
        audit.Window(&eject, QStringLiteral("eject chooser"));
        CDlgSetPassword password(m.shell.App().settings, frame);
        audit.Window(&password, QStringLiteral("password"));
        CDlgPrintTitle title(frame);
        audit.Window(&title, QStringLiteral("print title"));
        CDlgPrintPage page(frame);
        audit.Window(&page, QStringLiteral("print page"));
        CDlgPrintPreview preview(frame->Printer(), {}, frame);
        audit.Window(&preview, QStringLiteral("print preview"), false, {preview.Backdrop()});
        preview.hide();
        // The folder browsers the program opens, with their titles.
        for (const char* key : {"SELECTSDFOLDER", "SELECTSDINITFOLDER", "SELECTFOLDER"}) {
            CPathDialog chooser(Gui(key), 0, frame);
            CPathDialogSub browser(chooser, frame);
            audit.Window(&browser, QStringLiteral("folder browser"), true);
        }
        // Every message the program shows in its message box.
        const QString english = QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini"));
        for (const QString& key : MessageKeys(english)) {
            QString text = GetLangString(QStringLiteral("Message"), key, key);
            if (text.contains(QStringLiteral("%1")))
                text = text.arg(QStringLiteral("2026-05-14 08:17:30"));
            std::unique_ptr<QMessageBox> box(CRoadlensApp::MakeMessageBox(text));
            audit.Window(box.get(), QStringLiteral("message ") + key, true);
        }

        // With a recording playing: the still and video export and the backup dialogs.
        QStringList files;
        QDirIterator it(m_card + QStringLiteral("/media"), {QStringLiteral("*.mdt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        QVERIFY(!files.isEmpty());
        frame->QueueFilesToOpen({files.first()});
        platform::SendMessage(frame->Handle(), platform::WM_USER_OPEN_FILES, 1, 0);
        QTRY_VERIFY(!frame->SearchPanel()->Manager().Index().GetFilePath().isEmpty());
        WhenModal<CDlgSaveJPG>([&](CDlgSaveJPG& d) { audit.Window(&d, QStringLiteral("still export")); });
        frame->Commands().Dialogs().saveJpg();
        WhenModal<CDlgSaveAVI>([&](CDlgSaveAVI& d) { audit.Window(&d, QStringLiteral("video export")); });
        frame->Commands().Dialogs().saveAvi(MsToSystemTime(frame->SearchPanel()->Manager().Index().StartTime()));
        WhenModal<CDlgBackup>([&](CDlgBackup& d) { audit.Window(&d, QStringLiteral("backup")); });
        frame->Commands().Dialogs().backup();
        bool browsed = false;
        WhenModal<CDlgBackupView>([&](CDlgBackupView& d) {
            browsed = true;
            audit.Window(&d, QStringLiteral("backup browser"));
        });
        frame->Commands().Dialogs().backupView();
        QVERIFY(browsed);
        QVERIFY2(audit.Findings().isEmpty(), qPrintable(layoutaudit::Report(audit.Findings())));
    }

    // The analysis window on a loaded day, its graphs' painted texts, the zoom graph and both
    // report pages, and the analysis settings dialogs.
    void analysisWindows()
    {
        Shell shell;
        QVERIFY(shell.Start());
        CMainFrame* frame = shell.Frame();
        frame->Media().loadedRoot = m_card;
        platform::PostMessage(frame->Handle(), platform::WM_COMMAND, 180, 0);
        CDlgManual* window = frame->Analysis().Manual();
        QTRY_VERIFY(window->isVisible());
        CPanelManual& panel = *window->Panel();
        CWndList& list = *panel.List();
        Audit audit;
        audit.Window(window, QStringLiteral("no data"));

        // A day loaded.
        bool picked = false;
        for (int r = 0; r < 6 && !picked; ++r)
            for (int c = 0; c < 7 && !picked; ++c)
                if (list.Calendar()->CellAt(r, c).day && list.Calendar()->CellAt(r, c).mark) {
                    QTest::mouseClick(list.Calendar(), Qt::LeftButton, {}, list.Calendar()->CellAt(r, c).rect.center());
                    picked = true;
                }
        QVERIFY(picked);
        QTRY_VERIFY(list.IsTicked(0));
        QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
        CEDAData& data = frame->Analysis().Data();
        QVERIFY2(data.IsLoaded(), qPrintable(shell.messages.join('\n')));
        CWndGraph& graph = *panel.Graph();
        graph.OnGraphCursor(graph.Speed().Grid().width() / 2);
        audit.Window(window, QStringLiteral("a day loaded"));

        // The graphs' scales and the summary panel, as they paint them.
        DayGraphContext c = GraphContext();
        c.data = &data;
        const int hours = data.HoursShown(), start = data.Summary().FirstTime.wHour;
        for (int mile : {0, 1}) {
            c.settings.useMile = mile;
            CWndGraphSpeed& speed = graph.Speed();
            audit.Graph(QStringLiteral("speed graph"),
                        BuildGraphScale(kDaySpeedPlot, speed.width(), speed.height(), speed.Grid().width(),
                                        speed.Grid().height(), hours, start, c.settings),
                        speed.rect(), c, QStringLiteral("scales"));
            CWndGraphGSensor& g = graph.GSensor();
            audit.Graph(QStringLiteral("G-sensor graph"),
                        BuildGraphScale(kDayGSensorPlot, g.width(), g.height(), g.Grid().width(), g.Grid().height(), hours,
                                        start, c.settings),
                        g.rect(), c, QStringLiteral("scales"));
            const QFontMetrics text(c.small), title(c.title);
            const SummaryMeasure measure{[&text](const QString& t) { return text.horizontalAdvance(t); },
                                         [&title](const QString& t) { return title.horizontalAdvance(t); }, title.height()};
            CWndGraphInfo& info = graph.Info();
            audit.Graph(QStringLiteral("summary panel"),
                        BuildSummaryPanel(info.width(), info.height(), &data.Summary(), c.settings, &measure), info.rect(),
                        c, QStringLiteral("mile %1").arg(mile));
        }

        // The zoom graph with its scales and read-out.
        frame->Analysis().ShowZoomGraph();
        CDlgZoomGraph* zoom = frame->Analysis().ZoomGraph();
        QTRY_VERIFY(zoom->isVisible());
        audit.Window(zoom, QStringLiteral("zoom graph"));
        const ZoomSpan span = ZoomSpan::Make(10, true, data.CursorTime(), zoom->Graph().Speed().Grid().width());
        CWndZoomGraphSpeed& zs = zoom->Graph().Speed();
        audit.Graph(QStringLiteral("zoom speed graph"),
                    BuildGraphScale(kZoomSpeedPlot, zs.width(), zs.height(), zs.Grid().width(), zs.Grid().height(),
                                    span.minutes, span.startMinute, c.settings, Gui("MINUTE")),
                    zs.rect(), c, QStringLiteral("scales"));
        CWndZoomGraphGSensor& zg = zoom->Graph().GSensor();
        audit.Graph(QStringLiteral("zoom G-sensor graph"),
                    BuildGraphScale(kZoomGSensorPlot, zg.width(), zg.height(), zg.Grid().width(), zg.Grid().height(),
                                    span.minutes, span.startMinute, c.settings, Gui("MINUTE")),
                    zg.rect(), c, QStringLiteral("scales"));
        DB_DRV_FrameInfo rec = data.Records().front();
        rec.DeviceAccelX = -1999, rec.AccelY = -1999, rec.AccelZ = -999, rec.Rpm = 8888, rec.GpsSpeed = 188, rec.GpsValid = 1;
        audit.Graph(QStringLiteral("zoom read-out"), BuildZoomReadout(rec, c.settings), QRect(0, 0, zoom->width(), 24), c,
                    QStringLiteral("read-out"));

        // The report pages: each value in its cell, at the page's size and rendered at print size.
        const QDateTime printed(QDate(2026, 12, 28), QTime(23, 59, 58));
        const QRect page(0, 0, CWndReport::kPageWidth, CWndReport::kPageHeight);
        frame->Analysis().ShowPrintDaily();
        if (CDlgPrintDaily* daily = frame->Analysis().PrintDaily(); daily && daily->isVisible()) {
            daily->Place(Shell::kMonitor0);
            audit.Window(daily, QStringLiteral("daily report"));
            audit.Fitted(QStringLiteral("daily report"), daily->Page().PageTexts(printed), page, QStringLiteral("page"));
            QImage print(2480, 3508, QImage::Format_RGB32);
            QPainter painter(&print);
            daily->Page().DrawPrintPage(painter, print.size());
        }
        if (CDlgPrintZoom* report = frame->Analysis().PrintZoom()) {
            report->Page().SetCapture(zoom->grab().toImage(), data.Summary());
            report->setGeometry(CDlgPrintZoom::PlacementFor(Shell::kMonitor0));
            audit.Window(report, QStringLiteral("zoom report"));
            audit.Fitted(QStringLiteral("zoom report"), report->Page().PageTexts(printed), page, QStringLiteral("page"));
        }

        // The analysis settings dialogs.
        CInfoSetting& settings = shell.App().settings;
        CDlgSetup setup(window);
        audit.Window(&setup, QStringLiteral("setup"));
        CDlgSetAnalyze analyze(settings, window);
        audit.Window(&analyze, QStringLiteral("analysis settings"));
        CDlgSetDisplay display(settings, window);
        audit.Window(&display, QStringLiteral("display settings"));
        CDlgSetJudge judge(settings, window);
        audit.Window(&judge, QStringLiteral("judgement settings"));
        EdrSettings scoring = settings.edr;
        CDlgSetPoint point(scoring, window);
        audit.Window(&point, QStringLiteral("point settings"));
        CDlgSearchData search(window);
        audit.Window(&search, QStringLiteral("data search"));
        CDlgEDALoading loading(window);
        audit.Window(&loading, QStringLiteral("loading"));

        QVERIFY2(audit.Findings().isEmpty(), qPrintable(layoutaudit::Report(audit.Findings())));
        window->close();
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    RoadlensLayoutTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "RoadlensLayoutTest.moc"
