// The headless recording lists: queued files opened as the file list, continuous play into
// the adjacent recording, and the next recording as the store and the exporters see it.
#include "CRecordingLists.h"
#include "IRecordingOpener.h"
#include "RecordingLookup.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Records each call as text so tests can compare the exact order of opens and end-seeks; an open
// fails only for paths listed in failing.
class FakeOpener : public IRecordingOpener {
public:
    bool OpenRecording(const QString& path) override
    {
        calls.push_back("open " + path.toStdString());
        return !failing.contains(path);
    }
    void GoToRecordingEnd() override { calls.push_back("end"); }

    std::vector<std::string> calls;
    QStringList failing;
};

// The fourth path lets OpenQueuedFiles(99) show that the count is capped at what is queued: 4, not
// 99.
const QStringList kQueued{"/d/1.mdt", "/d/2.mdt", "/d/3.mdt", "/d/extra.mdt"};

TEST(RecordingLists, QueuedFilesBecomeTheFileListAndTheFirstIsOpened)
{
    FakeOpener opener;
    CRecordingLists lists(&opener);
    lists.SetCardLists({"/card/n1.mdt"}, {"/card/e1.mdt"});
    lists.SetFileArray(kQueued);
    EXPECT_EQ(lists.FileArray(), kQueued);
    EXPECT_EQ(lists.SourceMode(), 0);
    // With four queued, asking for 3 makes the first three the file list, opens only /d/1.mdt,
    // selects item 0 and returns 3.
    EXPECT_EQ(lists.OpenQueuedFiles(3), 3);
    EXPECT_EQ(lists.ShownList(), IRecordingLists::LIST_FILES);
    EXPECT_EQ(lists.List(IRecordingLists::LIST_FILES), kQueued.mid(0, 3));
    EXPECT_EQ(lists.Selected(), 0);
    EXPECT_EQ(lists.SourceMode(), 2);
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"open /d/1.mdt"}));
    // The card's own lists survive the switch to the file list.
    EXPECT_EQ(lists.List(IRecordingLists::LIST_NORMAL), QStringList{"/card/n1.mdt"}) << "the card's lists stay";
    EXPECT_EQ(lists.OpenQueuedFiles(99), 4) << "no more than are queued";
    CRecordingLists empty(&opener);
    // An empty queue opens nothing and leaves the source mode at 0.
    EXPECT_EQ(empty.OpenQueuedFiles(2), 0);
    EXPECT_EQ(empty.SourceMode(), 0);
}

TEST(RecordingLists, ContinuousPlayMovesToTheAdjacentItemOfTheListShown)
{
    const struct {
        bool toggle;
        int selected;
        int direction;
        int result;
        int selectedAfter;
        std::vector<std::string> calls;
    } cases[] = {
        {false, 1, 1, 0, 1, {}},                                 // toggle off: nothing changes
        {true, 1, 1, 1, 2, {"open /d/3.mdt"}},
        {true, 2, 1, 0, 2, {}},                                  // the last item has no next
        {true, 1, 0, 1, 0, {"open /d/1.mdt", "end"}},            // the previous one plays from its end
        {true, 0, 0, 0, 0, {}},
    };
    // Each case starts from a three-item file list with c.selected chosen; direction 1 means next,
    // 0 means previous. For example, selected 1 and direction 1 opens /d/3.mdt, moves the
    // selection to 2 and returns 1.
    for (const auto& c : cases) {
        FakeOpener opener;
        CRecordingLists lists(&opener);
        lists.SetFileArray(kQueued.mid(0, 3));
        lists.OpenQueuedFiles(3);
        ASSERT_TRUE(lists.Select(c.selected));
        // Calls made while setting up are cleared, so only the calls from PlayAdjacentFile are
        // compared.
        opener.calls.clear();
        lists.SetContinuousPlay(c.toggle);
        EXPECT_EQ(lists.PlayAdjacentFile(c.direction), c.result) << c.selected << " " << c.direction;
        EXPECT_EQ(lists.Selected(), c.selectedAfter);
        EXPECT_EQ(opener.calls, c.calls);
    }
    // A previous recording that cannot be opened is not sought at its end.
    FakeOpener opener;
    opener.failing = {"/d/1.mdt"};
    CRecordingLists lists(&opener);
    lists.SetFileArray(kQueued.mid(0, 2));
    lists.OpenQueuedFiles(2);
    lists.Select(1);
    lists.SetContinuousPlay(true);
    opener.calls.clear();
    // The move is still reported as 1 although the open fails, but no "end" call follows it.
    EXPECT_EQ(lists.PlayAdjacentFile(0), 1);
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"open /d/1.mdt"}));
}

TEST(RecordingLists, NextRecordingFollowsTheListShown)
{
    FakeOpener opener;
    CRecordingLists lists(&opener);
    lists.SetCardLists({"/card/n1.mdt", "/card/n2.mdt"}, {"/card/e1.mdt", "/card/e2.mdt"});
    // With the normal list shown, the next recording is looked up only in that list, so an event
    // path finds nothing.
    lists.SetSourceMode(2);
    EXPECT_EQ(FindNextRecordingFile(&lists, QStringLiteral("/card/n1.mdt")), QStringLiteral("/card/n2.mdt"));
    EXPECT_EQ(FindNextRecordingFile(&lists, QStringLiteral("/card/e1.mdt")), QString());
    ASSERT_TRUE(lists.ShowList(IRecordingLists::LIST_EVENT));
    EXPECT_EQ(FindNextRecordingFile(&lists, QStringLiteral("/card/e1.mdt")), QStringLiteral("/card/e2.mdt"));
    // Ids outside the known lists are rejected.
    EXPECT_FALSE(lists.ShowList(7));
    lists.ResetLists();
    // Once the lists are reset, no next recording is found.
    EXPECT_EQ(FindNextRecordingFile(&lists, QStringLiteral("/card/e1.mdt")), QString());
}

} // namespace
