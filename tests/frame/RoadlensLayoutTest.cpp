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
#include <functional>

using namespace mediatest;
using layoutaudit::Finding;

namespace auditing {

// Looks the key up in the language file's GUI part, with the key itself as the fallback, so an
// entry the file lacks comes back as its raw key text.
QString Gui(const char* key) { return GetLangString(QStringLiteral("GUI"), QLatin1String(key), QLatin1String(key)); }

// What a run found, gathered over every window so one failure names all of them.
class Audit {
public:
    // Every Audit reads the key list of the English language file in the program folder once, so
    // each window audited later can be checked for a raw key shown in place of its text.
    Audit()
    {
        m_options.languageKeys =
            layoutaudit::LanguageKeys(QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini")));
    }

    // Every window, with its title whole in the title bar unless `title` is false.
    // `backdrops`: plain frames other controls lie on by design, left out of the overlap check.
    void Window(QWidget* w, const QString& when, const QSet<const QWidget*>& backdrops = {}, bool title = true)
    {
        // A null pointer is passed over, so callers can hand in a window that may not exist
        // without testing it first.
        if (!w)
            return;
        // A hidden window is shown first so it is audited as the user would see it.
        if (!w->isVisible())
            w->show();
        // The offscreen platform does not always activate a window shown; some fill in then.
        if (w->isWindow()) {
            QEvent activate(QEvent::WindowActivate);
            QApplication::sendEvent(w, &activate);
        }
        // Lets the show and activation events, and whatever layout they trigger, run before
        // anything is measured.
        QApplication::processEvents();
        // A copy per call, so the title flag and the backdrops of one window never carry over into
        // m_options and the windows audited after it.
        layoutaudit::Options options = m_options;
        options.titleFits = title;
        // QSet union: the backdrops are added to whatever the base options already leave out.
        options.noPlacement += backdrops;
        // Add tags every finding with `when`, so the same window audited at two sizes or settings
        // yields distinguishable findings.
        Add(layoutaudit::AuditWindow(w, options), when);
    }

    // A window at its first size, then, where it can be resized, at its smallest; `atEach`
    // checks what it paints at each size. `givenMinimum`: a smallest size the window keeps
    // although the desktop's title bar then shortens its title (in the dialog face it fits).
    void Resizable(QWidget* w, const QString& when, const std::function<void(const QString&)>& atEach = {},
                   bool givenMinimum = false)
    {
        if (!w)
            return;
        Window(w, when);
        if (atEach)
            atEach(when);
        // Kept so the window can be put back to this size once its smallest has been audited.
        const QSize first = w->size();
        // The per-dimension maximum of the minimum size and the size hint, never below 1x1; e.g.
        // minimum 0x0 with hint 320x200 gives 320x200, and minimum 400x0 with hint 320x200 gives
        // 400x200.
        const QSize least = w->minimumSize().expandedTo(w->minimumSizeHint()).expandedTo(QSize(1, 1));
        // A fixed-size window (minimum equal to maximum), or one whose first size is already its
        // smallest, is audited only once.
        if (w->minimumSize() != w->maximumSize() && least != first) {
            w->resize(least);
            const QString small = when + QStringLiteral(" at its smallest");
            // With `givenMinimum` the title-fit check is off at the smallest size only; at the
            // first size it still applies.
            Window(w, small, {}, !givenMinimum);
            if (atEach)
                atEach(small);
            // Restored so later checks and later calls see the window at its first size again.
            w->resize(first);
        }
    }

    // Boxes painted by the window itself rather than child widgets, checked against `area` with
    // the shared options.
    void Texts(const QString& window, const QList<layoutaudit::TextBox>& boxes, const QRect& area, const QString& when)
    {
        Add(layoutaudit::AuditTextBoxes(window, boxes, area, m_options), when);
    }

    // Texts fitted to areas: each box within its own area (and `page`), none over another.
    void Fitted(const QString& window, const QList<FittedText>& texts, const QRect& page, const QString& when)
    {
        // Texts that are empty or only blanks are skipped entirely: they are neither placed nor
        // checked against their cell.
        QList<layoutaudit::TextBox> boxes;
        for (const FittedText& t : texts) {
            if (t.text.trimmed().isEmpty())
                continue;
            boxes.append({t.text, t.box});
            // The right edge is taken as left plus width, one past the last pixel (QRect::right()
            // would give one less); e.g. left 10, width 50 gives 60, which passes for areaRight 60
            // and fails for 59.
            const int right = t.box.left() + t.box.width();
            // A box that starts before its cell or ends past it is recorded here directly, with
            // its span and its cell's span in the message.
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
        // All the kept boxes then go through the text audit together, which checks them against
        // the page and against each other.
        Texts(window, boxes, page, when);
    }

    // Lays the picture's texts out in the context's small and title faces, then audits each one
    // against its item's own horizontal span narrowed to `area`.
    void Graph(const QString& window, const GraphPicture& picture, const QRect& area, const DayGraphContext& c,
               const QString& when)
    {
        QList<FittedText> texts;
        for (const GraphTextPlace& p : LayOutGraphTexts(picture, c.small, c.title)) {
            // p.item indexes picture.items, so each placed box is paired with the item it came
            // from.
            const GraphItem& i = picture.items[p.item];
            // The cell is the item's span cut to the area: e.g. item span 20..900 in a 640-wide
            // area at 0 becomes 20..640; std::min<qint64> compares both sides as one type before
            // the result is cast back to int.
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
        // Each call logs every finding again before returning them, so a caller that calls this
        // twice prints them twice.
        return m_findings;
    }

private:
    void Add(const QList<Finding>& found, const QString& when)
    {
        // Each finding is copied so the `when` tag can be appended without changing the caller's
        // list.
        for (Finding f : found) {
            f.problem += QStringLiteral(" [%1]").arg(when);
            m_findings.append(f);
        }
    }

    // The base options shared by every window this Audit checks; per-window changes are made on
    // copies.
    layoutaudit::Options m_options;
    // Gathered across every window the test audits, so a failing test lists all of them at once.
    QList<Finding> m_findings;
};


// Positions far south and west, long titles and a long driver's name, fast and revving logs.
cardgen::Scenario AuditScenario()
{
    // Twenty seconds of plain 352x240 pictures with two events, each covering 3 s before and 3 s
    // after it.
    cardgen::Scenario s;
    s.durationSeconds = 20;
    s.picture = cardgen::PictureSource::Plain;
    s.width = 352;
    s.height = 240;
    s.eventCount = 2;
    s.eventPreSeconds = 3;
    s.eventPostSeconds = 3;
    // Negative latitude and longitude, so every position text carries its sign and is as wide as
    // it gets.
    s.startLatitude = -54.80191;
    s.startLongitude = -168.30512;
    s.driveLogs = true;
    s.titles.camera = QStringLiteral("Front windscreen camera");
    s.titles.alarmIn = {QStringLiteral("Passenger door open"), QStringLiteral("Driver panic button"),
                        QStringLiteral("Cargo compartment"), QStringLiteral("Auxiliary input four")};
    s.titles.signal = {QStringLiteral("Left indicator"), QStringLiteral("Right indicator"),
                       QStringLiteral("Brake pedal"), QStringLiteral("Reverse gear")};
    s.driverId = QStringLiteral("Maximilian W.");
    // Turns on the generator's drvLongId variant on top of the long driver's name set above.
    s.variants.drvLongId = true;
    return s;
}

// The keys of the language file's [Message] part, in the file's order.
QStringList MessageKeys(const QString& languageFile)
{
    QFile file(languageFile);
    QStringList keys;
    // An unreadable file gives an empty list, in which case the caller checks no messages at all.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return keys;
    bool inside = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        // Any section header decides whether the following lines belong to [Message]; the next
        // header ends it.
        if (line.startsWith(QLatin1Char('[')))
            inside = line == QStringLiteral("[Message]");
        else if (inside && line.contains(QLatin1Char('=')))
            keys << line.section(QLatin1Char('='), 0, 0).trimmed();
    }
    return keys;
}

DayGraphContext GraphContext()
{
    // Built once and shared by every call, so each context gets its fonts from the same table.
    static const CFontTable fonts;
    DayGraphContext c;
    // The two faces the graphs lay their texts out in: the small one for scales and values, the
    // larger one for titles.
    c.small = fonts.Get(FontFace::ShellDlg, 13, false);
    c.title = fonts.Get(FontFace::ShellDlg, 18, true);
    return c;
}

} // namespace auditing

using namespace auditing;

class RoadlensLayoutTest : public QObject {
    Q_OBJECT

    testenv::ScratchDir m_dir;
    // Filled by the card generator in initTestCase.
    cardgen::CardManifest m_manifest;
    // The generated card's path, shared by every test in the class.
    QString m_card;

private slots:
    // Runs once before every test, so each test reads the same generated card; a failed generation
    // stops the run with the generator's reason.
    void initTestCase()
    {
        m_card = m_dir.File(QStringLiteral("card"));
        QString why;
        QVERIFY2(cardgen::GenerateCard(AuditScenario(), m_card, &why, &m_manifest), qPrintable(why));
    }

    // Three vendors times two layouts gives six rows, each named by its vendor and layout.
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
        // The layout is set before Start, the vendor number only after it.
        m.shell.SetKey("LAYOUTTYPE", layout);
        QVERIFY(m.Start());
        m.shell.App().settings.vendorNumber = vendor;
        CMainFrame* frame = m.Frame();
        // QTRY_VERIFY keeps polling the event loop until the list panel shows or its timeout runs
        // out.
        m.LoadCard(m_card);
        QTRY_VERIFY(frame->RecordingListPanel()->isVisible());
        // Opened as the tool strip's buttons open them, at their stored rectangles.
        frame->SideWindows().OpenGsensor();
        frame->SideWindows().OpenMap();
        // The external window may not exist, so it is shown only when present.
        if (frame->ExternalWindow())
            frame->ExternalWindow()->show();
        QApplication::processEvents();

        Audit audit;
        const QString when = QStringLiteral("vendor %1, layout %2").arg(vendor).arg(layout);
        audit.Resizable(frame, when);
        // The G-sensor window keeps its smallest size even though the title bar then shortens its
        // title, so the title check is off there.
        audit.Resizable(frame->GsensorWindow(), when, {}, true);
        audit.Resizable(frame->MapWindow(), when);
        // The external window's lines, of its longer layout with its widest values, apart and
        // inside it, in the face they are drawn in at its size.
        QV_TachoRecordA tacho;
        // Comma-separated assignments: each field is set to its largest value, or most negative
        // for the position, so every line is at its widest.
        tacho.year = 99, tacho.month = 12, tacho.day = 31, tacho.hour = 23, tacho.minute = tacho.second = 59;
        tacho.speed = 255, tacho.rpm = 65535, tacho.tripKm = 65535, tacho.odometerKm = 999999;
        tacho.latitude = -89595999, tacho.longitude = -179595999, tacho.heading = 359, tacho.brake = 1;
        // Called by Resizable at the first size and again at the smallest, fitting the lines to
        // the painter's size at that moment.
        const auto externalLines = [&](const QString& at) {
            const CDlgExternal* window = frame->ExternalWindow();
            const QWidget* painter = window->Painter();
            // FitLines picks the font and each line's vertical position for the painter's size;
            // the boxes below are measured in that font.
            const CWndExternal::FittedLines fitted = CWndExternal::FitLines(TachoLinesA(tacho), painter->size());
            const QFontMetrics metrics(fitted.font);
            QList<layoutaudit::TextBox> boxes;
            for (const TachoLine& line : fitted.lines)
                boxes.append({line.text, QRect(5, line.y, metrics.horizontalAdvance(line.text), metrics.height())});
            audit.Texts(QStringLiteral("external data window"), boxes, QRect(0, 0, painter->width(), painter->height()),
                        at);
        };
        audit.Resizable(frame->ExternalWindow(), when, externalLines);
        audit.Window(frame->RecordingListPanel(), when);
        // Switching the panel to its event list changes what it shows, so it is audited a second
        // time under its own label.
        frame->RecordingListPanel()->ShowEventList();
        audit.Window(frame->RecordingListPanel(), when + QStringLiteral(", event recordings"));
        audit.Window(frame->EventListWindow(), when);
        if (frame->EventSearchWindow()) {
            // The cast hands the search window to Window as a QWidget.
            audit.Window(static_cast<QWidget*>(frame->EventSearchWindow()), when);
            // Gone before its worker would start.
            CDlgProgressSearchEvent searching(frame->EventSearchWindow());
            audit.Window(&searching, when);
        }

        // The list panel leaves the main window's strips uncovered.
        const QRect panel = frame->RecordingListPanel()->geometry();
        const QRect f = frame->geometry();
        // The strips are checked only when the panel and the frame's rectangle overlap at all.
        if (panel.intersects(f)) {
            // The panel's top must lie at least the tool menu's height below the frame's top, and
            // its bottom at least the search panel's height above the frame's bottom.
            QVERIFY(panel.top() >= f.top() + CPanelMain::kToolMenuHeight);
            QVERIFY(panel.bottom() <= f.bottom() - CPanelMain::kSearchPanelHeight);
        }

        // The map window's status line at its first size and at its smallest, far south-west.
        if (CDlgInfo* map = frame->MapWindow()) {
            // A header with every field the strip shows set to a wide value; the position matches
            // the card's starting point.
            QV_FrameHeader h{};
            h.gpsState = 1;
            h.gpsSpeed = 188;
            h.heading = 359;
            h.altitude = 2345;
            h.latitude = -54.80191;
            h.longitude = -168.30512;
            h.seconds = 1715669850;
            const QFont font = LiveViewFont(14, true);
            // Each strip is laid out at the map window's current width and at its minimum width,
            // in both kilometres and miles.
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
                    // The strip is audited as a 30-pixel-high page as wide as the width being
                    // tried.
                    audit.Fitted(QStringLiteral("map window"), placed, QRect(0, 0, width, 30),
                                 when + QStringLiteral(", %1 px").arg(width));
                }
            }
        }

        // The modal dialogs the tool strip opens.
        WhenModal<CDlgViewerSetting>([&](CDlgViewerSetting& d) { audit.Window(&d, when); });
        // Each WhenModal is registered before the command that opens that dialog, whose callback
        // then audits it.
        frame->Commands().Dialogs().viewerSetting();
        WhenModal<CDlgSetPrivacy>([&](CDlgSetPrivacy& d) {
            audit.Window(&d, when);
            // The legend is fitted to the dialog's height and to the width left of the select-all
            // button, less 6 pixels.
            audit.Fitted(d.windowTitle(), CDlgSetPrivacy::LegendTexts(d.LegendFont(), d.height(), d.SelectAllButton()->x() - 6),
                         d.rect(), when + QStringLiteral(", legend"));
        });
        frame->Commands().Dialogs().privacy();
        WhenModal<CAboutDlg>([&](CAboutDlg& d) { audit.Window(&d, when); });
        frame->Commands().Dialogs().about();

        // The progress window takes its title's width.
        CDlgProgress* progress = frame->ProgressWindow();
        // The English text is the fallback used when the language file has no such entry.
        const QString title = GetLangString("Message", "SEARCHINGRECORD", "Searching the recordings on the card");
        // The show is queued, so the test polls until the window is actually visible.
        progress->QueueShow(title);
        QTRY_VERIFY(progress->isVisible());
        // The window must be at least as wide as its title measured in the title font.
        QVERIFY(progress->width() >= CDlgProgress::TitleWidth(title, QFontMetrics(CDlgProgress::TitleFont())));
        audit.Window(progress, when);
        // Hidden again so the window does not stay up for the checks after it.
        progress->QueueHide();

        // Every finding from every window is reported in one failure.
        QVERIFY2(audit.Findings().isEmpty(), qPrintable(layoutaudit::Report(audit.Findings())));
        // Any message the shell recorded during the run also fails the test, with all of them
        // listed.
        QVERIFY2(m.shell.messages.isEmpty(), qPrintable(m.shell.messages.join('\n')));
    }

    // The dialogs that need no recording: card choosers, password, print title and page.
    void otherDialogs()
    {
        Media m;
        QVERIFY(m.Start());
        // Registered as a volume under the label "VUDAR" so the card chooser can list it.
        m.volumes.AddCard(m_card, QStringLiteral("VUDAR"));
        CMainFrame* frame = m.Frame();
        Audit audit;
        CDlgOpenSD chooser(m.volumes, frame);
        // With its card listed: the list is read on a worker once it is shown.
        chooser.show();
        // The same activation Window would send, sent here because the wait below must follow it.
        QEvent activate(QEvent::WindowActivate);
        QApplication::sendEvent(&chooser, &activate);
        // Waits up to 30000 ms for the worker to finish listing cards before the chooser is
        // audited.
        QVERIFY(QTest::qWaitFor([&] { return chooser.CardsListed(); }, 30000));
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
        // The preview's backdrop has the page drawn on it, so it is left out of the overlap check.
        audit.Window(&preview, QStringLiteral("print preview"), {preview.Backdrop()});
        // Hidden after the audit so it does not stay on screen during the checks that follow.
        preview.hide();
        // The folder browsers the program opens, with their titles.
        for (const char* key : {"SELECTSDFOLDER", "SELECTSDINITFOLDER", "SELECTFOLDER"}) {
            // Three choosers, one titled by each key, so each title is checked in its browser.
            CPathDialog chooser(Gui(key), 0, frame);
            CPathDialogSub browser(chooser, frame);
            audit.Window(&browser, QStringLiteral("folder browser"));
        }
        // Every message the program shows in its message box.
        const QString english = QDir(platform::ProgramFolder()).filePath(QStringLiteral("roadlenslang_en.ini"));
        for (const QString& key : MessageKeys(english)) {
            QString text = GetLangString(QStringLiteral("Message"), key, key);
            // A message with a %1 placeholder gets a date and time text in its place, so its width
            // is measured with a realistic value.
            if (text.contains(QStringLiteral("%1")))
                text = text.arg(QStringLiteral("2026-05-14 08:17:30"));
            // The unique_ptr owns the box and deletes it at the end of each pass.
            std::unique_ptr<QMessageBox> box(CRoadlensApp::MakeMessageBox(text));
            audit.Window(box.get(), QStringLiteral("message ") + key);
        }

        // With a recording playing: the still and video export and the backup dialogs.
        QStringList files;
        // Every .mdt file anywhere below the card's media folder; sorting makes the first one the
        // same on every run.
        QDirIterator it(m_card + QStringLiteral("/media"), {QStringLiteral("*.mdt")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        files.sort();
        QVERIFY(!files.isEmpty());
        frame->QueueFilesToOpen({files.first()});
        // The queued file is opened through the frame's user message with a count of 1; the wait
        // below polls until the index holds a file path.
        platform::SendMessage(frame->Handle(), platform::WM_USER_OPEN_FILES, 1, 0);
        QTRY_VERIFY(!frame->SearchPanel()->Manager().Index().GetFilePath().isEmpty());
        WhenModal<CDlgSaveJPG>([&](CDlgSaveJPG& d) { audit.Window(&d, QStringLiteral("still export")); });
        frame->Commands().Dialogs().saveJpg();
        WhenModal<CDlgSaveAVI>([&](CDlgSaveAVI& d) { audit.Window(&d, QStringLiteral("video export")); });
        // The video export is opened at the start time of the opened recording.
        frame->Commands().Dialogs().saveAvi(MsToSystemTime(frame->SearchPanel()->Manager().Index().StartTime()));
        WhenModal<CDlgBackup>([&](CDlgBackup& d) { audit.Window(&d, QStringLiteral("backup")); });
        frame->Commands().Dialogs().backup();
        // Set only by the callback, which proves the backup browser did open and was audited.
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
    // report pages, and the analysis settings dialogs, for each vendor and window layout.
    void analysisWindows_data() { mainAndSideWindows_data(); }

    void analysisWindows()
    {
        QFETCH(int, vendor);
        QFETCH(int, layout);
        // A bare shell without a media player; only the analysis side is started.
        Shell shell;
        shell.SetKey("LAYOUTTYPE", layout);
        QVERIFY(shell.Start());
        QVERIFY(shell.WaitForSideWindows());
        shell.App().settings.vendorNumber = vendor;
        const QString run = QStringLiteral("vendor %1, layout %2, ").arg(vendor).arg(layout);
        CMainFrame* frame = shell.Frame();
        frame->Media().loadedRoot = m_card;
        // Posted, not sent, so it is handled from the event loop that QTRY_VERIFY below keeps
        // running.
        platform::PostMessage(frame->Handle(), platform::WM_COMMAND, 180, 0);
        CDlgManual* window = frame->Analysis().Manual();
        QTRY_VERIFY(window->isVisible());
        CPanelManual& panel = *window->Panel();
        CWndList& list = *panel.List();
        Audit audit;
        audit.Resizable(window, run + QStringLiteral("no data"));

        // A day loaded.
        bool picked = false;
        // Scans the 6x7 calendar grid for the first cell that has both a day and a mark, clicks
        // its centre, and stops there.
        for (int r = 0; r < 6 && !picked; ++r)
            for (int c = 0; c < 7 && !picked; ++c)
                if (list.Calendar()->CellAt(r, c).day && list.Calendar()->CellAt(r, c).mark) {
                    QTest::mouseClick(list.Calendar(), Qt::LeftButton, {}, list.Calendar()->CellAt(r, c).rect.center());
                    picked = true;
                }
        QVERIFY(picked);
        // The click is taken up asynchronously; the test waits until the first row of the list is
        // ticked before pressing load.
        QTRY_VERIFY(list.IsTicked(0));
        QTest::mouseClick(list.Button(CWndList::ID_LOAD), Qt::LeftButton);
        CEDAData& data = frame->Analysis().Data();
        // A failed load shows the shell's recorded messages as the reason.
        QVERIFY2(data.IsLoaded(), qPrintable(shell.messages.join('\n')));
        CWndGraph& graph = *panel.Graph();
        // Places the cursor in the middle of the speed grid so the graphs paint with a cursor
        // position.
        graph.OnGraphCursor(graph.Speed().Grid().width() / 2);

        // The day's summary, and a busier day's: three-digit speeds, long distances and times,
        // many events.
        DB_DRV_Summary busy = data.Summary();
        busy.TopSpeed = 188, busy.AverageSpeed = 123, busy.MaxOverSpeed = 88, busy.AverageOverSpeed = 47;
        busy.Distance = 1987654, busy.Seconds = 86399;
        busy.AccelCount = busy.StartCount = busy.IdlingCount = busy.BrakeCount = busy.OverEcoCount = 999;
        busy.OverSpeedCount = busy.OverRpmCount = 999;
        busy.OverSpeedSeconds = busy.OverEcoSeconds = busy.OverRpmSeconds = 86399;
        // Each graph and page is checked with the real day's summary and with the widened copy,
        // labelled by the first member.
        const std::pair<const char*, const DB_DRV_Summary*> summaries[] = {{"the day", &data.Summary()},
                                                                            {"a busier day", &busy}};

        // The graphs' scales and the summary panel, as they paint them.
        DayGraphContext c = GraphContext();
        c.data = &data;
        // The hour count and first hour of the loaded day give the time axis every day scale is
        // built with.
        const int hours = data.HoursShown(), start = data.Summary().FirstTime.wHour;
        const auto dayGraph = [&](const QString& when) {
            for (int mile : {0, 1}) {
                // Unit texts differ in width, so each scale and panel is laid out in kilometres
                // and in miles.
                c.settings.useMile = mile;
                const QString unit = when + QStringLiteral(", mile %1").arg(mile);
                CWndGraphSpeed& speed = graph.Speed();
                audit.Graph(QStringLiteral("speed graph"),
                            BuildGraphScale(kDaySpeedPlot, speed.width(), speed.height(), speed.Grid().width(),
                                            speed.Grid().height(), hours, start, c.settings),
                            speed.rect(), c, unit);
                CWndGraphGSensor& g = graph.GSensor();
                audit.Graph(QStringLiteral("G-sensor graph"),
                            BuildGraphScale(kDayGSensorPlot, g.width(), g.height(), g.Grid().width(), g.Grid().height(),
                                            hours, start, c.settings),
                            g.rect(), c, unit);
                const QFontMetrics text(c.small), title(c.title);
                // The summary panel is measured with the same two faces the graph texts are fitted
                // in.
                const SummaryMeasure measure{[&text](const QString& t) { return text.horizontalAdvance(t); },
                                             [&title](const QString& t) { return title.horizontalAdvance(t); },
                                             title.height()};
                CWndGraphInfo& info = graph.Info();
                for (const auto& [what, summary] : summaries)
                    audit.Graph(QStringLiteral("summary panel"),
                                BuildSummaryPanel(info.width(), info.height(), summary, c.settings, &measure),
                                info.rect(), c, unit + QStringLiteral(", ") + QLatin1String(what));
            }
            // Reset so later code starts from kilometres again.
            c.settings.useMile = 0;
        };
        // The day graphs are checked at the window's first size and again at its smallest, each
        // time at their current sizes.
        audit.Resizable(window, run + QStringLiteral("a day loaded"), dayGraph);

        // The zoom graph with its scales and read-out, the read-out with a record of the widest
        // values the log holds.
        frame->Analysis().ShowZoomGraph();
        CDlgZoomGraph* zoom = frame->Analysis().ZoomGraph();
        QTRY_VERIFY(zoom->isVisible());
        // The record with the highest rpm in the log, starting from the first record.
        DB_DRV_FrameInfo widest = data.Records().front();
        for (const DB_DRV_FrameInfo& r : data.Records())
            widest.Rpm = std::max(widest.Rpm, r.Rpm);
        // The loaded log must reach at least 1000 rpm, so the read-out shows a four-digit rpm.
        QVERIFY(widest.Rpm >= 1000);
        // The log drives below 100 km/h: a three-digit speed and the G values' widest beside it.
        widest.GpsSpeed = widest.PulseSpeed = 188, widest.DeviceAccelX = -1999, widest.AccelY = -1999, widest.AccelZ = -999;
        widest.GpsValid = 1;
        const auto zoomGraph = [&](const QString& when) {
            // Recomputed at each size because it depends on the zoom grid's current width.
            const ZoomSpan span = ZoomSpan::Make(10, true, data.CursorTime(), zoom->Graph().Speed().Grid().width());
            CWndZoomGraphSpeed& zs = zoom->Graph().Speed();
            audit.Graph(QStringLiteral("zoom speed graph"),
                        BuildGraphScale(kZoomSpeedPlot, zs.width(), zs.height(), zs.Grid().width(), zs.Grid().height(),
                                        span.minutes, span.startMinute, c.settings, Gui("MINUTE")),
                        zs.rect(), c, when);
            CWndZoomGraphGSensor& zg = zoom->Graph().GSensor();
            audit.Graph(QStringLiteral("zoom G-sensor graph"),
                        BuildGraphScale(kZoomGSensorPlot, zg.width(), zg.height(), zg.Grid().width(), zg.Grid().height(),
                                        span.minutes, span.startMinute, c.settings, Gui("MINUTE")),
                        zg.rect(), c, when);
            for (int mile : {0, 1}) {
                c.settings.useMile = mile;
                // The read-out is audited as a strip 24 pixels high across the zoom window's
                // width.
                audit.Graph(QStringLiteral("zoom read-out"), BuildZoomReadout(widest, c.settings),
                            QRect(0, 0, zoom->width(), 24), c, when + QStringLiteral(", mile %1").arg(mile));
            }
            // Reset so later code starts from kilometres again.
            c.settings.useMile = 0;
        };
        audit.Resizable(zoom, run + QStringLiteral("zoom graph"), zoomGraph);

        // The report pages: each value in its cell, at the page's size and rendered at print size.
        const QDateTime printed(QDate(2026, 12, 28), QTime(23, 59, 58));
        const QRect page(0, 0, CWndReport::kPageWidth, CWndReport::kPageHeight);
        frame->Analysis().ShowPrintDaily();
        // The daily report is checked only if it exists and is visible.
        if (CDlgPrintDaily* daily = frame->Analysis().PrintDaily(); daily && daily->isVisible()) {
            daily->Place(Shell::kMonitor0);
            // The page shows the loaded day as the print button opened it.
            QVERIFY2(!daily->Page().PageTexts(printed).isEmpty(), "the daily report page is empty");
            audit.Resizable(daily, run + QStringLiteral("daily report"));
            for (const auto& [what, summary] : summaries) {
                // Each summary replaces the page's data before its texts are fitted, so the second
                // pass shows the widened values.
                daily->Page().SetReportData(*summary);
                audit.Fitted(QStringLiteral("daily report"), daily->Page().PageTexts(printed), page,
                             run + QStringLiteral("page, ") + QLatin1String(what));
            }
            // The page is drawn at this large size only to run its print drawing; nothing drawn is
            // checked.
            QImage print(2480, 3508, QImage::Format_RGB32);
            QPainter painter(&print);
            daily->Page().DrawPrintPage(painter, print.size());
        }
        if (CDlgPrintZoom* report = frame->Analysis().PrintZoom()) {
            report->Place(Shell::kMonitor0);
            for (const auto& [what, summary] : summaries) {
                // The page's picture is a grab of the zoom window, paired with each summary in
                // turn.
                report->Page().SetCapture(zoom->grab().toImage(), *summary);
                QVERIFY2(!report->Page().PageTexts(printed).isEmpty(), "the zoom report page is empty");
                audit.Fitted(QStringLiteral("zoom report"), report->Page().PageTexts(printed), page,
                             run + QStringLiteral("page, ") + QLatin1String(what));
            }
            audit.Resizable(report, run + QStringLiteral("zoom report"));
        }

        // The analysis settings dialogs.
        CInfoSetting& settings = shell.App().settings;
        CDlgSetup setup(window);
        audit.Resizable(&setup, run + QStringLiteral("setup"));
        CDlgSetAnalyze analyze(settings, window);
        audit.Resizable(&analyze, run + QStringLiteral("analysis settings"));
        CDlgSetDisplay display(settings, window);
        audit.Resizable(&display, run + QStringLiteral("display settings"));
        CDlgSetJudge judge(settings, window);
        audit.Resizable(&judge, run + QStringLiteral("judgement settings"));
        // A copy of the scoring settings, so the point dialog works on it rather than on the
        // application's settings.
        EdrSettings scoring = settings.edr;
        CDlgSetPoint point(scoring, window);
        audit.Resizable(&point, run + QStringLiteral("point settings"));
        CDlgSearchData search(window);
        audit.Resizable(&search, run + QStringLiteral("data search"));
        CDlgEDALoading loading(window);
        audit.Resizable(&loading, run + QStringLiteral("loading"));

        QVERIFY2(audit.Findings().isEmpty(), qPrintable(layoutaudit::Report(audit.Findings())));
        // Closed so the analysis window does not stay open after the test.
        window->close();
    }
};

int main(int argc, char** argv)
{
    // Done before the application object exists, so everything the run stores goes to an isolated
    // home.
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    // Closing or deleting audited windows would otherwise quit the application in the middle of
    // the run.
    QApplication::setQuitOnLastWindowClosed(false);
    RoadlensLayoutTest test;
    // Runs initTestCase, then each test slot and each of its data rows.
    return QTest::qExec(&test, argc, argv);
}

#include "RoadlensLayoutTest.moc"
