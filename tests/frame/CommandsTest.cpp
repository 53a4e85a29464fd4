// The main frame's commands on a playing recording: the keyboard table, the picture keys, the
// pane swap and what each dialog command does before its dialog (the dialogs are fakes).
#include "tools/cardgen/CCardGenerator.h"
#include "ShellFixture.h"
#include "common/core/TimeBase.h"
#include "platform/UserMessages.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/frame/CPanelToolMenu.h"
#include "roadlens/media/backup/CDlgBackup.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/RecordingLayout.h"
#include "roadlens/export/print/CDlgPrintPage.h"
#include "roadlens/export/print/CDlgPrintPreview.h"
#include "roadlens/export/print/CDlgPrintTitle.h"
#include "roadlens/app/CProgramPrinter.h"
#include "common/core/Language.h"
#include "roadlens/EDR/CDlgZoomGraph.h"
#include "roadlens/EDR/CDlgPrintDaily.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTimer>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;

namespace {

// Converts a playback time to milliseconds for arithmetic; a time that fails to convert becomes 0,
// so later comparisons would then measure from zero.
qint64 Ms(const SYSTEMTIME& t)
{
    return SystemTimeToMs(t).value_or(0);
}

// Picture channels at the display positions 0..8.
QList<int> Order(const CPanelPane& panes)
{
    // Reads the channel shown at each display position, from position 0 up to kPaneCount minus
    // one, so the list can be compared with the expected channel order.
    QList<int> channels;
    for (int slot = 0; slot < CPanelPane::kPaneCount; ++slot)
        channels << panes.PaneAtPosition(slot)->Channel();
    return channels;
}

} // namespace

// Each private slot is a QtTest case, run by qExec in the order declared. initTestCase runs once
// before them and leaves one generated recording in m_recording, which every playing test reopens
// in its own Shell.
class CommandsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void keyboardTable();
    void keysWithoutASource();
    void pictureKeys();
    void swapPane_data();
    void swapPane();
    void dialogCommandsStopFirst();
    void videoExportEndsTheScreenRecording();
    void printNeedsTheTitle();
    void printFromTheFrame();
    void backupNeedsEntries();
    void backupBrowserClosesTheDataAround();
    void backupOpensItsDialogAtThePosition();
    void zoomCommandShowsTheZoomGraph();
    void printDailyCommandShowsTheDrive();

private:
    // Started with the recording on the command line, no side windows, the window active.
    bool StartPlaying(Shell& shell);
    CPanelSearch* Search(Shell& shell) { return shell.Frame()->SearchPanel(); }
    // The click goes to the frame widget itself, so the key passes through the frame's keyboard
    // table rather than through a child pane.
    void Key(Shell& shell, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(shell.Frame(), key, modifiers);
    }

    // Scratch folder that holds the generated card for the whole run; m_recording is the data path
    // of the card's only recording.
    testenv::ScratchDir m_dir;
    QString m_recording;
};

void CommandsTest::initTestCase()
{
    // Lowers FFmpeg's log level to errors, so decoding the test pictures does not flood the test
    // output.
    av_log_set_level(AV_LOG_ERROR);
    // One recording of 150 seconds from 08:57:00, five pictures a second.
    cardgen::Scenario s;
    // The fields run year, month, day of week, day, hour, minute, second and millisecond; the day
    // of week is left at 0.
    s.start = SYSTEMTIME{2024, 5, 0, 14, 8, 57, 0, 0};
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    // A group of five pictures at five a second gives one key picture a second, which matches the
    // one-second window the jump checks allow.
    s.gop = 5;
    s.durationSeconds = 150;
    // 150 seconds is shorter than the five-minute split, so the card holds one recording; the
    // count check below depends on this.
    s.splitMinutes = 5;
    s.gpsRate = 1;
    s.audio = false;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString error;
    // A failure here ends initTestCase, and QtTest then runs none of the other cases.
    QVERIFY2(cardgen::GenerateCard(s, m_dir.Path() + QStringLiteral("/card"), &error, &manifest), qPrintable(error));
    QCOMPARE(manifest.recordings.size(), size_t(1));
    m_recording = manifest.recordings.front().dataPath;
}

bool CommandsTest::StartPlaying(Shell& shell)
{
    // Stored before Start so that the settings read at start-up already hold it.
    shell.SetKey("LAYOUTTYPE", 2);
    if (!shell.Start(QStringList{m_recording}))
        return false;
    CMgrLocalSearch& manager = Search(shell)->Manager();
    // Waits up to 10 s for both conditions. A source mode of 2 alone is not enough, because the
    // key tests need index entries to move over. On timeout it returns false, so the caller's
    // QVERIFY fails.
    if (!QTest::qWaitFor([&] { return manager.SourceMode() == 2 && manager.Index().Count() > 0; }, 10000))
        return false;
    // Key clicks are only meaningful on the active frame; qWaitForWindowActive returns false if
    // activation never arrives.
    shell.Frame()->activateWindow();
    return QTest::qWaitForWindowActive(shell.Frame());
}

void CommandsTest::keyboardTable()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CMgrPlayback& clock = Search(shell)->Playback();
    // Taken before any key, as the reference that the reopened recording must return to.
    const qint64 start = Ms(clock.Position());

    // Space: x1 forward when stopped, stop in either direction.
    Key(shell, Qt::Key_Space);
    // Exact float comparison: a single Space from stop must give exactly x1 speed.
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    QCOMPARE(clock.Speed(), 1.0f);
    Key(shell, Qt::Key_Space);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    Key(shell, Qt::Key_B);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_BACKWARD));
    Key(shell, Qt::Key_Space);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    Key(shell, Qt::Key_P);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    // Leaves playback stopped, so the reopen below starts from a known state.
    Key(shell, Qt::Key_Space);

    // Jumps from the start, within the recording's 150 seconds: each lands on a picture of the last second before its target.
    SendMessage(shell.Frame()->Handle(), WM_USER_OPEN_RECORDING, reinterpret_cast<WPARAM>(&m_recording), 0);
    QCOMPARE(Ms(clock.Position()), start);
    // Shift moves 60 s, Ctrl 30 s and Alt 5 s. From the start the targets run at about 60, 120,
    // 125, 120, 90, 30 and 60 s, so every jump stays inside the 150 s recording.
    const struct {
        Qt::KeyboardModifiers modifiers;
        Qt::Key key;
        int seconds;
    } jumps[] = {
        {Qt::ShiftModifier, Qt::Key_Right, 60},   {Qt::ShiftModifier, Qt::Key_Right, 60},
        {Qt::AltModifier, Qt::Key_Right, 5},      {Qt::AltModifier, Qt::Key_Left, -5},
        {Qt::ControlModifier, Qt::Key_Left, -30}, {Qt::ShiftModifier, Qt::Key_Left, -60},
        {Qt::ControlModifier, Qt::Key_Right, 30},
    };
    for (const auto& j : jumps) {
        const qint64 from = Ms(clock.Position());
        // Space starts playback from stop, so each jump is made while playing, and the jump must
        // also stop playback.
        Key(shell, Qt::Key_Space);  // playing: the jump stops
        Key(shell, j.key, j.modifiers);
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
        // The target is measured from where the previous jump landed. For example, from 60000 ms
        // with +5 s the target is 65000 ms, and the position must fall in 64001..65000.
        const qint64 target = from + j.seconds * 1000;
        QVERIFY2(Ms(clock.Position()) > target - 1000 && Ms(clock.Position()) <= target,
                 qPrintable(QStringLiteral("%1 s from %2: %3").arg(j.seconds).arg(from - start).arg(Ms(clock.Position()) - start)));
    }

    // The arrows step one picture (five a second).
    const qint64 at = Ms(clock.Position());
    Key(shell, Qt::Key_Right);
    QCOMPARE(Ms(clock.Position()), at + 200);
    Key(shell, Qt::Key_Right);
    QCOMPARE(Ms(clock.Position()), at + 400);
    Key(shell, Qt::Key_Left);
    QCOMPARE(Ms(clock.Position()), at + 200);

    // Esc only writes its trace line.
    QStringList trace;
    // The trace hook captures every trace line. Esc must produce exactly this one line and change
    // neither the mode, the position nor the frame's visibility.
    shell.Frame()->Commands().SetTrace([&trace](const QString& line) { trace << line; });
    Key(shell, Qt::Key_Escape);
    QCOMPARE(trace, QStringList{QStringLiteral("not defined ... OnAccelScreenEsc")});
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    QCOMPARE(Ms(clock.Position()), at + 200);
    QVERIFY(shell.Frame()->isVisible());
}

void CommandsTest::keysWithoutASource()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    // Command 175 closes the open data; backupNeedsEntries shows the index count becomes 0 after
    // it.
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 175, 0);
    CMgrPlayback& clock = Search(shell)->Playback();
    const qint64 at = Ms(clock.Position());
    // Five keys times four modifier states make 20 presses. After each one playback must still be
    // stopped at the same position.
    for (Qt::Key key : {Qt::Key_Space, Qt::Key_B, Qt::Key_P, Qt::Key_Right, Qt::Key_Left}) {
        for (Qt::KeyboardModifiers m : {Qt::NoModifier, Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
            Key(shell, key, m);
            QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
            QCOMPARE(Ms(clock.Position()), at);
        }
    }
}

void CommandsTest::pictureKeys()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CPanelPane* panes = shell.Frame()->PanePanel();
    // The pane at the selected position is the one shown alone in this layout.
    CPaneVideo* shown = panes->PaneAtPosition(panes->SelectedPosition());
    QVERIFY(shown);

    // One pane shown alone: that pane only.
    shown->SetBrightness(45);
    for (int i = 0; i < 5; ++i)
        Key(shell, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(shown->Brightness(), 50);
    QVERIFY(shown->BrightnessChanged());
    shown->SetBrightness(-49);
    Key(shell, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(shown->Brightness(), -50);
    shown->SetContrast(-2);
    Key(shell, Qt::Key_C, Qt::AltModifier);
    // Alt+C raises contrast by 2 and Alt+X lowers it by 2. The Changed flag follows whether the
    // value differs from 0: after -2 to 0 it is false, and after 0 to -2 it is true.
    QCOMPARE(shown->Contrast(), 0);
    QVERIFY(!shown->ContrastChanged());
    Key(shell, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(shown->Contrast(), -2);
    QVERIFY(shown->ContrastChanged());
    shown->SetBrightness(2);
    Key(shell, Qt::Key_V, Qt::AltModifier);
    QCOMPARE(shown->Brightness(), 0);
    QVERIFY(!shown->BrightnessChanged());
    // Checks that the other panes kept brightness 0 while a single pane was shown.
    for (int channel = 1; channel < CPanelPane::kPaneCount; ++channel)
        QCOMPARE(panes->Pane(channel)->Brightness(), 0);

    // A layout of several panes: panes 0 and 1 take pane 0's value stepped; the rest stay.
    // Panes 1 and 2 get the recording's first picture, so their decoders hold values.
    CInfoFrameIdx& index = Search(shell)->Manager().Index();
    int first = 0;
    QV_FrameIdx entry;
    while (index.EntryAt(first, entry) && !(entry.header.IsVideo() && entry.header.pictureKind == FRAME_KIND_I))
        ++first;
    QByteArray payload;
    QVERIFY(index.ReadPayloadCopy(first, payload));
    // Panes 1 and 2 get the index and that picture, so HasPicture holds and their decoders carry
    // the values checked below.
    for (int channel : {1, 2}) {
        panes->Pane(channel)->SetIndex(&index);
        panes->Pane(channel)->ShowFrame(payload, &entry);
        QVERIFY(panes->Pane(channel)->HasPicture());
    }
    panes->SetLayout(0, 9);
    panes->Pane(0)->SetBrightness(10);
    panes->Pane(1)->SetBrightness(-20);
    panes->Pane(2)->SetBrightness(30);
    // One press takes pane 0 from 10 to 12 and writes 12 into pane 1 over its -20. Pane 2 keeps 30
    // even though it holds a picture.
    Key(shell, Qt::Key_B, Qt::AltModifier);
    QCOMPARE(panes->Pane(0)->Brightness(), 12);
    QCOMPARE(panes->Pane(1)->Brightness(), 12);
    QCOMPARE(panes->Pane(2)->Brightness(), 30);
    panes->Pane(0)->SetContrast(6);
    // Pane 0 goes from 6 to 4 and pane 1 takes 4; pane 2 stays at 0.
    Key(shell, Qt::Key_X, Qt::AltModifier);
    QCOMPARE(panes->Pane(0)->Contrast(), 4);
    QCOMPARE(panes->Pane(1)->Contrast(), 4);
    QCOMPARE(panes->Pane(2)->Contrast(), 0);
}

// Each wParam packs two numbers as hundreds and units, so 205 pairs 2 with 5. POSCHANNELi stores
// the position of channel i, the inverse of the order list.
void CommandsTest::swapPane_data()
{
    QTest::addColumn<QList<int>>("swaps");     // wParam of each WM_USER_SWAP_PANE
    QTest::addColumn<QList<int>>("order");     // channels at positions 0..8 after them
    QTest::addColumn<QString>("stored");       // POSCHANNEL0..8 after them

    QTest::newRow("2 and 5") << QList<int>{205} << QList<int>{0, 1, 5, 3, 4, 2, 6, 7, 8}
                             << QStringLiteral("0,1,5,3,4,2,6,7,8");
    QTest::newRow("and back") << QList<int>{205, 502} << QList<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}
                              << QStringLiteral("0,1,2,3,4,5,6,7,8");
    // Channel 0 stands in slot 0; a channel no slot shows (9) is taken from slot 0 too.
    QTest::newRow("from slot 0") << QList<int>{300, 904} << QList<int>{4, 1, 2, 0, 3, 5, 6, 7, 8}
                                 << QStringLiteral("3,1,2,4,0,5,6,7,8");
}

void CommandsTest::swapPane()
{
    QFETCH(QList<int>, swaps);
    QFETCH(QList<int>, order);
    QFETCH(QString, stored);
    Shell shell;
    shell.SetKey("LAYOUTTYPE", 2);
    // Started without a recording, because the swaps only need the pane panel.
    QVERIFY(shell.Start());
    for (int w : swaps)
        SendMessage(shell.Frame()->Handle(), WM_USER_SWAP_PANE, WPARAM(w), 0);
    QCOMPARE(Order(*shell.Frame()->PanePanel()), order);
    QStringList keys;
    for (int i = 0; i < 9; ++i)
        keys << shell.Key(qPrintable(QStringLiteral("POSCHANNEL%1").arg(i)));
    QCOMPARE(keys.join(QLatin1Char(',')), stored);

    // The next start reads the same order.
    CInfoSetting settings(CInfoSetting::Locations{shell.App().settings.programFolder, shell.Folder() + "/Documents",
                                                  shell.Folder() + "/appdata"});
    settings.Load();
    CPanelPane next(nullptr, &settings);
    QCOMPARE(Order(next), order);
}

void CommandsTest::dialogCommandsStopFirst()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CMgrPlayback& clock = Search(shell)->Playback();
    FrameDialogs& d = shell.Frame()->Commands().Dialogs();
    QList<int> modes;
    // Each replaced dialog hook records the playback mode at the moment it is called.
    auto seen = [&] { modes << clock.Mode(); };
    d.eventSearch = seen;
    d.privacy = seen;
    d.saveJpg = seen;
    d.viewerSetting = seen;
    for (auto [msg, wParam] : {std::pair{WM_COMMAND, 190}, {WM_COMMAND, 192}, {WM_COMMAND, 188},
                               {WM_USER_VIEWER_SETTING, 0}}) {
        // Playback is restarted before every command. The FORWARD check also shows that the
        // previous command left playback stopped, since Space from play would stop it instead.
        Key(shell, Qt::Key_Space);
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
        SendMessage(shell.Frame()->Handle(), msg, WPARAM(wParam), 0);
    }
    // Four entries mean each hook ran exactly once, and all of them ran with playback already
    // stopped.
    QCOMPARE(modes, QList<int>(4, CMgrPlayback::PLAY_STOP));
}

void CommandsTest::videoExportEndsTheScreenRecording()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CPanelSearch* search = Search(shell);
    CPanelPane* panes = shell.Frame()->PanePanel();
    Key(shell, Qt::Key_Space);  // recording starts while playing
    QTest::mouseClick(search->Button(CPanelSearch::ID_RECORD_START), Qt::LeftButton);
    // On failure, the shell's collected messages are printed to show why recording did not start.
    QVERIFY2(panes->IsRecording(), qPrintable(shell.messages.join(QLatin1Char('\n'))));
    QTest::qWait(300);

    int calls = 0;
    // The export hook checks the state at the moment it opens: screen recording ended, the start
    // button back and the stop button hidden, playback stopped, and the start time handed in equal
    // to the playback position.
    shell.Frame()->Commands().Dialogs().saveAvi = [&](const SYSTEMTIME& start) {
        ++calls;
        QVERIFY(!panes->IsRecording());
        QVERIFY(search->Button(CPanelSearch::ID_RECORD_START)->isVisibleTo(search));
        QVERIFY(!search->Button(CPanelSearch::ID_RECORD_STOP)->isVisibleTo(search));
        QCOMPARE(search->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));
        QCOMPARE(start, search->Playback().Position());
    };
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 187, 0);
    QCOMPARE(calls, 1);
}

void CommandsTest::printNeedsTheTitle()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CMgrPlayback& clock = Search(shell)->Playback();
    FrameDialogs& d = shell.Frame()->Commands().Dialogs();
    PrintRequest title;
    title.texts = {QStringLiteral("Report"), QStringLiteral("Fleet 7"), QStringLiteral("B-RL 2024")};
    title.cameraMask = 0x0003;
    title.options = {1, 2, 3, 4};
    bool ok = false;
    QList<int> titleModes;
    QList<PrintRequest> previews;
    // The first call answers as cancelled (nullopt) and the second returns the filled request.
    // Only the second may reach the preview, and it must arrive with its texts, mask and options
    // unchanged.
    d.printTitle = [&]() -> std::optional<PrintRequest> {
        titleModes << clock.Mode();
        return ok ? std::optional(title) : std::nullopt;
    };
    d.printPreview = [&](const PrintRequest& r) { previews << r; };
    for (bool answer : {false, true}) {
        ok = answer;
        Key(shell, Qt::Key_Space);
        SendMessage(shell.Frame()->Handle(), WM_COMMAND, 57607, 0);
    }
    QCOMPARE(titleModes, QList<int>(2, CMgrPlayback::PLAY_STOP));
    QCOMPARE(previews.size(), 1);
    QCOMPARE(previews[0].texts, title.texts);
    QCOMPARE(previews[0].cameraMask, title.cameraMask);
    QCOMPARE(previews[0].options, title.options);
}

void CommandsTest::backupNeedsEntries()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CMgrPlayback& clock = Search(shell)->Playback();
    int backups = 0;
    // The hook also checks that playback was stopped before the backup dialog opened.
    shell.Frame()->Commands().Dialogs().backup = [&] {
        ++backups;
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    };
    Key(shell, Qt::Key_Space);
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 165, 0);
    QCOMPARE(backups, 1);
    // Closed: the index holds no entries.
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 175, 0);
    QCOMPARE(Search(shell)->Manager().Index().Count(), 0);
    // With no entries in the index, the backup command must not reach its dialog, so the count
    // stays 1.
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 165, 0);
    QCOMPARE(backups, 1);
}

void CommandsTest::backupBrowserClosesTheDataAround()
{
    // Each answer gets a fresh Shell, so the false run cannot leave closed data behind for the
    // true run.
    for (bool ok : {false, true}) {
        Shell shell;
        QVERIFY(StartPlaying(shell));
        CMainFrame* frame = shell.Frame();
        CPanelSearch* search = Search(shell);
        // Both values are set to non-empty strings so the checks inside the hook prove the command
        // cleared them.
        frame->Media().recorderFirmware = QStringLiteral("VR-9 1.02");
        frame->Media().loadedRoot = m_dir.Path();
        int runs = 0;
        frame->Commands().Dialogs().backupView = [&] {
            ++runs;
            // The data closed, the lists empty, the source a list.
            [&] {
                QCOMPARE(search->Manager().Index().Count(), 0);
                QCOMPARE(frame->Media().recorderFirmware, QString());
                QCOMPARE(frame->Media().loadedRoot, QString());
                QVERIFY(frame->RecordingListPanel()->Model().List(CRecordingLists::LIST_FILES).isEmpty());
                QCOMPARE(search->Manager().SourceMode(), 2);
                QCOMPARE(search->SourceMode(), 2);
                QVERIFY(frame->ToolMenu()->Button(CPanelToolMenu::ID_BACKUP)->isEnabled());
            }();
            return ok;
        };
        SendMessage(frame->Handle(), WM_COMMAND, 166, 0);
        QCOMPARE(runs, 1);
        // The source mode ends at 2 only when the browser reports success, and 0 otherwise; the
        // backup button's enabled state follows the same answer.
        QCOMPARE(search->Manager().SourceMode(), ok ? 2 : 0);
        QCOMPARE(frame->ToolMenu()->Button(CPanelToolMenu::ID_BACKUP)->isEnabled(), ok);
    }
}

// The real print dialogs on the playing recording's picture, printed to PDF: a cancelled
// title shows no preview; else the preview covers the frame and prints one page.
void CommandsTest::printFromTheFrame()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CPanelPane* panes = shell.Frame()->PanePanel();
    // Waits up to 10 s for pane 0 to hold a decoded picture, because the report prints that
    // picture.
    QVERIFY(QTest::qWaitFor([&] { return !panes->Picture(0).isNull(); }, 10000));
    CInfoSetting& settings = shell.App().settings;
    // Over the tree by the road and the near lane marking.
    QV_PrivacyMask mask;
    for (int r = 8; r < 16; ++r)
        for (int c = 19; c < 25; ++c)
            mask.SetMasked(r, c, true);
    for (int r = 22; r < 29; ++r)
        for (int c = 0; c < 7; ++c)
            mask.SetMasked(r, c, true);
    // Writes the mask into the mosaic table for camera 0; QVERIFY stops the test if the write
    // fails.
    QVERIFY(mask.ToTable(settings.mosaic, 0));
    settings.cameraTitles[0] = QStringLiteral("FRONT");

    testenv::ScratchDir dir;
    const QString pdfPath = dir.File(QStringLiteral("report.pdf"));
    QStringList messages;
    CProgramPrinter::Hooks hooks;
    // The printer hook prints to a PDF in the scratch folder instead of a real printer, and the
    // message hook collects texts instead of showing boxes.
    hooks.makePrinter = [&] {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfPath);
        return printer;
    };
    hooks.message = [&](QWidget*, const QString& text, const QString&) { messages << text; };
    shell.Frame()->Printer().SetHooks(hooks);

    bool cancelTitle = true;
    int previews = 0;
    bool covers = false;
    QPointer<CDlgPrintPreview> seen;
    QImage shown;
    // The commands run modal dialogs inside SendMessage, so this 20 ms timer answers whichever
    // modal dialog is active at each tick.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* title = qobject_cast<CDlgPrintTitle*>(modal)) {
            if (cancelTitle) {
                title->reject();
                return;
            }
            title->TitleEdit()->setText(QStringLiteral("Fleet 7"));
            title->CommentEdit()->setPlainText(QStringLiteral("Braked hard at the crossing.\nNo damage."));
            title->accept();
        } else if (auto* preview = qobject_cast<CDlgPrintPreview*>(modal); preview && preview != seen) {
            seen = preview;
            ++previews;
            covers = preview->geometry() == shell.Frame()->geometry();
            shown = preview->grab().toImage();
            QTimer::singleShot(0, preview, [preview] {
                preview->PrintReport();
                preview->OnCloseButton();
            });
        } else if (auto* page = qobject_cast<CDlgPrintPage*>(modal)) {
            page->accept();
        }
    });
    answer.start(20);

    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 57607, 0);
    // The cancelled title must lead to neither a preview nor any message.
    QCOMPARE(previews, 0);
    QVERIFY(messages.isEmpty());

    cancelTitle = false;
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 57607, 0);
    QCOMPARE(previews, 1);
    QVERIFY(covers);
    QCOMPARE(messages, QStringList{GetLangString("Message", "PRINTOK", "PRINTOK")});
    const QByteArray pdf = testenv::ReadAll(pdfPath);
    // The trailing newline keeps the count from also matching "/Type /Pages", so exactly one page
    // object means one printed page.
    QCOMPARE(pdf.count(QByteArrayLiteral("/Type /Page\n")), qsizetype(1));
    const QDir artefacts(testenv::ArtifactsFolder());
    shown.save(artefacts.filePath(QStringLiteral("print-preview.png")));
    testenv::WriteAll(artefacts.filePath(QStringLiteral("print-report.pdf")), pdf);
}

// Runs every case of CommandsTest; qExec returns 0 when all pass and non-zero otherwise.
int RunCommandTests(int argc, char** argv)
{
    CommandsTest test;
    return QTest::qExec(&test, argc, argv);
}


// The frame's own backup slot: the dialog opens modally at the playback position with the
// recording's ids, and CLOSE ends it.
void CommandsTest::backupOpensItsDialogAtThePosition()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    const SYSTEMTIME position = Search(shell)->Playback().Position();
    bool seen = false;
    QTimer poll;
    // The poll does nothing until a backup dialog is the active modal widget, then stops itself so
    // its checks run once. Clicking close ends the dialog, letting SendMessage return.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* dialog = qobject_cast<CDlgBackup*>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        poll.stop();
        seen = true;
        // Seconds are compared but the milliseconds of the position are not, since the time field
        // is built from hours, minutes and seconds only.
        QCOMPARE(dialog->StartTime()->time(), QTime(position.wHour, position.wMinute, position.wSecond));
        QCOMPARE(dialog->StartDate()->date(), QDate(position.wYear, position.wMonth, position.wDay));
        QCOMPARE(dialog->Seconds()->text(), QStringLiteral("60"));
        QCOMPARE(dialog->Vehicle()->text(), Search(shell)->Manager().Index().GetVehicleId());
        dialog->CloseButton()->click();
    });
    poll.start(20);
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 165, 0);
    QVERIFY(seen);
}

// The analysis menu's zoom command shows the zoom graph where it stands, with the focus.
void CommandsTest::zoomCommandShowsTheZoomGraph()
{
    Shell shell;
    QVERIFY(StartPlaying(shell));
    CDlgZoomGraph* zoom = shell.Frame()->Analysis().ZoomGraph();
    QVERIFY(zoom && !zoom->isVisible());
    // The position is set before the command so the check afterwards shows the command leaves it
    // where it stands.
    zoom->move(40, 30);
    SendMessage(shell.Frame()->Handle(), WM_COMMAND, 32786, 0);
    QVERIFY(zoom->isVisible());
    QCOMPARE(zoom->pos(), QPoint(40, 30));
    // The offscreen platform leaves the recording list panel active; the X server run checks it.
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        QTRY_VERIFY(zoom->isActiveWindow());
    // Hidden again so the Shell is torn down with the graph closed.
    zoom->hide();
}

// The print-daily command hands the page the current drive and its own copy of the analysis
// data, places the preview and shows it; Enter, Escape and the close box hide it.
void CommandsTest::printDailyCommandShowsTheDrive()
{
    Shell shell;
    QVERIFY(shell.Start());
    CDlgPrintDaily* daily = shell.Frame()->Analysis().PrintDaily();
    QVERIFY(daily && !daily->isVisible());
    QVERIFY(!daily->Page().HasData());
    // The three passes close the page with Return, with Escape and, for 0, with close().
    for (int key : {int(Qt::Key_Return), int(Qt::Key_Escape), 0}) {
        SendMessage(shell.Frame()->Handle(), WM_COMMAND, 32787, 0);
        QVERIFY(daily->isVisible());
        QVERIFY(daily->Page().HasData());
        // Its own copy of the drive: a later reset of the live data leaves the page's alone.
        QVERIFY(daily->Page().Data() != &shell.Frame()->Analysis().Data());
        // Compared before the reset; the check after the reset shows the page keeps the summary of
        // its own copy.
        QVERIFY(daily->Page().ReportSummary() == shell.Frame()->Analysis().Data().Summary());
        // Resets the live analysis data to show the page's copy is independent of it.
        shell.Frame()->Analysis().Data().Reset(0);
        QVERIFY(daily->Page().ReportSummary() == daily->Page().Data()->Summary());
        QCOMPARE(daily->windowTitle(), GetLangString("GUI", "PRINTDAILY", "PRINTDAILY"));
        if (key)
            QTest::keyClick(daily, Qt::Key(key));
        else
            daily->close();
        QVERIFY(!daily->isVisible());
    }
}

#include "CommandsTest.moc"
