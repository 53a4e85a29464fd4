// The event search panel in the running program (offscreen) on generated cards: a search per
// condition group against the generator's records, the kept indexes, broken recordings among
// good ones, cancel and the password prompt during loading, going to a hit, the group switches,
// the start of the range, the texts, and the program closing while a search loads.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/search/CDlgProgressSearchEvent.h"
#include "roadlens/media/search/CDlgSearchEvent.h"
#include "common/CDlgPassword.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include "common/card/RecordingNames.h"
#include "common/core/TimeBase.h"
#include "frame/ShellFixture.h"
#include "platform/UserMessages.h"
#include "roadlens/frame/CMediaChoosers.h"
#include "roadlens/frame/COpenMedia.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/RecordingPassword.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"
#include "support/WhenModal.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QTreeWidget>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;
using L = IRecordingLists;
using P = CDlgSearchEvent;
using testenv::WhenModal;

namespace {

// Four normal recordings of a minute (the last of 20 s) and two event recordings, with every
// kind of mark the search looks for; small pictures, no sound.
struct Card {
    bool Make(const QString& folder, int password = 0, const std::vector<cardgen::ClockStep>& steps = {})
    {
        cardgen::Scenario s;
        s.width = 352;
        s.height = 240;
        s.fps = 5;
        s.gop = 5;
        s.gpsRate = 5;
        s.audio = false;
        s.externalType = 0;
        s.durationSeconds = 200;
        s.eventCount = 2;
        s.password = password;
        s.variants.recordMarks = true;
        s.clockSteps = steps;
        root = folder;
        QString error;
        if (!cardgen::GenerateCard(s, folder, &error, &manifest))
            return false;
        for (const auto& r : manifest.recordings)
            (r.event ? event : normal) << r.dataPath;
        return normal.size() == 4 && event.size() == 2;
    }
    const cardgen::ManifestRecording* Recording(const QString& path) const
    {
        for (const auto& r : manifest.recordings)
            if (r.dataPath == path)
                return &r;
        return nullptr;
    }
    QString root;
    cardgen::CardManifest manifest;
    QStringList normal, event;
};

// The card's recording a searched path holds: itself, or the one it is a copy of.
using Copies = std::map<QString, QString>;

// Milliseconds of a record in the time the search uses: the recorder's zone, or the computer's
// (`pcOffset` minutes, a zone without daylight saving).
constexpr int kRecorderZone = INT_MIN;
qint64 ShownMs(const QV_FrameHeader& h, int pcOffset)
{
    return h.UtcMs() + 60000 * qint64(pcOffset == kRecorderZone ? h.utcOffsetMinutes : pcOffset);
}

// The lines the search must give: the scan over the generator's own channel-0 pictures of the
// recordings in the panel's order (none for a path that holds no recording of the card).
std::vector<EventHit> Expected(const Card& card, const QStringList& paths, const EventConditions& c,
                               const SYSTEMTIME& from, const SYSTEMTIME& to, const Copies& copies = {},
                               int pcOffset = kRecorderZone)
{
    std::vector<std::vector<QV_FrameIdxLite>> records(size_t(paths.size()));
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const auto copy = copies.find(paths[i]);
        const cardgen::ManifestRecording* r = card.Recording(copy == copies.end() ? paths[i] : copy->second);
        if (!r || !QFile::exists(paths[i]))
            continue;
        for (const QV_FrameHeader& h : r->records)
            if (h.type == FRAME_VIDEO && h.channel == 0)
                records[size_t(i)].push_back(
                    BuildLiteEntry(h, int((ShownMs(h, pcOffset) - h.UtcMs()) / 60000)));
        std::stable_sort(records[size_t(i)].begin(), records[size_t(i)].end(), [](const auto& a, const auto& b) {
            return std::pair(quint32(a.localSeconds), a.milliseconds) < std::pair(quint32(b.localSeconds), b.milliseconds);
        });
    }
    std::vector<std::span<const QV_FrameIdxLite>> spans(records.begin(), records.end());
    std::vector<EventHit> hits;
    ScanEventHits(spans, from, to, c, {}, [&](const EventHit& h) { hits.push_back(h); });
    return hits;
}

} // namespace

class EventSearchPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void eachConditionGroupFindsTheGeneratorsMarks();
    void theSameRangeReusesTheIndexesUntilClose();
    void recordingsWithoutAWholeIndexAreSearchedFromTheirDataFiles();
    void foldersOfTheCardThatCouldNotBeReadAreNamed();
    void cancelDuringLoadingEndsWithNothingKept();
    void aCardTakenOutDuringTheSearchIsRemoved();
    void aProtectedCardAsksOnce();
    void goToVideoPlaysTheHitAndSelectsItsRecording();
    void goToAHitPastTheCutOfItsDataFileKeepsTheRecordingShown();
    void goToAHitOfTheSecondPassOfAStepBackShowsThatPass();
    void switchesTitlesAndTexts();
    void initSearchRangeCoversTheListedRecordingsInTheTimeShown();
    void closingTheProgramWhileLoadingEndsCleanly();

private:
    // As a card load does: titles, the panel's arrays and lists, source mode 2.
    void LoadCard(const Card& card, const QStringList& extraFiles = {});
    // The range of the card's run; the result rows as hits.
    void SetRange(const SYSTEMTIME& from, const SYSTEMTIME& to);
    std::vector<EventHit> Rows() const;
    void Check(std::initializer_list<int> boxes);

    testenv::ScratchDir m_dir;
    Card m_card;
    Card m_locked;
    Card m_stepped; // the recorder's clock 29 s back at second 30 of the first recording
    std::unique_ptr<Shell> m_shell;
    CMainFrame* m_frame = nullptr;
    CDlgSDList* m_lists = nullptr;
    CDlgSearchEvent* m_panel = nullptr;
    SYSTEMTIME m_from{}, m_to{};
};

void EventSearchPanelTest::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QVERIFY(m_card.Make(m_dir.File("card")));
    QVERIFY(m_locked.Make(m_dir.File("locked"), 4821));
    QVERIFY(m_stepped.Make(m_dir.File("stepped"), 0, {{30, -29}}));
    m_from = MsToSystemTime(*SystemTimeToMs(cardgen::Scenario{}.start) - 60000);
    m_to = MsToSystemTime(*SystemTimeToMs(cardgen::Scenario{}.start) + 600000);
}

void EventSearchPanelTest::init()
{
    SetLastAcceptedRecordingPassword(0);
    m_shell = std::make_unique<Shell>();
    QVERIFY(m_shell->Start());
    m_frame = m_shell->Frame();
    m_lists = m_frame->RecordingListPanel();
    m_panel = m_frame->EventSearchWindow();
    QVERIFY(m_panel && m_lists);
    QVERIFY(!m_panel->isVisible());
    QCOMPARE(m_shell->App().settings.displayTime, 0);
    SetRange(m_from, m_to);
}

void EventSearchPanelTest::cleanup()
{
    QVERIFY2(m_shell->messages.isEmpty(), qPrintable(m_shell->messages.join('\n')));
    m_frame->close();
    m_shell.reset();
}

void EventSearchPanelTest::LoadCard(const Card& card, const QStringList& extraFiles)
{
    m_frame->Choosers().ReadCardTitles(card.root);
    m_lists->SetNormalPaths(card.normal);
    m_lists->SetEventPaths(card.event);
    m_lists->SetFilePaths(extraFiles);
    m_frame->SearchPanel()->Manager().SetSourceMode(2);
    QCOMPARE(m_lists->FillNormalList(), 4);
    QCOMPARE(m_lists->FillEventList(), 2);
    m_lists->FillFileList();
    m_frame->Commands().OnCommand(CCommandHandler::ID_EVENTSEARCH);
    QVERIFY(m_panel->isVisible());
}

void EventSearchPanelTest::SetRange(const SYSTEMTIME& from, const SYSTEMTIME& to)
{
    m_panel->DateEdit(P::ID_FROM_DATE)->setDate(QDate(from.wYear, from.wMonth, from.wDay));
    m_panel->TimeEdit(P::ID_FROM_TIME)->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
    m_panel->DateEdit(P::ID_TO_DATE)->setDate(QDate(to.wYear, to.wMonth, to.wDay));
    m_panel->TimeEdit(P::ID_TO_TIME)->setTime(QTime(to.wHour, to.wMinute, to.wSecond));
}

std::vector<EventHit> EventSearchPanelTest::Rows() const
{
    std::vector<EventHit> rows;
    QTreeWidget* list = m_panel->ResultList();
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = list->topLevelItem(i);
        EventHit h;
        h.ms = item->text(P::COL_MSEC).toLongLong();
        h.recording = item->text(P::COL_INDEX).toInt();
        h.payloadOffset = item->data(P::COL_MSEC, P::kPlaceRole).toUInt();
        // The words are not shown as numbers: the expected line's are taken when time and
        // recording agree.
        rows.push_back(h);
    }
    return rows;
}

void EventSearchPanelTest::Check(std::initializer_list<int> boxes)
{
    m_panel->ResetConditions();
    for (int id : boxes)
        m_panel->CheckBox(id)->setChecked(true);
}

namespace {

std::vector<std::pair<qint64, int>> Moments(const std::vector<EventHit>& hits)
{
    std::vector<std::pair<qint64, int>> out;
    for (const EventHit& h : hits)
        out.emplace_back(h.ms, h.recording);
    return out;
}

} // namespace

void EventSearchPanelTest::eachConditionGroupFindsTheGeneratorsMarks()
{
    LoadCard(m_card);
    const struct {
        const char* name;
        int groupSwitch;
        EventConditions conditions;
    } groups[] = {
        {"event", P::ID_EVENT_SWITCH, {0x4008 | 0x10 | 0x20 | 0x40 | 0x100 | 0x1000}},
        {"record", P::ID_RECORD_SWITCH, {0, 0x400 | 0x800 | 0x2000}},
        {"alarm", P::ID_ALARM_SWITCH, {0, 0, 0xF}},
        {"signal", P::ID_SIGNAL_SWITCH, {0, 0, 0, 0xF}},
    };
    for (const auto& g : groups) {
        m_panel->ResetConditions();
        QTest::mouseClick(m_panel->CheckBox(g.groupSwitch), Qt::LeftButton);
        m_panel->OnSearch();
        const std::vector<EventHit> expected = Expected(m_card, m_panel->Search().Paths(), g.conditions, m_from, m_to);
        QVERIFY2(!expected.empty(), g.name);
        QCOMPARE(Moments(Rows()), Moments(expected));
        // Texts of the first line: number, time, kinds and titles of the hit record.
        const QTreeWidgetItem* first = m_panel->ResultList()->topLevelItem(0);
        const SYSTEMTIME t = MsToSystemTime(expected[0].ms);
        QCOMPARE(first->text(P::COL_NO), QStringLiteral("1"));
        QCOMPARE(first->text(P::COL_TIME), QString::asprintf("%d.%.2d.%.2d %.2d:%.2d:%.2d", t.wYear, t.wMonth, t.wDay,
                                                             t.wHour, t.wMinute, t.wSecond));
        QCOMPARE(first->text(P::COL_EVENT), EventKindListText(expected[0].eventWord, m_frame->Media().deviceKind));
        QCOMPARE(first->text(P::COL_ALARM), TitleListText(expected[0].alarmWord, {"Door", "Panic", "Cargo", "Aux"}));
        QCOMPARE(first->text(P::COL_SIGNAL), TitleListText(expected[0].signalByte, {"Left", "Right", "Brake", "Reverse"}));
        const QString path = m_panel->Search().Paths()[expected[0].recording];
        QCOMPARE(first->text(P::COL_RECMODE), m_card.event.contains(path) ? QStringLiteral("Event") : QStringLiteral("Normal"));
    }
    // The recordings in time-key order, both lists lost their selection.
    QCOMPARE(m_panel->Search().Paths().size(), 6);
    QCOMPARE(m_lists->Model().Selected(L::LIST_NORMAL), -1);
    QCOMPARE(m_lists->Model().Selected(L::LIST_EVENT), -1);

    // No condition: no row.
    m_panel->ResetConditions();
    m_panel->OnSearch();
    QCOMPARE(m_panel->ResultList()->topLevelItemCount(), 0);

    // A screenshot of the panel with results.
    QTest::mouseClick(m_panel->CheckBox(P::ID_EVENT_SWITCH), Qt::LeftButton);
    m_panel->OnSearch();
    m_panel->grab().save(testenv::ArtifactsFolder() + QStringLiteral("/event-search.png"));
}

void EventSearchPanelTest::theSameRangeReusesTheIndexesUntilClose()
{
    LoadCard(m_card);
    Check({P::ID_BRAKE, P::ID_ACCEL});
    m_panel->OnSearch();
    QCOMPARE(m_panel->Search().LoadCount(), 6);
    const auto first = Moments(Rows());
    QVERIFY(!first.empty());

    m_panel->OnSearch();
    QCOMPARE(m_panel->Search().LoadCount(), 6);
    QCOMPARE(Moments(Rows()), first);

    // Close resets the conditions and forgets the indexes: the next search loads again.
    QTest::mouseClick(m_panel->Button(P::ID_CLOSE), Qt::LeftButton);
    QVERIFY(!m_panel->isVisible());
    QVERIFY(!m_panel->CheckBox(P::ID_BRAKE)->isChecked());
    QCOMPARE(m_panel->ResultList()->topLevelItemCount(), 0);
    Check({P::ID_BRAKE, P::ID_ACCEL});
    m_panel->OnSearch();
    QCOMPARE(m_panel->Search().LoadCount(), 12);
    QCOMPARE(Moments(Rows()), first);

    // Closing the played recording clears the results too.
    m_frame->SearchPanel()->Manager().CloseRecording();
    QCOMPARE(m_panel->ResultList()->topLevelItemCount(), 0);
    QVERIFY(m_panel->Search().Paths().isEmpty());
}

void EventSearchPanelTest::recordingsWithoutAWholeIndexAreSearchedFromTheirDataFiles()
{
    // Copies of four recordings under other names: one without its index, one whose index ends
    // half-way inside a record (as a recorder that loses power leaves it), one whose index is
    // no index, and one whose data file goes after the lists were filled (a card pulled).
    Copies copies;
    bool copied = true;
    auto copy = [&](const QString& from, const QString& title, const char* index) {
        const QString to = m_dir.File(title + QStringLiteral(".mdt"));
        const QString toIndex = m_dir.File(title + QStringLiteral(".mdx"));
        const cardgen::ManifestRecording* r = m_card.Recording(from);
        copied = copied && r && QFile::copy(from, to);
        if (copied && qstrcmp(index, "cut") == 0)
            copied = QFile::copy(r->indexPath, toIndex) && QFile::resize(toIndex, 36 + 117 * qint64(r->records.size() / 2) + 58);
        else if (copied && qstrcmp(index, "garbage") == 0)
            copied = testenv::WriteAll(toIndex, QByteArray(20, 'x'));
        else if (copied && qstrcmp(index, "whole") == 0)
            copied = QFile::copy(r->indexPath, toIndex);
        copies[to] = from;
        return to;
    };
    const QString missing = copy(m_card.normal[1], QStringLiteral("0000000097_20240514_085631_001"), "none");
    const QString cut = copy(m_card.normal[2], QStringLiteral("0000000098_20240514_085731_001"), "cut");
    const QString garbage = copy(m_card.event[0], QStringLiteral("0000000099_20240514_085832_001"), "garbage");
    const QString gone = copy(m_card.normal[0], QStringLiteral("0000000096_20240514_085531_001"), "whole");
    QVERIFY(copied);
    LoadCard(m_card, {missing, cut, garbage, gone});
    QVERIFY(QFile::remove(gone));
    for (int groupSwitch : {P::ID_EVENT_SWITCH, P::ID_RECORD_SWITCH, P::ID_ALARM_SWITCH, P::ID_SIGNAL_SWITCH})
        QTest::mouseClick(m_panel->CheckBox(groupSwitch), Qt::LeftButton);
    m_panel->OnSearch();
    const QStringList paths = m_panel->Search().Paths();
    QCOMPARE(paths.size(), 10);
    const EventConditions all{0x4008 | 0x10 | 0x20 | 0x40 | 0x100 | 0x1000, 0x400 | 0x800 | 0x2000, 0xF, 0xF};
    const std::vector<EventHit> expected = Expected(m_card, paths, all, m_from, m_to, copies);
    QCOMPARE(Moments(Rows()), Moments(expected));
    // Each damaged copy gives lines; the cut one also after its index's last record.
    auto lastOf = [&](const QString& path) {
        qint64 last = -1;
        for (const auto& [ms, recording] : Moments(Rows()))
            if (paths[recording] == path)
                last = std::max(last, ms);
        return last;
    };
    for (const QString& path : {missing, cut, garbage})
        QVERIFY2(lastOf(path) >= 0, qPrintable(path));
    const cardgen::ManifestRecording* cutSource = m_card.Recording(copies[cut]);
    QVERIFY(lastOf(cut) > ShownMs(cutSource->records[cutSource->records.size() / 2 - 1], kRecorderZone));
    // The one that could not be read is counted under the results.
    QLabel* notSearched = m_panel->NotSearchedLabel();
    QVERIFY(notSearched->isVisible());
    QCOMPARE(notSearched->text(), QStringLiteral("Recordings that could not be read and were not searched: 1 (%1)")
                                      .arg(QFileInfo(gone).fileName()));
    m_panel->OnSearch(); // the same range: the kept indexes, the same count
    QCOMPARE(m_panel->Search().LoadCount(), 10);
    QVERIFY(notSearched->isVisible());
    QTest::mouseClick(m_panel->Button(P::ID_CLOSE), Qt::LeftButton);
    QVERIFY(notSearched->isHidden());

    // Many that could not be read: the first few named, the rest counted.
    QStringList lost;
    for (int i = 0; i < 5; ++i)
        lost << copy(m_card.normal[0], QStringLiteral("00000000%1_20240514_085531_001").arg(80 + i), "whole");
    QVERIFY(copied);
    LoadCard(m_card, lost);
    for (const QString& path : lost)
        QVERIFY(QFile::remove(path));
    SetRange(m_from, MsToSystemTime(*SystemTimeToMs(m_to) + 1000)); // another range: loaded again
    m_panel->OnSearch();
    QCOMPARE(notSearched->text(),
             QStringLiteral("Recordings that could not be read and were not searched: 5 (%1, %2, %3 and 2 more)")
                 .arg(QFileInfo(lost[0]).fileName(), QFileInfo(lost[1]).fileName(), QFileInfo(lost[2]).fileName()));
}

// The card's folders the load could not read are named under the results, the rest searched.
void EventSearchPanelTest::foldersOfTheCardThatCouldNotBeReadAreNamed()
{
    LoadCard(m_card);
    const QString folder = QFileInfo(m_card.normal[0]).path() + QStringLiteral("-unread");
    m_lists->Model().SetUnreadFolders({{folder, EIO}});
    QTest::mouseClick(m_panel->CheckBox(P::ID_EVENT_SWITCH), Qt::LeftButton);
    m_panel->OnSearch();
    QCOMPARE(m_panel->Search().Paths().size(), 6);
    QLabel* notSearched = m_panel->NotSearchedLabel();
    QVERIFY(notSearched->isVisible());
    QCOMPARE(notSearched->text(),
             QStringLiteral("Folders of the card that could not be read, whose recordings were not searched: %1: %2")
                 .arg(folder, SystemWords(EIO)));
    QTest::mouseClick(m_panel->Button(P::ID_CLOSE), Qt::LeftButton);
    QVERIFY(notSearched->isHidden());
}

void EventSearchPanelTest::cancelDuringLoadingEndsWithNothingKept()
{
    LoadCard(m_locked);
    Check({P::ID_BRAKE});
    // The first load waits on the password prompt: Cancel is pressed then, and the prompt
    // answered; the worker stops after that file.
    int prompts = 0;
    WhenModal<CDlgPassword>([&](CDlgPassword& prompt) {
        ++prompts;
        auto* progress = m_panel->findChild<CDlgProgressSearchEvent*>();
        QVERIFY(progress && progress->CancelButton()->isEnabled());
        QTest::mouseClick(progress->CancelButton(), Qt::LeftButton);
        QVERIFY(progress->isVisible());
        QTest::keyClicks(prompt.Field(), QStringLiteral("4821"));
        QTest::mouseClick(prompt.OkButton(), Qt::LeftButton);
    });
    m_panel->OnSearch();
    QCOMPARE(prompts, 1);
    QCOMPARE(m_panel->Search().LoadCount(), 1);
    QCOMPARE(m_panel->ResultList()->topLevelItemCount(), 0);
    QCOMPARE(m_panel->Search().CachedFrom().wYear, 1970);
    QVERIFY(!m_panel->findChild<CDlgProgressSearchEvent*>());
    // The empty table is said to be a cancelled search's.
    QVERIFY(m_panel->NotSearchedLabel()->isVisible());
    QCOMPARE(m_panel->NotSearchedLabel()->text(), GetLangString("Message", "SEARCHCANCELLED", ""));

    // The next search loads everything, without asking again.
    m_panel->OnSearch();
    QCOMPARE(m_panel->Search().LoadCount(), 1 + 6);
    QVERIFY(m_panel->ResultList()->topLevelItemCount() > 0);
    QVERIFY(m_panel->NotSearchedLabel()->isHidden());
}

// The card taken out while the search loads its recordings (held on the first one's password
// prompt): the search stops there, the removal box comes, and nothing is said of recordings that
// could not be read.
void EventSearchPanelTest::aCardTakenOutDuringTheSearchIsRemoved()
{
    LoadCard(m_locked);
    m_frame->Media().chosenRoot = m_locked.root;
    Check({P::ID_BRAKE});
    int prompts = 0;
    WhenModal<CDlgPassword>([&](CDlgPassword& prompt) {
        ++prompts;
        m_frame->Choosers().CheckRemovedDrive(m_locked.root);
        QTest::keyClicks(prompt.Field(), QStringLiteral("4821"));
        QTest::mouseClick(prompt.OkButton(), Qt::LeftButton);
    });
    m_panel->OnSearch();
    QCOMPARE(prompts, 1);
    QCOMPARE(m_shell->messages, QStringList{GetLangString("Message", "REMOVEOK", "")});
    m_shell->messages.clear();
    QCOMPARE(m_panel->Search().LoadCount(), 1);
    QCOMPARE(m_panel->ResultList()->topLevelItemCount(), 0);
    QVERIFY(m_panel->NotSearchedLabel()->isHidden());
    QVERIFY(m_panel->Search().Paths().isEmpty());
}

void EventSearchPanelTest::aProtectedCardAsksOnce()
{
    LoadCard(m_locked);
    Check({P::ID_BRAKE, P::ID_ACCEL});
    int prompts = 0;
    WhenModal<CDlgPassword>([&](CDlgPassword& prompt) {
        ++prompts;
        QTest::keyClicks(prompt.Field(), QStringLiteral("4821"));
        QTest::mouseClick(prompt.OkButton(), Qt::LeftButton);
    });
    m_panel->OnSearch();
    QCOMPARE(prompts, 1);
    QCOMPARE(Moments(Rows()), Moments(Expected(m_locked, m_panel->Search().Paths(), {0x30}, m_from, m_to)));
}

void EventSearchPanelTest::goToVideoPlaysTheHitAndSelectsItsRecording()
{
    LoadCard(m_card);
    CMgrLocalSearch& manager = m_frame->SearchPanel()->Manager();
    m_lists->ShowNormalList();
    for (int groupSwitch : {P::ID_EVENT_SWITCH, P::ID_RECORD_SWITCH, P::ID_ALARM_SWITCH, P::ID_SIGNAL_SWITCH})
        QTest::mouseClick(m_panel->CheckBox(groupSwitch), Qt::LeftButton);
    m_panel->OnSearch();
    const auto rows = Moments(Rows());
    const QStringList paths = m_panel->Search().Paths();
    // Two rows in the same event recording.
    int a = -1, b = -1;
    for (int i = 0; i < int(rows.size()) && b < 0; ++i) {
        if (!m_card.event.contains(paths[rows[size_t(i)].second]))
            continue;
        if (a >= 0 && rows[size_t(i)].second == rows[size_t(a)].second)
            b = i;
        else if (a < 0 || rows[size_t(i)].second != rows[size_t(a)].second)
            a = i;
    }
    QVERIFY2(a >= 0 && b >= 0, "two hits in one event recording");
    const QString path = paths[rows[size_t(a)].second];
    QTreeWidget* list = m_panel->ResultList();

    // A double-click on the row does what the button does.
    QTreeWidgetItem* item = list->topLevelItem(a);
    list->scrollToItem(item);
    const QPoint at = list->visualItemRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QCOMPARE(m_lists->ShownList(), int(L::LIST_EVENT));
    QCOMPARE(m_lists->Model().Selected(L::LIST_EVENT), int(m_lists->EventPaths().indexOf(path)));
    QCOMPARE(manager.ListPath(), path);
    QCOMPARE(manager.Index().GetFilePath(), path);
    // The picture shown lies within a second of the hit.
    QVERIFY(qAbs(manager.CurrentFrameTime() - rows[size_t(a)].first) <= 1000);

    // The second hit in the same recording plays without loading it again (the entries stay
    // where they are).
    const QV_FrameIdx* entries = manager.Index().Entries().data();
    list->setCurrentItem(list->topLevelItem(b));
    QTest::mouseClick(m_panel->Button(P::ID_GOTOVIDEO), Qt::LeftButton);
    QCOMPARE(manager.Index().Entries().data(), entries);
    QVERIFY(qAbs(manager.CurrentFrameTime() - rows[size_t(b)].first) <= 1000);

    // Without a selected row only playback stops.
    m_frame->SearchPanel()->OnPlayForward();
    list->clearSelection();
    m_panel->OnGotoVideo();
    QCOMPARE(m_frame->SearchPanel()->Playback().Mode(), CMgrPlayback::PLAY_STOP);
    QCOMPARE(manager.Index().Entries().data(), entries);
}

// A recording whose data file is cut to half under a whole index after the search found a hit
// in the half now missing: the hit cannot be shown, and the list, the time bar, the picture and
// the position all stay on the recording shown before.
void EventSearchPanelTest::goToAHitPastTheCutOfItsDataFileKeepsTheRecordingShown()
{
    const cardgen::ManifestRecording* source = m_card.Recording(m_card.normal[2]);
    const QString cut = m_dir.File(QStringLiteral("0000000095_20240514_085731_001.mdt"));
    QVERIFY(QFile::copy(source->dataPath, cut));
    QVERIFY(QFile::copy(source->indexPath, QString(cut).replace(QStringLiteral(".mdt"), QStringLiteral(".mdx"))));
    const qint64 half = QFileInfo(cut).size() / 2;
    qint64 cutMs = -1; // the first picture the cut file lacks
    for (const QV_FrameHeader& h : source->records)
        if (h.type == FRAME_VIDEO && h.channel == 0 && qint64(h.payloadOffset) + h.payloadSize > half) {
            cutMs = ShownMs(h, kRecorderZone);
            break;
        }
    QVERIFY(cutMs > 0);

    LoadCard(m_card, {cut});
    CMgrLocalSearch& manager = m_frame->SearchPanel()->Manager();
    CPanelSearch* search = m_frame->SearchPanel();
    m_lists->ShowNormalList();
    const QString shown = m_card.normal[0];
    QCOMPARE(manager.Index().GetFilePath(), shown);
    const qint64 position = SystemTimeToMs(search->Playback().Position()).value_or(0);
    const qint64 picture = manager.CurrentFrameTime(), rangeStart = search->RangeStart();
    for (int groupSwitch : {P::ID_EVENT_SWITCH, P::ID_RECORD_SWITCH, P::ID_ALARM_SWITCH, P::ID_SIGNAL_SWITCH})
        QTest::mouseClick(m_panel->CheckBox(groupSwitch), Qt::LeftButton);
    m_panel->OnSearch();
    const auto rows = Moments(Rows());
    const QStringList paths = m_panel->Search().Paths();
    int past = -1;
    for (int i = 0; i < int(rows.size()); ++i)
        if (paths[rows[size_t(i)].second] == cut && rows[size_t(i)].first > cutMs + 1500)
            past = i;
    QVERIFY2(past >= 0, "a hit in the half about to go");
    QVERIFY(QFile::resize(cut, half));

    QTreeWidget* list = m_panel->ResultList();
    list->setCurrentItem(list->topLevelItem(past));
    QTest::mouseClick(m_panel->Button(P::ID_GOTOVIDEO), Qt::LeftButton);
    QCOMPARE(m_shell->messages, QStringList{QStringLiteral("No recording was found at that time.")});
    m_shell->messages.clear();
    QCOMPARE(manager.Index().GetFilePath(), shown);
    QCOMPARE(manager.ListPath(), shown);
    QCOMPARE(m_lists->ShownList(), int(L::LIST_NORMAL));
    QCOMPARE(m_lists->Model().Selected(L::LIST_NORMAL), 0);
    QCOMPARE(m_lists->Model().Selected(L::LIST_FILES), -1);
    QCOMPARE(manager.CurrentFrameTime(), picture);
    QCOMPARE(SystemTimeToMs(search->Playback().Position()).value_or(0), position);
    QTRY_COMPARE(search->RangeStart(), rangeStart);
}

// The recorder's clock stepped 29 s back in the first recording, which so reads most of its
// seconds twice: a hit of the second pass is shown in that pass, from the picture a second
// before it in the recording's order, not at the first pass's picture of its time.
void EventSearchPanelTest::goToAHitOfTheSecondPassOfAStepBackShowsThatPass()
{
    LoadCard(m_stepped);
    CMgrLocalSearch& manager = m_frame->SearchPanel()->Manager();
    m_lists->ShowNormalList();
    for (int groupSwitch : {P::ID_EVENT_SWITCH, P::ID_RECORD_SWITCH, P::ID_ALARM_SWITCH, P::ID_SIGNAL_SWITCH})
        QTest::mouseClick(m_panel->CheckBox(groupSwitch), Qt::LeftButton);
    m_panel->OnSearch();
    const std::vector<EventHit> rows = Rows();
    const QStringList paths = m_panel->Search().Paths();
    const QString stepped = m_stepped.normal[0];

    // The first recording's pictures in file order, local times: where the second pass begins.
    std::vector<std::pair<quint32, qint64>> pictures; // place, local ms
    for (const QV_FrameHeader& h : m_stepped.Recording(stepped)->records)
        if (h.type == FRAME_VIDEO && h.channel == 0)
            pictures.emplace_back(h.payloadOffset, ShownMs(h, kRecorderZone));
    size_t step = 1;
    while (step < pictures.size() && pictures[step].second > pictures[step - 1].second)
        ++step;
    QVERIFY(step < pictures.size());
    // A hit of the second pass at a time the first pass holds too, a second after its start.
    int row = -1;
    for (int i = 0; i < int(rows.size()) && row < 0; ++i)
        if (paths[rows[size_t(i)].recording] == stepped && rows[size_t(i)].payloadOffset >= pictures[step].first + 1
            && rows[size_t(i)].ms >= pictures[step].second + 1000 && rows[size_t(i)].ms <= pictures[step - 1].second)
            row = i;
    QVERIFY2(row >= 0, "a hit in the second pass of a time held twice");
    const EventHit& hit = rows[size_t(row)];
    // Walking back from the hit in file order: the earliest picture less than a second before it.
    size_t at = 0;
    while (pictures[at].first != hit.payloadOffset)
        ++at;
    size_t want = at;
    while (want > step && pictures[want - 1].second > hit.ms - 1000)
        --want;

    QTreeWidget* list = m_panel->ResultList();
    list->setCurrentItem(list->topLevelItem(row));
    QTest::mouseClick(m_panel->Button(P::ID_GOTOVIDEO), Qt::LeftButton);
    QCOMPARE(manager.Index().GetFilePath(), stepped);
    QCOMPARE(manager.CurrentRecord().header.payloadOffset, pictures[want].first);
    QCOMPARE(manager.CurrentFrameTime(), pictures[want].second);
    QCOMPARE(m_frame->SearchPanel()->Manager().Index().VideoCursor(0), manager.Index().FindPicture(
        PicturePlace{stepped, pictures[want].first, pictures[want].second}));
}

void EventSearchPanelTest::switchesTitlesAndTexts()
{
    LoadCard(m_card);
    const struct {
        int groupSwitch;
        std::vector<int> boxes;
    } groups[] = {
        {P::ID_EVENT_SWITCH, {P::ID_TURN, P::ID_ACCEL, P::ID_BRAKE, P::ID_SHOCK, P::ID_SPEEDOVER1, P::ID_SPEEDOVER2}},
        {P::ID_RECORD_SWITCH, {P::ID_PANIC, P::ID_PARKING, P::ID_CONTDRV}},
        {P::ID_ALARM_SWITCH, {1128, 1129, 1130, 1131}},
        {P::ID_SIGNAL_SWITCH, {1148, 1149, 1150, 1151}},
    };
    for (const auto& g : groups) {
        for (bool on : {true, false}) {
            QTest::mouseClick(m_panel->CheckBox(g.groupSwitch), Qt::LeftButton);
            for (int id : g.boxes)
                QCOMPARE(m_panel->CheckBox(id)->isChecked(), on);
        }
    }
    // The loaded card's titles.
    QCOMPARE(m_panel->CheckBox(1128)->text(), QStringLiteral("Door"));
    QCOMPARE(m_panel->CheckBox(1131)->text(), QStringLiteral("Aux"));
    QCOMPARE(m_panel->CheckBox(1148)->text(), QStringLiteral("Left"));
    QCOMPARE(m_panel->CheckBox(1151)->text(), QStringLiteral("Reverse"));

    // Another language: the columns and captions are rebuilt in it.
    const QString english = ActiveLanguageFile();
    QByteArray text = testenv::ReadAll(english);
    text.replace("\nNO=No.", "\nNO=Nr.").replace("\nSEARCH=Search", "\nSEARCH=Suchen");
    const QString other = m_dir.File(QStringLiteral("roadlenslang_de.ini"));
    QVERIFY(testenv::WriteAll(other, text));
    QCOMPARE(m_panel->ResultList()->headerItem()->text(P::COL_NO), QStringLiteral("No."));
    SetActiveLanguageFile(other);
    SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_RELOAD_TEXT);
    SetActiveLanguageFile(english);
    QCOMPARE(m_panel->ResultList()->columnCount(), int(P::kColumns));
    QCOMPARE(m_panel->ResultList()->headerItem()->text(P::COL_NO), QStringLiteral("Nr."));
    QCOMPARE(m_panel->ResultList()->headerItem()->text(P::COL_EVENT), QStringLiteral("Event & Record"));
    QCOMPARE(m_panel->Button(P::ID_SEARCH)->text(), QStringLiteral("Suchen"));
    QVERIFY(m_panel->ResultList()->isColumnHidden(P::COL_MSEC));
}

void EventSearchPanelTest::initSearchRangeCoversTheListedRecordingsInTheTimeShown()
{
    auto picked = [&](int dateId, int timeId) {
        return QDateTime(m_panel->DateEdit(dateId)->date(), m_panel->TimeEdit(timeId)->time(), Qt::UTC);
    };
    auto at = [](qint64 ms) { return QDateTime::fromMSecsSinceEpoch(ms / 1000 * 1000, Qt::UTC); };
    // Where a recording starts and its last picture lies, in the time the search uses.
    // (The recorder's clock from the name, or the computer's time of the header's start.)
    auto start = [&](const QString& path, int pcOffset) {
        return pcOffset == kRecorderZone ? *SystemTimeToMs(FileNameToSystemTime(path))
                                         : (qint64(m_card.Recording(path)->fileHeader.startSeconds) + 60 * pcOffset) * 1000;
    };
    auto end = [&](const QStringList& paths, int pcOffset) {
        qint64 last = 0;
        for (const QString& path : paths)
            for (const QV_FrameHeader& h : m_card.Recording(path)->records)
                if (h.type == FRAME_VIDEO && h.channel == 0)
                    last = std::max(last, ShownMs(h, pcOffset));
        return last;
    };
    const QDateTime from0 = picked(P::ID_FROM_DATE, P::ID_FROM_TIME);
    const QDateTime to0 = picked(P::ID_TO_DATE, P::ID_TO_TIME);
    CRecordingLists& lists = m_lists->Model();
    const struct {
        const char* name;
        QStringList normal, event;
        int shown;
        QString first; // empty: the pickers stay
    } cases[] = {
        {"the event recording starts first", {m_card.normal.last()}, {m_card.event.first()}, L::LIST_NORMAL, m_card.event.first()},
        {"the normal recording starts first", {m_card.normal.first()}, {m_card.event.first()}, L::LIST_EVENT, m_card.normal.first()},
        {"only event recordings", {}, {m_card.event.last()}, L::LIST_EVENT, m_card.event.last()},
        {"the whole card", m_card.normal, m_card.event, L::LIST_NORMAL, m_card.normal.first()},
        // The event recording starts after the normal recording that holds it and ends before
        // it: the range goes on to the normal recording's end.
        {"an event recording inside the normal one", {m_card.normal[2]}, {m_card.event.last()}, L::LIST_EVENT,
         m_card.normal[2]},
        {"nothing shown", {m_card.normal.first()}, {}, 0, QString()},
    };
    for (const auto& c : cases) {
        SetRange(m_from, m_to);
        lists.ResetLists();
        lists.SetPaths(L::LIST_NORMAL, c.normal);
        lists.SetPaths(L::LIST_EVENT, c.event);
        if (c.shown)
            lists.ShowList(c.shown);
        m_frame->Commands().Dialogs().initSearchRange();
        const QDateTime from = c.first.isEmpty() ? from0 : at(start(c.first, kRecorderZone));
        const QDateTime to = c.first.isEmpty() ? to0 : at(end(c.normal + c.event, kRecorderZone));
        QVERIFY2(picked(P::ID_FROM_DATE, P::ID_FROM_TIME) == from, c.name);
        QVERIFY2(picked(P::ID_TO_DATE, P::ID_TO_TIME) == to, c.name);
    }
    // A stub a power loss left after the last recording, named like a later one: the range still
    // ends at the card's last picture, not at the end of the stub's day.
    const QString stub = m_dir.File(QStringLiteral("0000000099_20240514_235000_001.mdt"));
    QVERIFY(testenv::WriteAll(stub, QByteArray(79, '\0')));
    SetRange(m_from, m_to);
    lists.ResetLists();
    lists.SetPaths(L::LIST_NORMAL, m_card.normal + QStringList{stub});
    lists.SetPaths(L::LIST_EVENT, m_card.event);
    lists.ShowList(L::LIST_NORMAL);
    m_frame->Commands().Dialogs().initSearchRange();
    QCOMPARE(picked(P::ID_TO_DATE, P::ID_TO_TIME), at(end(m_card.normal + m_card.event, kRecorderZone)));

    // The lines the card's load read ahead give the starts: no recording is read for them.
    RecordingListEntries read;
    for (const QString& path : m_card.normal) {
        RecordingListEntry e;
        ReadRecordingListEntry(path, {}, &e.number, &e.time);
        read.entries.push_back(e);
    }
    read.entries.front().time.wHour -= 1;
    lists.ResetLists();
    lists.SetPaths(L::LIST_NORMAL, m_card.normal, read);
    lists.ShowList(L::LIST_NORMAL);
    m_frame->Commands().Dialogs().initSearchRange();
    QCOMPARE(picked(P::ID_FROM_DATE, P::ID_FROM_TIME), at(start(m_card.normal.first(), kRecorderZone) - 3600000));

    // The computer's time shown, and the recorder 9 h ahead of it (UTC+2 against UTC-7): the
    // range lies in the computer's time, and a search over it finds every line of the card.
    ScopedTimeZone zone("MST7");
    constexpr int kPc = -7 * 60;
    m_shell->App().settings.displayTime = 1;
    LoadCard(m_card);
    lists.ShowList(L::LIST_NORMAL);
    m_frame->Commands().Dialogs().initSearchRange();
    const QStringList card = m_card.normal + m_card.event;
    QCOMPARE(picked(P::ID_FROM_DATE, P::ID_FROM_TIME), at(start(m_card.normal.first(), kPc)));
    QCOMPARE(picked(P::ID_TO_DATE, P::ID_TO_TIME), at(end(card, kPc)));
    Check({P::ID_BRAKE, P::ID_ACCEL, P::ID_SIGNAL1});
    m_panel->OnSearch();
    const EventConditions c{0x30, 0, 0, 0x1};
    const SYSTEMTIME wide[] = {MsToSystemTime(start(m_card.normal.first(), kPc) - 86400000),
                               MsToSystemTime(end(card, kPc) + 86400000)};
    const std::vector<EventHit> everything = Expected(m_card, m_panel->Search().Paths(), c, wide[0], wide[1], {}, kPc);
    QVERIFY(!everything.empty());
    QCOMPARE(Moments(Rows()), Moments(everything));
    m_shell->App().settings.displayTime = 0;
}

void EventSearchPanelTest::closingTheProgramWhileLoadingEndsCleanly()
{
    // Last: the application's quit ends every event loop of this test run.
    LoadCard(m_locked);
    Check({P::ID_BRAKE});
    int prompts = 0;
    WhenModal<CDlgPassword>([&](CDlgPassword&) {
        ++prompts;
        m_frame->close();
        QCoreApplication::exit(0);
    });
    m_panel->OnSearch();
    QVERIFY(prompts >= 1);
    QVERIFY(!m_panel->findChild<CDlgProgressSearchEvent*>());
    QCOMPARE(m_panel->ResultList()->topLevelItemCount(), 0);
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    EventSearchPanelTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "EventSearchPanelTest.moc"
