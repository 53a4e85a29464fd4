// The record-time bar and table: clicks reported by the bars, the table's hour refresh, the
// selection all rows share, and the duplicate chooser's OK and Cancel.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVRecTimeBar.h"
#include "roadlens/control/CQVRecTimeTable.h"

#include "platform/UserMessages.h"

#include <QTest>
#include <optional>

using namespace controltest;
using platform::WM_USER_TIMEBAR_HOUR;
using platform::WM_USER_TIMEBAR_MINUTE;
using platform::WM_USER_TIMEBAR_PLAY;

namespace {

QPoint CellCentre(const CQVRecTimeBar& bar, int cell)
{
    return bar.Cells()[size_t(cell)].rect.center();
}

void Click(QWidget* w, QPoint at)
{
    Press(w, at);
    Release(w, at);
}

// The main frame's calendar day and chosen-recording pair, the search manager and the
// duplicate chooser as a test plays them.
struct FakeFrame : IRecTimeTableHost {
    SYSTEMTIME day{2024, 5, 0, 17, 0, 0, 0, 0};
    std::optional<std::pair<qint32, qint32>> chosen;
    std::vector<SYSTEMTIME> asked;
    std::vector<int> shownCounts;
    bool answerOk = true;
    int answerRow = 0;

    SYSTEMTIME CalendarDate() const override { return day; }
    void SetChosenRecording(qint32 first, qint32 second) override { chosen = {first, second}; }

    void Attach(CQVRecTimeTable& table)
    {
        table.SetHost(this);
        table.SetFindRecordSegments([this](const SYSTEMTIME& time, RecordSegments& out) {
            asked.push_back(time);
            for (int i = 0; i < 3; ++i)
                out[size_t(i)] = {100 + i, 7 + i, 1000 * i, 1000 * i + 500};
            return 3;
        });
        table.SetChooser([this](int count, const RecordSegments&, int& row) {
            shownCounts.push_back(count);
            row = answerRow;
            return answerOk;
        });
    }
};

} // namespace

class RecTimeTest : public QObject {
    Q_OBJECT
private slots:
    void BarReportsClicksOnShownKinds()
    {
        MessageParent parent;
        CQVRecTimeBar hours(24, &parent), minutes(60, &parent), other(12, &parent);
        hours.setGeometry(0, 0, 125, 20);
        minutes.setGeometry(0, 30, 305, 20);
        other.setGeometry(0, 60, 125, 20);
        hours.SetKind(3, 0x01);
        hours.SetKind(4, 0x80);
        minutes.SetKind(59, 0x04);
        other.SetKind(0, 0x01);

        Hover(&hours, CellCentre(hours, 4));
        QVERIFY(!hours.testAttribute(Qt::WA_SetCursor));  // grey, but not clickable
        Hover(&hours, CellCentre(hours, 3));
        QVERIFY(hours.testAttribute(Qt::WA_SetCursor));
        Click(&hours, CellCentre(hours, 4));
        Click(&hours, CellCentre(hours, 3));
        Click(&minutes, CellCentre(minutes, 59));
        Click(&other, CellCentre(other, 0));  // neither hours nor minutes: nothing
        DeliverPosted();
        QCOMPARE(parent.log, (std::vector<Message>{{WM_USER_TIMEBAR_HOUR, 0x01, 3}, {WM_USER_TIMEBAR_MINUTE, 0x04, 59}}));
        QCOMPARE(hours.SelectedCell(), -1);  // the owner moves the selection, not the bar

        parent.log.clear();
        hours.kindMask = 0;
        Click(&hours, CellCentre(hours, 3));
        DeliverPosted();
        QVERIFY(parent.log.empty());
    }

    void DoubleClickAsksToPlayOnlyFromMinuteBars()
    {
        MessageParent frame;
        CQVRecTimeBar hours(24), minutes(60);
        hours.resize(125, 20);
        minutes.resize(305, 20);
        const auto dclick = [](QWidget* w) { QTest::mouseDClick(w, Qt::LeftButton, {}, QPoint(10, 10)); };
        dclick(&minutes);  // no play window: nobody asked
        hours.SetPlayWindow(frame.Handle());
        minutes.SetPlayWindow(frame.Handle());
        dclick(&hours);
        QVERIFY(frame.log.empty());
        dclick(&minutes);
        QCOMPARE(frame.log, (std::vector<Message>{{WM_USER_TIMEBAR_PLAY, 0, 0}}));  // sent, not posted
    }

    void BarPaintsKindsSelectionAndGap()
    {
        CQVRecTimeBar bar(24);
        bar.resize(245, 20);  // 240 for the cells: 10 each
        bar.SetKind(1, 0x80);
        bar.SetKind(2, 0x01);
        bar.SetKind(3, 0x02);
        bar.SetSelectedCell(5);
        bar.SetKind(5, 0x01);
        const QImage image = Render(&bar);
        QCOMPARE(image.pixelColor(15, 10), QColor(89, 89, 89));
        QCOMPARE(image.pixelColor(25, 10), QColor(194, 107, 21));
        QCOMPARE(image.pixelColor(35, 10), QColor(83, 141, 213));
        QCOMPARE(image.pixelColor(55, 10), QColor(31, 73, 125));   // the highlight
        QCOMPARE(image.pixelColor(51, 10), QColor(194, 107, 21));  // inside the cell, outside the highlight
        QCOMPARE(image.pixelColor(45, 10), QColor(134, 134, 134));
        QCOMPARE(image.pixelColor(45, 0), QColor(46, 46, 46));     // the border
        QCOMPARE(bar.mask(), QRegion(0, 0, 240, 20));              // the right gap never shows
        bar.kindMask = 0x01;
        const QImage masked = Render(&bar);
        QCOMPARE(masked.pixelColor(15, 10), QColor(134, 134, 134));
        QCOMPARE(masked.pixelColor(35, 10), QColor(134, 134, 134));
    }

    void HourRefreshAndSharedSelection()
    {
        MessageParent parent;
        CQVRecTimeTable table(&parent);
        table.resize(table.sizeHint());
        FakeFrame frame;
        frame.Attach(table);
        table.SetMinuteKind(2, 3, 10, 0x01);
        table.SetMinuteKind(2, 3, 11, 0x04);
        table.SetMinuteKind(9, 3, 10, 0x01);  // no such row: ignored
        table.RefreshHourBars();
        QCOMPARE(table.ShownHour(), -1);
        for (int row = 0; row < CQVRecTimeTable::kRows; ++row) {
            QCOMPARE(table.HourBar(row).Kind(3), uint8_t(row == 2 ? 0x05 : 0));
            for (int m = 0; m < 60; ++m)
                QCOMPARE(table.MinuteBar(row).Kind(m), uint8_t(0));  // empty until an hour is chosen
        }

        // Only row 2's hour cell is clickable; choosing it selects hour 3 in every row.
        Click(&table.HourBar(0), CellCentre(table.HourBar(0), 3));
        DeliverPosted();
        QCOMPARE(table.ShownHour(), -1);
        Click(&table.HourBar(2), CellCentre(table.HourBar(2), 3));
        DeliverPosted();
        QCOMPARE(table.ShownHour(), 3);
        for (int row = 0; row < CQVRecTimeTable::kRows; ++row) {
            QCOMPARE(table.HourBar(row).SelectedCell(), 3);
            QCOMPARE(table.MinuteBar(row).Kind(10), uint8_t(row == 2 ? 0x01 : 0));
        }

        // A minute: selected in every row, the hours stay; a single recording clears the pair.
        Click(&table.MinuteBar(2), CellCentre(table.MinuteBar(2), 11));
        DeliverPosted();
        for (int row = 0; row < CQVRecTimeTable::kRows; ++row) {
            QCOMPARE(table.MinuteBar(row).SelectedCell(), 11);
            QCOMPARE(table.HourBar(row).SelectedCell(), 3);
        }
        QCOMPARE(frame.chosen, (std::pair<qint32, qint32>{0, 0}));
        QVERIFY(frame.shownCounts.empty());

        // Choosing an hour again clears the minute everywhere.
        platform::PostMessage(table.Handle(), WM_USER_TIMEBAR_HOUR, 0, 3);
        DeliverPosted();
        for (int row = 0; row < CQVRecTimeTable::kRows; ++row)
            QCOMPARE(table.MinuteBar(row).SelectedCell(), -1);

        // ClearAll empties everything but keeps the hour shown.
        table.ClearAll();
        QCOMPARE(table.ShownHour(), 3);
        QCOMPARE(table.MinuteKind(2, 3, 10), uint8_t(0));
        QCOMPARE(table.HourBar(2).Kind(3), uint8_t(0));
        QCOMPARE(table.HourBar(2).SelectedCell(), -1);

        table.SetKindFilter(0x01);
        QCOMPARE(table.MinuteBar(7).kindMask, uint8_t(0x01));
        QCOMPARE(table.HourBar(0).kindMask, uint8_t(0x01));
    }

    void SharedMinuteAsksTheChooser()
    {
        MessageParent parent;
        CQVRecTimeTable table(&parent);
        table.resize(table.sizeHint());
        FakeFrame frame;
        frame.Attach(table);
        table.SetMinuteKind(0, 5, 20, 0xFF);
        table.SetMinuteKind(1, 5, 21, 0xFF);  // shared in another row only
        table.SetMinuteKind(0, 5, 21, 0x01);
        table.RefreshHourBars();
        platform::PostMessage(table.Handle(), WM_USER_TIMEBAR_HOUR, 0xFF, 5);
        DeliverPosted();

        const struct {
            const char* what;
            int minute;
            bool ok;
            int row;
            std::pair<qint32, qint32> chosen;
            size_t shown;
        } cases[] = {
            {"OK stores the chosen row's first two words", 20, true, 1, {101, 8}, 1},
            {"Cancel clears the pair", 20, false, 1, {0, 0}, 2},
            {"a row the chooser did not offer", 20, true, 3, {0, 0}, 3},
            {"shared only in row 1: no chooser", 21, true, 0, {0, 0}, 3},
        };
        for (const auto& c : cases) {
            frame.answerOk = c.ok;
            frame.answerRow = c.row;
            frame.chosen.reset();
            platform::PostMessage(table.Handle(), WM_USER_TIMEBAR_MINUTE, 0, c.minute);
            DeliverPosted();
            QVERIFY2(frame.chosen == c.chosen, c.what);
            QVERIFY2(frame.shownCounts.size() == c.shown, c.what);
        }
        QCOMPARE(frame.shownCounts.front(), 3);
        // The segments were asked for at the calendar's day, the chosen hour and minute.
        QCOMPARE(frame.asked.front(), (SYSTEMTIME{2024, 5, 0, 17, 5, 20, 0, 999}));

        // Without a chooser a shared minute counts as cancelled.
        table.SetChooser(nullptr);
        frame.chosen = std::pair<qint32, qint32>{5, 5};
        platform::PostMessage(table.Handle(), WM_USER_TIMEBAR_MINUTE, 0, 20);
        DeliverPosted();
        QCOMPARE(frame.chosen, (std::pair<qint32, qint32>{0, 0}));
    }
};

RL_REGISTER_QTEST(RecTimeTest)
#include "RecTimeTest.moc"
