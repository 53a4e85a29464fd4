// The month calendar: days clicked, months chosen in the drop-downs, and the legend with its
// event box that rules the six event kinds.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVCalendar.h"

#include "platform/UserMessages.h"

#include <QCursor>
#include <QTest>

using namespace controltest;
using platform::MAKELPARAM;
using platform::WM_USER_CALENDAR_DAY;
using platform::WM_USER_CALENDAR_FILTER;
using platform::WM_USER_CALENDAR_MONTH;

namespace {

// Scans every row and cell for the day and returns the centre of its rectangle. A day not shown
// gives (-1, -1), a point outside every cell.
QPoint CellOf(const CQVCalendar& calendar, int day)
{
    for (const auto& row : calendar.Cells())
        for (const QV_CalendarCell& cell : row)
            if (cell.day == day)
                return cell.rect.center();
    return {-1, -1};
}

// A press and a release at the same point make one click.
void Click(QWidget* w, QPoint at)
{
    Press(w, at);
    Release(w, at);
}

} // namespace

class CalendarTest : public QObject {
    Q_OBJECT
private slots:
    void StartsCheckedAndTellsTheFilter()
    {
        MessageParent parent;
        CQVCalendar calendar(&parent);
        // The filter message is posted, not sent, so it reaches the parent's log only after posted
        // messages are delivered. Its 255 turns every kind on.
        DeliverPosted();
        QCOMPARE(parent.log, (std::vector<Message>{{WM_USER_CALENDAR_FILTER, 255, 0}}));
        for (int i = 0; i < kCalendarLegendCount; ++i) {
            QVERIFY(calendar.LegendBox(i).isChecked());
            // Each legend box sits at the point the legend table gives for its entry, at 13 by 13
            // pixels.
            QCOMPARE(calendar.LegendBox(i).geometry(), QRect(CalendarLegend()[size_t(i)].box, QSize(13, 13)));
        }
        const QDate today = QDate::currentDate();
        // Today's year goes through the same clamp the calendar uses, so this holds for any
        // current date.
        QCOMPARE(calendar.Year(), ClampCalendarMonth(today.year(), today.month()).year);
        // The month button shows the month with two digits, so March shows as "03".
        QCOMPARE(calendar.MonthButton().text(), QStringLiteral("%1").arg(calendar.Month(), 2, 10, QLatin1Char('0')));
    }

    void OnlyMarkedDaysAnswerClicks()
    {
        MessageParent parent;
        CQVCalendar calendar(&parent);
        calendar.SetMonth(2011, 1);
        // Marks are indexed by day minus one: marks[4] is day 5 and marks[30] is day 31.
        std::vector<uint8_t> marks(31, 0);
        marks[4] = 255;
        marks[30] = 255;
        calendar.SetDayMarks(marks);
        DeliverPosted();
        parent.log.clear();

        Hover(&calendar, CellOf(calendar, 6));
        // The widget has its own cursor only while over a marked day. An unmarked day or a point
        // outside the cells leaves the attribute unset.
        QVERIFY(!calendar.testAttribute(Qt::WA_SetCursor));
        Hover(&calendar, CellOf(calendar, 5));
        QVERIFY(calendar.testAttribute(Qt::WA_SetCursor));  // the hand over a marked day
        Hover(&calendar, {5, 5});
        QVERIFY(!calendar.testAttribute(Qt::WA_SetCursor));

        // A click on the unmarked day and a click on the already selected day send nothing, so the
        // log holds only days 5 and 31. Each entry carries the year and month in its second value.
        Click(&calendar, CellOf(calendar, 6));  // unmarked
        Click(&calendar, CellOf(calendar, 5));
        Click(&calendar, CellOf(calendar, 5));  // the selected day again
        Click(&calendar, CellOf(calendar, 31)); // row 5, column 1
        DeliverPosted();
        const auto jan2011 = MAKELPARAM(2011, 1);
        QCOMPARE(parent.log, (std::vector<Message>{{WM_USER_CALENDAR_DAY, 5, jan2011}, {WM_USER_CALENDAR_DAY, 31, jan2011}}));
        QCOMPARE(calendar.SelectedDay(), 31);

        // Days the filter leaves out are not clickable.
        calendar.SetMarkFilter(0);
        parent.log.clear();
        Click(&calendar, CellOf(calendar, 5));
        DeliverPosted();
        QVERIFY(parent.log.empty());
    }

    void EventBoxRulesTheEventKinds()
    {
        MessageParent parent;
        CQVCalendar calendar(&parent);
        parent.show();
        DeliverPosted();
        parent.log.clear();
        // Clicks at (6, 6), the middle of a 13 by 13 legend box, then delivers the filter message
        // it posts.
        const auto click = [&](int entry) {
            QTest::mouseClick(&calendar.LegendBox(entry), Qt::LeftButton, {}, QPoint(6, 6));
            DeliverPosted();
        };
        // The event entry unchecks and disables every entry from 2 on, and leaves entry 0 enabled.
        click(kCalendarEventEntry);
        for (int i = 2; i < kCalendarLegendCount; ++i) {
            QVERIFY(!calendar.LegendBox(i).isChecked());
            QVERIFY(!calendar.LegendBox(i).isEnabled());
        }
        QVERIFY(calendar.LegendBox(0).isEnabled());
        click(kCalendarEventEntry);
        for (int i = 2; i < kCalendarLegendCount; ++i)
            QVERIFY(calendar.LegendBox(i).isChecked() && calendar.LegendBox(i).isEnabled());
        click(2);  // motion off
        click(0);  // normal off
        // The filter goes to 0x01 after the first event click and back to 0xFF after the second.
        // Entry 2 clears bit 0x02 (0xFD), then entry 0 clears bit 0x01 (0xFC).
        QCOMPARE(parent.log, (std::vector<Message>{{WM_USER_CALENDAR_FILTER, 0x01, 0},
                                                   {WM_USER_CALENDAR_FILTER, 0xFF, 0},
                                                   {WM_USER_CALENDAR_FILTER, 0xFD, 0},
                                                   {WM_USER_CALENDAR_FILTER, 0xFC, 0}}));
    }

    void DropDownsChangeTheMonth()
    {
        MessageParent parent;
        parent.resize(300, 420);
        CQVCalendar calendar(&parent);
        parent.show();
        calendar.SetMonth(2011, 3);
        // Every day is marked, so any day can be clicked.
        calendar.SetDayMarks(std::vector<uint8_t>(31, 255));
        Click(&calendar, CellOf(calendar, 9));
        QCOMPARE(calendar.SelectedDay(), 9);
        DeliverPosted();
        parent.log.clear();

        // Choose 2012 in the year list: the month stays, the selected day goes.
        CQVDropButton& years = calendar.YearButton();
        Press(&years, {10, 10});
        QListWidget& list = years.List();
        // Row 12 of the year list is 2012. The list starts at 2000, as row 49 being 2049 in the
        // last test shows.
        const QPoint at = list.visualItemRect(list.item(12)).center();
        QCursor::setPos(list.viewport()->mapToGlobal(at));
        Press(list.viewport(), at);
        // Two rounds are needed, one for each posted hop.
        DeliverPosted();  // the button tells the calendar, which tells its parent
        DeliverPosted();
        QCOMPARE(parent.log, (std::vector<Message>{{WM_USER_CALENDAR_MONTH, 0, MAKELPARAM(2012, 3)}}));
        QCOMPARE(calendar.Year(), 2012);
        QCOMPARE(calendar.Month(), 3);
        // A new month keeps the month number but clears the selected day.
        QCOMPARE(calendar.SelectedDay(), 0);
        QCOMPARE(CellOf(calendar, 1), calendar.Cells()[0][4].rect.center());  // 1 March 2012, a Thursday
        // Every day was marked in the old month, so a zero here shows that the marks were cleared
        // with it.
        QVERIFY(calendar.Cells()[2][3].marks == 0);  // marks go with the month

        // A message from a drop-down the calendar does not own changes nothing.
        parent.log.clear();
        // An unknown drop-down id still returns 1 from the send, but nothing reaches the parent.
        QCOMPARE(platform::SendMessage(calendar.Handle(), platform::WM_USER_DROPLIST_SELECT, 1234, 0), 1);
        DeliverPosted();
        QVERIFY(parent.log.empty());
    }

    void YearsOutsideTheListShowTheNearest()
    {
        MessageParent parent;
        CQVCalendar calendar(&parent);
        calendar.SetMonth(2075, 3);
        // 2075 lies past the list and shows as its last year, 2049, in row 49. A year of 1980
        // shows as 2000, and month 14 as 12.
        QCOMPARE(calendar.Year(), 2049);
        QCOMPARE(calendar.YearButton().text(), QStringLiteral("2049"));
        QCOMPARE(calendar.YearButton().List().currentRow(), 49);
        calendar.SetMonth(1980, 14);
        QCOMPARE(calendar.Year(), 2000);
        QCOMPARE(calendar.Month(), 12);
        QCOMPARE(calendar.MonthButton().text(), QStringLiteral("12"));
    }
};

RL_REGISTER_QTEST(CalendarTest)
#include "CalendarTest.moc"
