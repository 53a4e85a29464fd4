// The recording list panel and the event list window in the running program (offscreen): what
// the fills and the buttons show, picks and the open message they send, the event list of the
// opened recording and its seek, continuous play across the normal list, the smallest height,
// and screenshots of both windows beside the main window.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/lists/EventOnsets.h"
#include "common/core/TimeBase.h"
#include "frame/ShellFixture.h"
#include "platform/PrivateProfile.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVCheckButton.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/control/CQVMemo.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <condition_variable>
#include <memory>
#include <mutex>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;
using L = IRecordingLists;

namespace {

qint64 Ms(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0); }

// Four normal recordings of a minute (the last of 20 s) with events in them, and two event
// recordings; small pictures, no sound.
struct Card {
    bool Make(const QString& folder)
    {
        cardgen::Scenario s;
        s.width = 352;
        s.height = 240;
        s.fps = 5;
        s.gop = 5;
        s.gpsRate = 5;
        s.audio = false;
        s.durationSeconds = 200;
        s.eventCount = 2;
        QString error;
        if (!cardgen::GenerateCard(s, folder, &error, &manifest))
            return false;
        for (const auto& r : manifest.recordings)
            (r.event ? event : normal) << r.dataPath;
        return normal.size() == 4 && event.size() == 2;
    }
    cardgen::CardManifest manifest;
    QStringList normal, event;
};

// The ends of playback, as the clock hands them to the search panel's transport: each one that
// continuous play takes over in the adjacent recording (when the recording is open and the clock
// set to go on, before any tick moves it), and each one that ends play.
class Handovers : public ITransportSink {
public:
    struct Seen {
        QString path;
        int mode;
        float speed;
        qint64 position, end;
    };
    Handovers(CPanelSearch* panel, CMgrPlayback& clock, CMgrLocalSearch& manager)
        : m_panel(panel), m_clock(clock), m_manager(manager)
    {
        m_clock.SetTransport(this);
    }
    ~Handovers() override { m_clock.SetTransport(m_panel); }
    void ShowSpeed(float speed) override
    {
        seen.push_back({m_manager.Index().GetFilePath(), m_clock.Mode(), m_clock.Speed(), Ms(m_clock.Position()),
                        m_manager.Index().EndTime()});
        m_panel->ShowSpeed(speed);
    }
    void ResetTransport() override
    {
        ++resets;
        m_panel->ResetTransport();
    }
    std::vector<Seen> seen;
    int resets = 0;

private:
    CPanelSearch* m_panel;
    CMgrPlayback& m_clock;
    CMgrLocalSearch& m_manager;
};

} // namespace

class ListWindowsTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void fillsAndButtonsShowAndHideTheirControls();
    void picksSendTheOpenMessage();
    void memoModeShowsTheBackupsMemo();
    void eventListSeeksBeforeTheEvent();
    void continuousPlayAcrossTheNormalList();
    void windowsKeepTheirSmallestHeight();
    void timeShownIsReadOffTheWindowThread_data();
    void timeShownIsReadOffTheWindowThread();

private:
    // As a card load does: the panel's arrays, the fills, source mode 2 and the panel shown.
    void LoadCard();
    CQVListBox* Box(int list) const { return m_panel->ListBox(list); }

    testenv::ScratchDir m_dir;
    Card m_card;
    std::unique_ptr<Shell> m_shell;
    CMainFrame* m_frame = nullptr;
    CDlgSDList* m_panel = nullptr;
    CDlgEventList* m_events = nullptr;
};

void ListWindowsTest::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QVERIFY(m_card.Make(m_dir.File("card")));
}

void ListWindowsTest::init()
{
    m_shell = std::make_unique<Shell>();
    QVERIFY(m_shell->Start());
    m_frame = m_shell->Frame();
    m_panel = m_frame->RecordingListPanel();
    m_events = m_frame->EventListWindow();
    QVERIFY(m_panel && m_events);
    QVERIFY(!m_panel->isVisible() && !m_events->isVisible());
    QCOMPARE(m_panel->parentWidget(), static_cast<QWidget*>(m_frame));
}

void ListWindowsTest::cleanup()
{
    QVERIFY2(m_shell->messages.isEmpty(), qPrintable(m_shell->messages.join('\n')));
    m_frame->close();
    m_shell.reset();
}

void ListWindowsTest::LoadCard()
{
    m_frame->Media().eventPreRecordSeconds = 10;
    m_panel->SetNormalPaths(m_card.normal);
    m_panel->SetEventPaths(m_card.event);
    CMgrLocalSearch& manager = m_frame->SearchPanel()->Manager();
    manager.SetSourceMode(2);
    SendMessage(m_frame->SearchPanel()->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, 2, 0);
    QCOMPARE(m_panel->FillNormalList(), 4);
    QCOMPARE(m_panel->FillEventList(), 2);
    m_frame->ListWindows().ShowPanel(*m_frame);
}

void ListWindowsTest::fillsAndButtonsShowAndHideTheirControls()
{
    m_panel->show();
    QWidget* normalButton = m_panel->Button(CDlgSDList::ID_NORMAL);
    QWidget* eventButton = m_panel->Button(CDlgSDList::ID_EVENT);
    QWidget* fileButton = m_panel->Button(CDlgSDList::ID_FILELIST);
    QWidget* trigger = m_panel->Button(CDlgSDList::ID_TRGLIST);
    // Visible: the three list buttons, the three lists, the memo box, the event list button.
    auto shown = [&] {
        QString s;
        for (QWidget* w : {normalButton, eventButton, fileButton, static_cast<QWidget*>(Box(L::LIST_NORMAL)),
                           static_cast<QWidget*>(Box(L::LIST_EVENT)), static_cast<QWidget*>(Box(L::LIST_FILES)),
                           static_cast<QWidget*>(m_panel->MemoBox()), trigger})
            s += w->isVisible() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    };
    QCOMPARE(shown(), QStringLiteral("11100001")); // at creation: every list hidden

    // An empty array shows and hides nothing.
    QCOMPARE(m_panel->FillNormalList(), 0);
    QCOMPARE(shown(), QStringLiteral("11100001"));

    m_panel->SetNormalPaths(m_card.normal);
    m_panel->SetEventPaths(m_card.event);
    m_panel->SetFilePaths(m_card.normal.mid(0, 2));
    m_panel->SetMemoPaths({m_dir.File("a.txt"), m_dir.File("b.txt")});
    QStringList asked;
    m_frame->RecordingList().openRecording = [&](const QString& path) {
        asked << path;
        return true;
    };
    const struct {
        std::function<void()> act;
        const char* visible;
    } steps[] = {
        {[&] { m_panel->FillNormalList(); }, "11010001"},
        {[&] { m_panel->FillEventList(); }, "11001001"},
        {[&] { m_panel->ShowNormalList(); }, "11010001"},
        {[&] { m_panel->ShowEventList(); }, "11001000"},
        {[&] { m_panel->SetMemoMode(1); m_panel->FillFileList(); }, "00100110"},
        {[&] { m_panel->ShowFileList(); }, "00100110"},
        {[&] { m_panel->ShowNormalList(); }, "00110001"},
        {[&] { m_panel->FillNormalList(); }, "11010001"},
    };
    for (const auto& step : steps) {
        step.act();
        QCOMPARE(shown(), QString::fromLatin1(step.visible));
    }
    // Each show opened the first recording of its list.
    QCOMPARE(asked, (QStringList{m_card.normal[0], m_card.event[0], m_card.normal[0], m_card.normal[0]}));
    QVERIFY(m_panel->Button(CDlgSDList::ID_NORMAL)->IsSelected());
    QVERIFY(!m_panel->Button(CDlgSDList::ID_EVENT)->IsSelected());

    m_panel->ResetLists();
    QCOMPARE(m_panel->ShownList(), 0);
    for (int list : {L::LIST_NORMAL, L::LIST_EVENT, L::LIST_FILES})
        QCOMPARE(Box(list)->count(), 0);
}

void ListWindowsTest::picksSendTheOpenMessage()
{
    QStringList asked;
    m_frame->RecordingList().openRecording = [&](const QString& path) {
        asked << path;
        return true;
    };
    LoadCard();
    m_panel->ShowNormalList();
    QCOMPARE(asked, QStringList{m_card.normal[0]});

    // A pick in each list: the path of the item's value, lParam 0 from the card lists.
    const struct {
        int button, list, row;
    } picks[] = {{CDlgSDList::ID_NORMAL, L::LIST_NORMAL, 2}, {CDlgSDList::ID_EVENT, L::LIST_EVENT, 1}};
    for (const auto& p : picks) {
        QTest::mouseClick(m_panel->Button(p.button), Qt::LeftButton);
        asked.clear();
        CQVListBox* box = Box(p.list);
        QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(p.row)).center());
        QCOMPARE(asked, QStringList{(p.list == L::LIST_NORMAL ? m_card.normal : m_card.event)[p.row]});
        QCOMPARE(m_frame->Media().openWithMask, 0);
        QTRY_COMPARE(QApplication::activeWindow(), static_cast<QWidget*>(m_panel));
    }
    // The button of the list already shown opens nothing and keeps the selection.
    asked.clear();
    QTest::mouseClick(m_panel->Button(CDlgSDList::ID_EVENT), Qt::LeftButton);
    QVERIFY(asked.isEmpty());
    QCOMPARE(Box(L::LIST_EVENT)->currentRow(), 1);

    // Files from a drop: the one queue, then WM_USER_OPEN_FILES lists and opens them.
    asked.clear();
    m_frame->QueueFilesToOpen({m_card.normal[3], m_card.normal[1]});
    PostMessage(m_frame->Handle(), WM_USER_OPEN_FILES, 2, 0);
    QTRY_COMPARE(asked, QStringList{m_card.normal[1]});
    QCOMPARE(m_panel->ShownList(), int(L::LIST_FILES));
    QCOMPARE(Box(L::LIST_FILES)->count(), 2);
    QVERIFY(m_panel->isVisible());
}

void ListWindowsTest::memoModeShowsTheBackupsMemo()
{
    // A backup set made here: recording, memo (UTF-16LE) and settings file with the mask.
    const QString folder = m_dir.File("backup txt");
    QVERIFY(QDir().mkpath(folder));
    const QString data = folder + "/0001_20240514_085730.mdt";
    QVERIFY(QFile::copy(m_card.normal[0], data));
    const QString memo = folder + "/0001_20240514_085730.txt";
    const QString text = QStringLiteral("Parking lot\r\none\r\ntwo\r\nthree\r\nfour\r\nfive\r\nsix\r\nseven\r\n");
    QByteArray bytes("\xff\xfe", 2);
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    QVERIFY(testenv::WriteAll(memo, bytes));
    std::array<uint8_t, 1024> stored{};
    stored[7] = 0x3C;
    QVERIFY(WritePrivateProfileStruct("GUI", "MOSAIC", stored.data(), stored.size(), folder + "/0001_20240514_085730.ini"));

    bool opened = false;
    m_frame->RecordingList().openRecording = [&](const QString&) { return opened = true; };
    m_shell->App().settings.backupMosaic.fill(0xEE);
    // As the backup browser hands the set over.
    m_panel->SetFileArray({data});
    m_panel->SetMemoPaths({memo});
    m_panel->SetMemoMode(1);
    QCOMPARE(m_panel->FillFileList(), 1);
    m_frame->ListWindows().ShowPanel(*m_frame);
    m_panel->ShowFileList();
    QVERIFY(opened);
    QCOMPARE(m_frame->Media().openWithMask, 1);
    QVERIFY(m_shell->App().settings.backupMosaic == stored);
    CQVMemo* box = m_panel->MemoBox();
    QVERIFY(box->isVisible());
    QVERIFY(box->TitleLine().contains(QStringLiteral("Parking lot")));
    QCOMPARE(box->Rows(), (QStringList{"one", "two", "three", "four", "five", "six"}));
    // The memo box is as high as its rows need; the list ends where its picture begins.
    QCOMPARE(box->height(), box->PreferredHeight());
    QCOMPARE(box->geometry().bottom() + 1, m_panel->height() - 60);
    QCOMPARE(Box(L::LIST_FILES)->geometry().bottom() + 1, box->y() + 20);
    const QString shots = testenv::ArtifactsFolder();
    m_panel->grab().save(shots + QStringLiteral("/recording-list-memo.png"));

    // The backup gone, a plain recording opened as files: no memo box, no memo, no backup mask.
    QVERIFY(QDir(folder).removeRecursively());
    m_frame->QueueFilesToOpen({m_card.normal[1]});
    SendMessage(m_frame->Handle(), WM_USER_OPEN_FILES, 1, 0);
    QTRY_COMPARE(int(m_panel->Model().Items(L::LIST_FILES).size()), 1);
    QCOMPARE(m_panel->MemoMode(), 0);
    QVERIFY(!box->isVisible());
    QVERIFY(box->Memo().title.isEmpty() && box->Memo().lines.isEmpty());
    QCOMPARE(m_frame->Media().openWithMask, 0);
    QVERIFY(!m_frame->Media().UseBackupMask());
    QCOMPARE(Box(L::LIST_FILES)->geometry().bottom() + 1, m_panel->height() - 44);
}

void ListWindowsTest::eventListSeeksBeforeTheEvent()
{
    LoadCard();
    m_panel->ShowNormalList();
    CPanelSearch* search = m_frame->SearchPanel();
    CMgrLocalSearch& manager = search->Manager();
    QCOMPARE(manager.Index().GetFilePath(), m_card.normal[0]);

    // The second recording holds events; the TRGLIST button lists them.
    CQVListBox* box = Box(L::LIST_NORMAL);
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(1)).center());
    QCOMPARE(manager.Index().GetFilePath(), m_card.normal[1]);
    QTest::mouseClick(m_panel->Button(CDlgSDList::ID_TRGLIST), Qt::LeftButton);
    QVERIFY(m_events->isVisible());
    CQVListBox* lines = m_events->List();
    QVERIFY(lines->count() > 0);
    QCOMPARE(lines->GetItemValue(0), 1);
    QVERIFY(m_events->Title().startsWith(QStringLiteral(" 2  ")));

    // Picking a line stops playback and goes 10 s before the event, or to the start.
    search->OnPlayForward();
    for (int row = 0; row < lines->count(); ++row) {
        const qint64 at = *ParseEventLineTime(lines->item(row)->text(), m_shell->App().settings.dateFormat);
        lines->setCurrentRow(row);
        QCOMPARE(search->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));
        const qint64 expected = std::max(at - 10000, manager.Index().StartTime());
        const qint64 now = Ms(search->Playback().Position());
        QVERIFY2(now >= expected && now < expected + 1000,
                 qPrintable(lines->item(row)->text() + QStringLiteral(" at %1 now %2 start %3").arg(at).arg(now).arg(manager.Index().StartTime())));
    }

    // Each date order seeks to the same moment.
    std::vector<qint64> seeks;
    for (int dateFormat : {0, 1, 2}) {
        m_shell->App().settings.dateFormat = dateFormat;
        m_events->FillEvents();
        lines->setCurrentRow(-1);
        search->OnPlayForward();
        lines->setCurrentRow(lines->count() - 1);
        seeks.push_back(Ms(search->Playback().Position()));
    }
    QCOMPARE(seeks[1], seeks[0]);
    QCOMPARE(seeks[2], seeks[0]);

    // Screenshots of both windows beside the main window, all three on the first monitor.
    m_frame->setGeometry(Shell::kMonitor0.left, Shell::kMonitor0.top, 750, 600);
    m_frame->ListWindows().Place(*m_frame);
    QTest::qWait(50); // the lists lay their items out
    const QRect all = m_frame->geometry().united(m_panel->geometry()).united(m_events->geometry());
    QImage picture(all.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    {
        QPainter p(&picture);
        for (QWidget* w : {static_cast<QWidget*>(m_frame), static_cast<QWidget*>(m_panel), static_cast<QWidget*>(m_events)})
            p.drawPixmap(w->geometry().topLeft() - all.topLeft(), w->grab());
    }
    picture.save(testenv::ArtifactsFolder() + QStringLiteral("/recording-and-event-lists.png"));
    m_events->grab().save(testenv::ArtifactsFolder() + QStringLiteral("/event-list.png"));

    // A pick in the normal list while the window shows: it follows with the new recording.
    QTest::mouseClick(box->viewport(), Qt::LeftButton, {}, box->visualItemRect(box->item(3)).center());
    QVERIFY(m_events->isVisible());
    QVERIFY(m_events->Title().startsWith(QStringLiteral(" 4  ")));


    // The event list of a recording without onsets: one line that does nothing.
    m_frame->Media().deviceKind = 3;
    manager.Index().Entries().clear();
    m_events->FillEvents();
    QCOMPARE(lines->count(), 1);
    QCOMPARE(lines->GetItemValue(0), 0);
    search->OnPlayForward();
    lines->setCurrentRow(0);
    QCOMPARE(search->Playback().Mode(), int(CMgrPlayback::PLAY_FORWARD));
    search->OnStop();

    // The panel's close button hides both.
    QTest::mouseClick(m_panel->Button(CDlgSDList::ID_CLOSE), Qt::LeftButton);
    QVERIFY(!m_panel->isVisible() && !m_events->isVisible());
}

void ListWindowsTest::continuousPlayAcrossTheNormalList()
{
    LoadCard();
    m_panel->ShowNormalList();
    CPanelSearch* search = m_frame->SearchPanel();
    CMgrLocalSearch& manager = search->Manager();
    CMgrPlayback& clock = search->Playback();
    Handovers handovers(search, clock, manager);
    QTest::mouseClick(m_panel->ContinuousPlayButton(), Qt::LeftButton);
    QVERIFY(m_panel->ContinuousPlayButton()->GetCheck());
    // Each run starts just before the end it plays off: 0.6 s before it forward, 0.5 s after the
    // start backward (no check needs the rest of a recording played; the clock leaves the last
    // picture a window of a second's play after it in any case).
    auto playOffTheEnd = [&](int sign, float speed) {
        search->OnStop();
        const qint64 end = manager.Index().EndTime(), start = manager.Index().StartTime();
        manager.GotoVideo(0, 0, MsToSystemTime(sign > 0 ? end - 600 : start + 500));
        if (sign > 0)
            search->OnPlayForward();
        else
            search->OnPlayBackward();
        if (speed == 2.0f)
            SendMessage(search->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 4, 0);
        QCOMPARE(clock.Speed(), speed);
    };

    // Forward at x2 from the third recording into the last, taken over at the same speed and
    // direction, then stopping at its end (the list's selection moved with it: no second
    // hand-over into the same one).
    m_panel->Model().Select(L::LIST_NORMAL, 2);
    QCOMPARE(manager.Index().GetFilePath(), m_card.normal[2]);
    playOffTheEnd(+1, 2.0f);
    QTRY_COMPARE_WITH_TIMEOUT(int(handovers.seen.size()), 1, 10000);
    const Handovers::Seen& on = handovers.seen.back();
    QCOMPARE(on.path, m_card.normal[3]);
    QCOMPARE(on.mode, int(CMgrPlayback::PLAY_FORWARD));
    QCOMPARE(on.speed, 2.0f);
    QCOMPARE(Box(L::LIST_NORMAL)->currentRow(), 3);
    playOffTheEnd(+1, 2.0f);
    QTRY_COMPARE_WITH_TIMEOUT(handovers.resets, 1, 10000);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    QCOMPARE(int(handovers.seen.size()), 1);
    QCOMPARE(manager.Index().GetFilePath(), m_card.normal[3]);

    // Backward at x1 into the previous recording, which plays from its end.
    playOffTheEnd(-1, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(int(handovers.seen.size()), 2, 10000);
    const Handovers::Seen& back = handovers.seen.back();
    QCOMPARE(back.path, m_card.normal[2]);
    QCOMPARE(back.mode, int(CMgrPlayback::PLAY_BACKWARD));
    QVERIFY2(back.position >= back.end - 1000, qPrintable(QStringLiteral("%1 of %2").arg(back.position).arg(back.end)));

    // And backward off the first item: playback stops there.
    search->OnStop();
    m_panel->Model().Select(L::LIST_NORMAL, 0);
    playOffTheEnd(-1, 1.0f);
    QTRY_COMPARE_WITH_TIMEOUT(handovers.resets, 2, 10000);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    QCOMPARE(int(handovers.seen.size()), 2);
    QCOMPARE(manager.Index().GetFilePath(), m_card.normal[0]);
}

void ListWindowsTest::windowsKeepTheirSmallestHeight()
{
    for (QWidget* w : {static_cast<QWidget*>(m_panel), static_cast<QWidget*>(m_events)}) {
        w->show();
        w->resize(w->width(), 200);
        QCOMPARE(w->height(), 480);
        w->resize(w->width(), 700);
        QCOMPARE(w->height(), 700);
    }
    // The resize bands: the first and last five rows, five pixels in from the sides.
    const QRect client(0, 0, 200, 480);
    const struct {
        QPoint p;
        int band;
    } cases[] = {{{5, 0}, 5}, {{194, 4}, 5}, {{4, 0}, 0}, {{195, 2}, 0}, {{100, 5}, 0},
                 {{100, 475}, 6}, {{100, 479}, 6}, {{100, 474}, 0}, {{100, 480}, 0}, {{100, 200}, 0}};
    for (const auto& c : cases)
        QCOMPARE(CDlgEventList::HitTestEdge(client, c.p), c.band);
}

void ListWindowsTest::timeShownIsReadOffTheWindowThread_data()
{
    QTest::addColumn<QString>("end");
    QTest::newRow("read to its end") << "read";
    QTest::newRow("cancelled") << "cancelled";
    QTest::newRow("the recordings gone meanwhile") << "gone";
}

// The lines under the computer's time come from each recording's header: a worker reads them
// while the window thread goes on (here it runs a posted call while the worker is held in its
// first read). Only a reading that ended with its recordings there is used; the texts then come
// without a read of the files.
void ListWindowsTest::timeShownIsReadOffTheWindowThread()
{
    QFETCH(QString, end);
    // Copies, which a row removes.
    QStringList normal, event;
    QVERIFY(QDir().mkpath(m_dir.File("copies")));
    for (const auto& [from, to] : {std::pair{&m_card.normal, &normal}, std::pair{&m_card.event, &event}})
        for (const QString& path : *from) {
            *to << m_dir.File("copies/" + QFileInfo(path).fileName());
            QFile::remove(to->back());
            QVERIFY(QFile::copy(path, to->back()));
        }
    CInfoSetting& settings = m_shell->App().settings;
    settings.displayTime = 0;
    settings.dateFormat = 0;
    m_panel->SetNormalPaths(normal);
    m_panel->SetEventPaths(event);
    QCOMPARE(m_panel->FillNormalList(), 4);
    QCOMPARE(m_panel->FillEventList(), 2);
    const auto texts = [this](int list) {
        QStringList t;
        for (int row = 0; row < Box(list)->count(); ++row)
            t << Box(list)->item(row)->text();
        return t;
    };
    const QStringList before = texts(L::LIST_NORMAL) + texts(L::LIST_EVENT);
    QStringList headerTimes;
    for (const QString& path : normal + event)
        headerTimes << RecordingItemText(path, {1, 0});
    QVERIFY(headerTimes != before);

    // A cancelled reading goes on after this test has ended: what it touches is its own.
    struct Hold {
        std::mutex mutex;
        std::condition_variable changed;
        bool held = false, released = false;
    };
    const auto hold = std::make_shared<Hold>();
    std::mutex& mutex = hold->mutex;
    std::condition_variable& changed = hold->changed;
    bool& held = hold->held;
    bool& released = hold->released;
    m_panel->linesHook = [hold](int read) {
        if (read != 0)
            return;
        std::unique_lock lock(hold->mutex);
        hold->held = true;
        hold->changed.notify_all();
        hold->changed.wait(lock, [&] { return hold->released; });
    };
    const auto release = [&] {
        std::lock_guard lock(mutex);
        released = true;
        changed.notify_all();
    };
    bool turned = false;
    QTimer::singleShot(0, this, [&] {
        {
            std::unique_lock lock(mutex);
            turned = changed.wait_for(lock, std::chrono::seconds(10), [&] { return held; }) && !released;
        }
        if (end == "gone")
            for (const QString& path : normal + event)
                QFile::remove(path);
        if (end != "cancelled")
            release();
    });
    // The box comes after a moment; its Cancel gives the window back with the worker held.
    QTimer cancel;
    if (end == "cancelled") {
        connect(&cancel, &QTimer::timeout, this, [&] {
            if (QProgressDialog* box = m_panel->LinesProgress())
                if (auto* button = box->findChild<QPushButton*>())
                    button->click();
        });
        cancel.start(10);
    }
    const CDlgSDList::LinesRead result = m_panel->ReadLines({1, 0}, m_frame);
    release();
    QVERIFY(turned);
    QCOMPARE(result, end == "read" ? CDlgSDList::LinesRead::Read
                     : end == "gone" ? CDlgSDList::LinesRead::Gone
                                     : CDlgSDList::LinesRead::Cancelled);
    QVERIFY(!m_panel->LinesProgress());

    if (end == "read") {
        // Taken from what was read: the files are no longer needed.
        for (const QString& path : normal + event)
            QVERIFY(QFile::remove(path));
        settings.displayTime = 1;
        m_panel->RefreshTexts();
        QCOMPARE(texts(L::LIST_NORMAL) + texts(L::LIST_EVENT), headerTimes);
        // Nothing more to read under the same time shown.
        QCOMPARE(m_panel->ReadLines({1, 2}, m_frame), CDlgSDList::LinesRead::Read);
    } else {
        QCOMPARE(texts(L::LIST_NORMAL) + texts(L::LIST_EVENT), before);
        QCOMPARE(m_panel->Model().ListsWithoutLines(1), (std::vector<int>{L::LIST_NORMAL, L::LIST_EVENT}));
    }
    m_panel->linesHook = nullptr;
}


int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    ListWindowsTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "ListWindowsTest.moc"
