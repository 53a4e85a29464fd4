// The recording lists without their window: the item texts of generated cards under the time
// and date settings, lines read ahead, badly named files, the picks and what they open, memo mode with a backup's
// privacy mask, continuous play and the reset.
#include "roadlens/media/lists/BackupMemo.h"
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/media/lists/CRecordingLists.h"
#include "roadlens/media/lists/IRecordingOpener.h"
#include "common/core/Language.h"
#include "platform/PrivateProfile.h"
#include "support/ScopedTimeZone.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <gtest/gtest.h>

namespace {

using L = IRecordingLists;

struct Opened {
    QString path;
    int withMask;
    bool operator==(const Opened&) const = default;
};

class Opener : public IRecordingOpener {
public:
    bool OpenRecording(const QString& path, int withMask) override
    {
        opened.push_back({path, withMask});
        return opens;
    }
    void GoToRecordingEnd() override { opened.push_back({QStringLiteral("<end>"), 0}); }
    std::vector<Opened> opened;
    bool opens = true;
};

class View : public IRecordingListsView {
public:
    void ListFilled(int list, const PanelVisibility&) override { log << QStringLiteral("filled %1").arg(list); }
    void RowSelected(int list, int row) override { log << QStringLiteral("row %1 %2").arg(list).arg(row); }
    void ListShown(int list, const PanelVisibility&) override { log << QStringLiteral("shown %1").arg(list); }
    void ListsCleared() override { log << QStringLiteral("cleared"); }
    void ShowMemo(const QString& path) override { log << QStringLiteral("memo ") + QDir(root).relativeFilePath(path); }
    void HideEventList() override { log << QStringLiteral("hide events"); }
    void RecordingOpened(int list) override { log << QStringLiteral("opened %1").arg(list); }
    QStringList log;
    QString root;
};

// A card over two days and two hours, headers only: normal recordings from 2024-05-14 23:58:30
// (recorder's clock, UTC+2) a minute each, event recordings beside them.
class Card {
public:
    Card()
    {
        cardgen::Scenario s;
        s.start = {2024, 5, 0, 14, 23, 58, 30, 0};
        s.durationSeconds = 200;
        s.eventCount = 2;
        s.variants.headersOnly = true;
        QString error;
        ok = cardgen::GenerateCard(s, dir.File("card"), &error, &manifest);
        for (const auto& r : manifest.recordings)
            (r.event ? event : normal) << r.dataPath;
    }
    testenv::ScratchDir dir;
    cardgen::CardManifest manifest;
    QStringList normal, event;
    bool ok = false;
};

Card& SharedCard()
{
    static Card card;
    return card;
}

QStringList Texts(const CRecordingLists& lists, int list)
{
    QStringList texts;
    int i = 0;
    for (const auto& item : lists.Items(list)) {
        EXPECT_EQ(item.value, i++) << "an item holds the index of its path";
        texts << item.text;
    }
    return texts;
}

} // namespace

TEST(RecordingLists, FillShowsNumberDateAndTimeAsTheSettingsSay)
{
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    ASSERT_EQ(card.normal.size(), 4);
    ASSERT_EQ(card.event.size(), 2);

    // The header holds 21:58:30 UTC; DISPLAYTIME 1 shows it in the PC's zone.
    const struct {
        int displayTime, dateFormat;
        const char* zone;
        QStringList normal;
    } cases[] = {
        {0, 0, kZoneEast, {" 1,  2024.05.14 23:58:30", " 2,  2024.05.14 23:59:30", " 3,  2024.05.15 00:00:30", " 4,  2024.05.15 00:01:30"}},
        {0, 1, kZoneWestDst, {" 1,  05.14.2024 23:58:30", " 2,  05.14.2024 23:59:30", " 3,  05.15.2024 00:00:30", " 4,  05.15.2024 00:01:30"}},
        {0, 2, kZoneEast, {" 1,  14.05.2024 23:58:30", " 2,  14.05.2024 23:59:30", " 3,  15.05.2024 00:00:30", " 4,  15.05.2024 00:01:30"}},
        {1, 0, kZoneEast, {" 1,  2024.05.15 06:58:30", " 2,  2024.05.15 06:59:30", " 3,  2024.05.15 07:00:30", " 4,  2024.05.15 07:01:30"}},
        {1, 1, kZoneWestDst, {" 1,  05.14.2024 17:58:30", " 2,  05.14.2024 17:59:30", " 3,  05.14.2024 18:00:30", " 4,  05.14.2024 18:01:30"}},
        {1, 2, kZoneWestDst, {" 1,  14.05.2024 17:58:30", " 2,  14.05.2024 17:59:30", " 3,  14.05.2024 18:00:30", " 4,  14.05.2024 18:01:30"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "DISPLAYTIME " << c.displayTime << " DATEFORMAT " << c.dateFormat << " " << c.zone);
        ScopedTimeZone zone(c.zone);
        Opener opener;
        CRecordingLists lists(&opener);
        // Given out of order, listed by the time in the names.
        QStringList shuffled = card.normal;
        std::reverse(shuffled.begin(), shuffled.end());
        lists.SetPaths(L::LIST_NORMAL, shuffled);
        lists.SetPaths(L::LIST_EVENT, card.event);
        lists.SetMemoMode(1);
        EXPECT_EQ(lists.FillNormalList({c.displayTime, c.dateFormat}), 4);
        EXPECT_EQ(lists.MemoMode(), 0);
        EXPECT_EQ(Texts(lists, L::LIST_NORMAL), c.normal);
        EXPECT_EQ(lists.List(L::LIST_NORMAL), card.normal);
        EXPECT_EQ(lists.Selected(L::LIST_NORMAL), 0);
        EXPECT_EQ(lists.FillEventList({c.displayTime, c.dateFormat}), 2);
        EXPECT_EQ(lists.Items(L::LIST_EVENT).size(), 2u);
        EXPECT_TRUE(opener.opened.empty()) << "a fill opens nothing";
        EXPECT_EQ(lists.ShownList(), 0) << "a fill shows no list";
    }
}

// Lines read ahead (with the card's walk, on its worker) serve the fill and a retext under the
// same DISPLAYTIME without a read: the files may be gone by then. Given out of order, they move
// with their paths.
TEST(RecordingLists, LinesReadAheadServeTheFillWithoutReadingTheFiles)
{
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir dir;
    QStringList copies;
    RecordingListEntries read;
    read.displayTime = 1;
    for (int i = int(card.normal.size()) - 1; i >= 0; --i) {
        copies << dir.File(QFileInfo(card.normal[i]).fileName());
        ASSERT_TRUE(QFile::copy(card.normal[i], copies.back()));
        RecordingListEntry e;
        ReadRecordingListEntry(copies.back(), {1, 0}, &e.number, &e.time);
        read.entries.push_back(e);
        ASSERT_TRUE(QFile::remove(copies.back()));
    }
    Opener opener;
    CRecordingLists lists(&opener);
    lists.SetPaths(L::LIST_NORMAL, copies, read);
    EXPECT_EQ(lists.FillNormalList({1, 0}), 4);
    const QStringList shown{" 1,  2024.05.15 06:58:30", " 2,  2024.05.15 06:59:30", " 3,  2024.05.15 07:00:30", " 4,  2024.05.15 07:01:30"};
    EXPECT_EQ(Texts(lists, L::LIST_NORMAL), shown);
    ASSERT_EQ(lists.ReadAhead(L::LIST_NORMAL).entries.size(), 4u);
    EXPECT_EQ(lists.ReadAhead(L::LIST_NORMAL).entries.front().number, 1); // in the list's order
    lists.Retext({1, 2});
    EXPECT_EQ(Texts(lists, L::LIST_NORMAL).front(), " 1,  15.05.2024 06:58:30");
    // Read under another DISPLAYTIME, or for other paths, they are not used.
    lists.Retext({0, 0});
    EXPECT_NE(Texts(lists, L::LIST_NORMAL).front(), " 1,  2024.05.15 06:58:30");
    read.entries.pop_back();
    lists.SetPaths(L::LIST_NORMAL, copies, read);
    lists.FillNormalList({1, 0});
    EXPECT_NE(Texts(lists, L::LIST_NORMAL), shown);
}

// The card's walk puts its paths in order with their lines and makes the texts ahead; the fill
// then shows exactly what it shows when it sorts and formats them itself, under each setting, and
// a text made under another date format is not shown.
TEST(RecordingLists, LinesPutInOrderOnTheWalkShowAsTheFillWouldShowThem)
{
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir dir;
    const QString language = dir.File(QStringLiteral("roadlenslang_en.ini"));
    ASSERT_TRUE(testenv::WriteAll(language, "[GUI]\r\nLISTLINEUNREAD=%1 (could not be read)\r\n"));
    SetActiveLanguageFile(language);
    const auto noLanguage = qScopeGuard([] { SetActiveLanguageFile(QString()); });
    // Out of order, with a recording gone from the card (unread where its header is needed).
    QStringList given{dir.File(QStringLiteral("0000000009_20240601_000000_001.mdt"))};
    for (auto it = card.normal.crbegin(); it != card.normal.crend(); ++it)
        given << *it;
    for (const int displayTime : {0, 1}) {
        for (const int dateFormat : {0, 1, 2}) {
            SCOPED_TRACE(testing::Message() << "DISPLAYTIME " << displayTime << " DATEFORMAT " << dateFormat);
            const ListTextOptions options{displayTime, dateFormat};
            std::atomic<bool> cancel{false};
            std::atomic<int> read{0};
            const RecordingListEntries lines = ReadRecordingListEntries(given, options, cancel, read);
            QStringList ordered = given;
            RecordingListEntries orderedLines = lines;
            OrderRecordingListLines(ordered, orderedLines, dateFormat);
            EXPECT_TRUE(orderedLines.inListOrder);

            Opener opener;
            CRecordingLists sorting(&opener), taking(&opener);
            sorting.SetPaths(L::LIST_NORMAL, given, lines);
            taking.SetPaths(L::LIST_NORMAL, ordered, orderedLines);
            ASSERT_EQ(sorting.FillNormalList(options), 5);
            ASSERT_EQ(taking.FillNormalList(options), 5);
            EXPECT_EQ(Texts(taking, L::LIST_NORMAL), Texts(sorting, L::LIST_NORMAL));
            EXPECT_EQ(taking.List(L::LIST_NORMAL), sorting.List(L::LIST_NORMAL));
            EXPECT_EQ(taking.List(L::LIST_NORMAL).last(), given.first());
            const ListTextOptions other{displayTime, (dateFormat + 1) % 3};
            sorting.Retext(other);
            taking.Retext(other);
            EXPECT_EQ(Texts(taking, L::LIST_NORMAL), Texts(sorting, L::LIST_NORMAL));
            taking.SetPaths(L::LIST_NORMAL, ordered, orderedLines);
            taking.FillNormalList(other);
            EXPECT_EQ(Texts(taking, L::LIST_NORMAL), Texts(sorting, L::LIST_NORMAL));
        }
    }
}

// A recording of a card's list whose header cannot be read where the line needs it (the
// computer's time shown; here it went from the card) keeps its line, named and said to be
// unread, never a number and time of zeros: read ahead with the walk, or read at the fill.
TEST(RecordingLists, ALineWhoseHeaderCannotBeReadSaysSo)
{
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir dir;
    const QString language = dir.File(QStringLiteral("roadlenslang_en.ini"));
    ASSERT_TRUE(testenv::WriteAll(language, "[GUI]\r\nLISTLINEUNREAD=could not be read\r\n"));
    SetActiveLanguageFile(language);
    const auto noLanguage = qScopeGuard([] { SetActiveLanguageFile(QString()); });
    const QString gone = dir.File(QStringLiteral("0000000009_20240601_000000_001.mdt"));
    const QStringList paths{card.normal[0], gone};
    for (const bool ahead : {true, false}) {
        SCOPED_TRACE(ahead ? "read ahead" : "read at the fill");
        RecordingListEntries read;
        read.displayTime = 1;
        if (ahead) {
            for (const QString& path : paths) {
                RecordingListEntry e;
                ReadRecordingListEntry(path, {1, 0}, &e.number, &e.time, &e.unread);
                read.entries.push_back(e);
            }
            EXPECT_FALSE(read.entries[0].unread);
            EXPECT_TRUE(read.entries[1].unread);
        }
        Opener opener;
        CRecordingLists lists(&opener);
        lists.SetPaths(L::LIST_NORMAL, paths, read);
        ASSERT_EQ(lists.FillNormalList({1, 0}), 2);
        EXPECT_EQ(Texts(lists, L::LIST_NORMAL),
                  (QStringList{" 1,  2024.05.15 06:58:30", " 9,  could not be read"}));
    }
}

TEST(RecordingLists, BadlyNamedFilesTakeTheHeaderTimeAndTheNumberOfTheirName)
{
    ScopedTimeZone zone(kZoneEast);
    testenv::ScratchDir dir;
    cardgen::Scenario s;
    s.start = {2024, 5, 0, 14, 8, 57, 30, 0};
    s.durationSeconds = 100;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    s.variants.headersOnly = true;
    s.variants.looseNames = true;
    cardgen::CardManifest manifest;
    QString error;
    ASSERT_TRUE(cardgen::GenerateCard(s, dir.File("card"), &error, &manifest)) << error.toStdString();
    ASSERT_EQ(manifest.recordings.size(), 2u);
    QStringList paths{manifest.recordings[1].dataPath, manifest.recordings[0].dataPath};
    // No number before a "_"; and a file too short to hold a recording's headers, which no
    // load opens and the list leaves out rather than show a time of noise.
    ASSERT_TRUE(QFile::copy(manifest.recordings[0].dataPath, dir.File("clip.mdt")));
    ASSERT_TRUE(testenv::WriteAll(dir.File("0000000009_cut.mdt"), QByteArray(20, '\0')));
    paths << dir.File("clip.mdt") << dir.File("0000000009_cut.mdt");

    for (int displayTime : {0, 1}) {
        SCOPED_TRACE(displayTime);
        Opener opener;
        CRecordingLists lists(&opener);
        lists.SetPaths(L::LIST_FILES, paths);
        ASSERT_EQ(lists.FillFileList({displayTime, 0}), 3);
        QStringList texts = Texts(lists, L::LIST_FILES);
        texts.sort();
        const QStringList expected = displayTime == 0
            ? QStringList{" 0,  2024.05.14 08:57:30", " 1,  2024.05.14 08:57:30", " 2,  2024.05.14 08:58:30"}
            // UTC 06:57:30 in the PC's UTC+9.
            : QStringList{" 0,  2024.05.14 15:57:30", " 1,  2024.05.14 15:57:30", " 2,  2024.05.14 15:58:30"};
        EXPECT_EQ(texts, expected);
        ASSERT_EQ(lists.RefusedFiles().size(), 1u);
        EXPECT_EQ(lists.RefusedFiles()[0].path, dir.File("0000000009_cut.mdt"));
    }
}

// What no load could open gets no entry in the file list: the file array, the memo paths that
// pair with it and the list lose it; the model says which and why. Nothing left empties the
// list of an earlier fill.
TEST(RecordingLists, FilesThatAreNoRecordingsGetNoEntry)
{
    using Reason = CInfoFrameIdx::LoadFailure;
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    testenv::ScratchDir dir;
    QByteArray noise;
    for (int i = 0; i < 5000; ++i)
        noise += char((i * 7919 + 13) % 251);
    ASSERT_TRUE(testenv::WriteAll(dir.File("notes.mdt"), noise));
    const QString missing = dir.File("0000000002_20240514_085830_1.mdt");
    const QString good = card.normal[0];
    Opener opener;
    View view;
    CRecordingLists lists(&opener);
    lists.SetView(&view);
    lists.SetMemoMode(1);
    lists.SetPaths(L::LIST_FILES, {dir.File("notes.mdt"), good, missing});
    lists.SetMemoPaths({dir.File("a.txt"), dir.File("b.txt"), dir.File("c.txt")});
    ASSERT_EQ(lists.FillFileList({}), 1);
    EXPECT_EQ(lists.List(L::LIST_FILES), QStringList{good});
    EXPECT_EQ(lists.MemoPaths(), QStringList{dir.File("b.txt")});
    ASSERT_EQ(lists.RefusedFiles().size(), 2u);
    EXPECT_EQ(lists.RefusedFiles()[0].path, dir.File("notes.mdt"));
    EXPECT_EQ(lists.RefusedFiles()[0].reason, Reason::NotARecording);
    EXPECT_EQ(lists.RefusedFiles()[1].path, missing);
    EXPECT_EQ(lists.RefusedFiles()[1].reason, Reason::Missing);
    ASSERT_EQ(lists.Items(L::LIST_FILES).size(), 1u);

    lists.SetPaths(L::LIST_FILES, {missing});
    EXPECT_EQ(lists.FillFileList({}), 0);
    EXPECT_TRUE(lists.Items(L::LIST_FILES).empty()) << "the earlier entry went too";
    EXPECT_EQ(lists.Selected(L::LIST_FILES), -1);
    EXPECT_TRUE(lists.List(L::LIST_FILES).isEmpty());
    ASSERT_EQ(lists.RefusedFiles().size(), 1u);
    EXPECT_TRUE(opener.opened.empty());
}

TEST(RecordingLists, AnEmptyArrayListsNothingAndChangesNothing)
{
    Opener opener;
    View view;
    CRecordingLists lists(&opener);
    lists.SetView(&view);
    lists.SetMemoMode(1);
    EXPECT_EQ(lists.FillFileList({}), 0);
    EXPECT_EQ(lists.MemoMode(), 1);
    EXPECT_EQ(lists.FillEventList({}), 0);
    EXPECT_EQ(lists.MemoMode(), 0) << "the card fills clear memo mode even when empty";
    EXPECT_EQ(lists.FillNormalList({}), 0);
    EXPECT_TRUE(view.log.isEmpty());
    EXPECT_TRUE(opener.opened.empty());
}

TEST(RecordingLists, PicksOpenTheirRecordingAndShowingAListOpensItsFirstOnce)
{
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    Opener opener;
    View view;
    CRecordingLists lists(&opener);
    lists.SetView(&view);
    lists.SetPaths(L::LIST_NORMAL, card.normal);
    lists.SetPaths(L::LIST_EVENT, card.event);
    lists.FillNormalList({});
    lists.FillEventList({});
    view.log.clear();

    // The list is shown before its first recording opens, so whatever the open says stands
    // over the list it is about.
    EXPECT_TRUE(lists.ShowList(L::LIST_NORMAL));
    EXPECT_EQ(opener.opened, (std::vector<Opened>{{card.normal[0], 0}}));
    EXPECT_EQ(view.log, (QStringList{"shown 1", "row 1 0", "opened 1"}));
    EXPECT_EQ(lists.ShownList(), L::LIST_NORMAL);

    // The button of the list already shown: no pick.
    view.log.clear();
    EXPECT_TRUE(lists.ShowList(L::LIST_NORMAL));
    EXPECT_EQ(opener.opened.size(), 1u);
    EXPECT_EQ(view.log, QStringList{"shown 1"});

    // A pick in the event list hides the event list window first.
    view.log.clear();
    EXPECT_TRUE(lists.ShowList(L::LIST_EVENT));
    EXPECT_TRUE(lists.Select(L::LIST_EVENT, 1));
    EXPECT_EQ(opener.opened.back(), (Opened{card.event[1], 0}));
    EXPECT_EQ(view.log, (QStringList{"shown 2", "row 2 0", "hide events", "opened 2", "row 2 1", "hide events", "opened 2"}));

    // Nothing to open: no such row, no selection.
    const size_t before = opener.opened.size();
    EXPECT_FALSE(lists.Select(L::LIST_EVENT, 2));
    EXPECT_FALSE(lists.Select(L::LIST_EVENT, -1));
    lists.ClearSelection(L::LIST_NORMAL);
    EXPECT_FALSE(lists.OnSelChange(L::LIST_NORMAL));
    EXPECT_FALSE(lists.ShowList(7));
    EXPECT_EQ(opener.opened.size(), before);

    // A recording that does not open is no success.
    opener.opens = false;
    EXPECT_FALSE(lists.Select(L::LIST_NORMAL, 1));
}

TEST(RecordingLists, ResetEmptiesListsAndArraysAndHidesTheEventList)
{
    Card& card = SharedCard();
    Opener opener;
    View view;
    CRecordingLists lists(&opener);
    lists.SetView(&view);
    lists.SetPaths(L::LIST_NORMAL, card.normal);
    lists.SetPaths(L::LIST_FILES, card.event);
    lists.SetMemoPaths({"a.txt", "b.txt"});
    lists.FillNormalList({});
    lists.FillFileList({});
    lists.ShowList(L::LIST_FILES);
    view.log.clear();
    lists.ResetLists();
    EXPECT_EQ(view.log, (QStringList{"cleared", "hide events"}));
    EXPECT_EQ(lists.ShownList(), 0);
    for (int list : {L::LIST_NORMAL, L::LIST_EVENT, L::LIST_FILES}) {
        EXPECT_TRUE(lists.List(list).isEmpty());
        EXPECT_TRUE(lists.Items(list).empty());
        EXPECT_EQ(lists.Selected(list), -1);
    }
    EXPECT_TRUE(lists.MemoPaths().isEmpty());
}

TEST(RecordingLists, ContinuousPlayMovesWithinTheShownListAndStopsAtItsEnds)
{
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    const QString end = QStringLiteral("<end>");
    const struct {
        int shown;    // list made the one shown (0: none, which counts as the normal list)
        int selected; // -1: no selection
        int forward;
        bool continuous;
        int result;
        std::vector<Opened> opened;
    } cases[] = {
        {L::LIST_NORMAL, 1, 1, true, 1, {{card.normal[2], 0}}},
        {L::LIST_NORMAL, 2, 0, true, 1, {{card.normal[1], 0}, {end, 0}}},  // backward: from its end
        {L::LIST_NORMAL, 3, 1, true, 0, {}},                                // the last item forward
        {L::LIST_NORMAL, 0, 0, true, 0, {}},                                // the first item backward
        {L::LIST_NORMAL, -1, 1, true, 1, {{card.normal[0], 0}}},            // no selection: the first forward
        {L::LIST_NORMAL, -1, 0, true, 0, {}},
        {L::LIST_NORMAL, 1, 1, false, 0, {}},
        {L::LIST_NORMAL, 1, 0, false, 0, {}},
        {L::LIST_EVENT, 0, 1, true, 1, {{card.event[1], 0}}},
        {L::LIST_FILES, 0, 1, true, 1, {{card.normal[1], 1}}},              // the file list opens with memo mode
        {0, 0, 1, true, 1, {{card.normal[1], 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "list " << c.shown << " row " << c.selected << " forward " << c.forward
                                        << " continuous " << c.continuous);
        Opener opener;
        CRecordingLists lists(&opener);
        lists.SetPaths(L::LIST_NORMAL, card.normal);
        lists.SetPaths(L::LIST_EVENT, card.event);
        lists.SetPaths(L::LIST_FILES, card.normal);
        lists.FillNormalList({});
        lists.FillEventList({});
        lists.SetMemoMode(1);
        lists.FillFileList({});
        if (c.shown != 0)
            lists.ShowList(c.shown);
        const int list = c.shown == 0 ? L::LIST_NORMAL : c.shown;
        lists.SetSelected(list, c.selected);
        lists.SetContinuousPlay(c.continuous);
        opener.opened.clear();
        EXPECT_EQ(lists.PlayAdjacentFile(c.forward), c.result);
        EXPECT_EQ(opener.opened, c.opened);
    }

    // A next recording that does not open stops playback.
    Opener opener;
    CRecordingLists lists(&opener);
    lists.SetPaths(L::LIST_NORMAL, card.normal);
    lists.FillNormalList({});
    lists.SetContinuousPlay(true);
    opener.opens = false;
    EXPECT_EQ(lists.PlayAdjacentFile(1), 0);
}

TEST(RecordingLists, MemoModeLoadsTheBackupsMaskBesideItsMemo)
{
    testenv::ScratchDir dir;
    // Backups kept under a folder with "txt" in its name: only the extension is replaced.
    const QString folder = dir.File("txt backups");
    ASSERT_TRUE(QDir().mkpath(folder));
    std::array<uint8_t, 1024> stored{};
    stored[0] = 0x0F;
    stored[1023] = 0x80;
    const QString good = folder + "/0001_20240514_085730.TXT";
    ASSERT_TRUE(testenv::WriteAll(good, QByteArray("\xff\xfeM\0", 4)));
    ASSERT_TRUE(platform::WritePrivateProfileStruct("GUI", "MOSAIC", stored.data(), stored.size(), folder + "/0001_20240514_085730.INI"));
    const QString damaged = folder + "/0002_20240514_085830.txt";
    ASSERT_TRUE(testenv::WriteAll(folder + "/0002_20240514_085830.ini", "[GUI]\r\nMOSAIC=0102\r\n"));
    const QString missing = folder + "/0003_20240514_085930.txt";
    EXPECT_EQ(MemoSettingsPath(good), folder + "/0001_20240514_085730.INI");
    EXPECT_EQ(MemoSettingsPath(folder + "/memo.Txt"), folder + "/memo.Ini");
    EXPECT_EQ(MemoSettingsPath(folder + "/memo.dat"), QString());

    const QStringList data{folder + "/0001_20240514_085730.mdt", folder + "/0002_20240514_085830.mdt",
                           folder + "/0003_20240514_085930.mdt"};
    Card& card = SharedCard();
    ASSERT_TRUE(card.ok);
    for (const QString& path : data)
        ASSERT_TRUE(QFile::copy(card.normal[0], path)); // a file list holds recordings only
    Opener opener;
    View view;
    view.root = dir.Path();
    std::array<uint8_t, 1024> mask;
    CRecordingLists lists(&opener);
    lists.SetView(&view);
    lists.SetBackupMask(&mask);
    // Given in another order: the memos follow their recordings.
    lists.SetPaths(L::LIST_FILES, {data[2], data[0], data[1]});
    lists.SetMemoPaths({missing, good, damaged});
    lists.SetMemoMode(1);
    ASSERT_EQ(lists.FillFileList({}), 3);
    EXPECT_EQ(lists.MemoPaths(), (QStringList{good, damaged, missing}));

    mask.fill(0xEE);
    view.log.clear();
    lists.ShowList(L::LIST_FILES);
    EXPECT_EQ(mask, stored);
    EXPECT_EQ(opener.opened, (std::vector<Opened>{{data[0], 1}}));
    EXPECT_EQ(view.log, (QStringList{"shown 3", "row 3 0", "memo txt backups/0001_20240514_085730.TXT", "hide events",
                                     "opened 3"}));
    for (int row : {1, 2}) {
        mask.fill(0xEE);
        EXPECT_TRUE(lists.Select(L::LIST_FILES, row));
        EXPECT_EQ(mask, (std::array<uint8_t, 1024>{})) << "a damaged or missing mask file leaves the mask zeroed";
    }
}
