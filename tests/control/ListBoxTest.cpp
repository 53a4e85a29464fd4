// The owner-drawn list box: item records, heights, the column layout as drawn, and the
// double-click that a disabled item swallows.
#include "ControlTestSupport.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/control/ListBoxLayout.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>

using namespace controltest;

namespace {

// Columns of the item's band that hold dark (text) pixels.
std::vector<int> InkColumns(const QImage& image, const QRect& band)
{
    std::vector<int> columns;
    for (int x = band.left(); x <= band.right(); ++x)
        for (int y = band.top(); y <= band.bottom(); ++y)
            if (qGray(image.pixel(x, y)) < 110) {
                columns.push_back(x);
                break;
            }
    return columns;
}

} // namespace

class ListBoxTest : public QObject {
    Q_OBJECT
private slots:
    void RecordsCarryTheOwnersNumbers()
    {
        CQVListBox list;
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(list.AddItem(QStringLiteral("item %1").arg(i)), i);
            QCOMPARE(list.SetItemValue(i, 100 + i), 0);
        }
        QCOMPARE(list.GetItemValue(2), 102);
        QCOMPARE(list.ItemRecord(2)->image, -1);
        QCOMPARE(list.GetItemValue(9), -1);
        QCOMPARE(list.SetItemValue(9, 1), -1);
        list.FreeItemData();
        QCOMPARE(list.GetItemValue(2), -1);
        QVERIFY(list.ItemRecord(0) == nullptr);
        QCOMPARE(list.SetItemValue(1, 7), 0);  // a fresh record for an item that lost its own
        QCOMPARE(list.GetItemValue(1), 7);
        list.clear();  // records go with their items
        QCOMPARE(list.count(), 0);
    }

    // A fill longer than a slice shows a screen's worth at once and takes the rest between the
    // window's events, in order, with their values, the current row kept; a row of the rest that
    // is wanted comes at once, and a list emptied meanwhile takes none of the rest.
    void ALongFillComesInSlices()
    {
        const int n = CQVListBox::kSliceItems * 2 + 7;
        QStringList texts;
        QList<int> values;
        for (int i = 0; i < n; ++i) {
            texts << QStringLiteral(" %1,  line").arg(i);
            values << 1000 + i;
        }
        CQVListBox list;
        list.resize(200, 300);
        list.show();
        list.AddItems(texts, values);
        QCOMPARE(list.count(), CQVListBox::kFirstSliceItems);
        QVERIFY(list.Adding());
        list.setCurrentRow(3);
        QTRY_VERIFY(!list.Adding());
        QCOMPARE(list.count(), n);
        QCOMPARE(list.currentRow(), 3);
        for (int i : {0, CQVListBox::kFirstSliceItems, CQVListBox::kSliceItems, n - 1}) {
            QCOMPARE(list.item(i)->text(), texts[i]);
            QCOMPARE(list.GetItemValue(i), 1000 + i);
        }
        list.scrollToBottom();
        QCOMPARE(list.indexAt(QPoint(5, list.viewport()->height() - 3)).row(), n - 1);

        list.FreeItemData();
        list.clear();
        list.AddItems(texts, values);
        list.FinishAdding();
        QCOMPARE(list.count(), n);
        QCOMPARE(list.GetItemValue(n - 1), 1000 + n - 1);

        list.FreeItemData();
        list.clear();
        list.AddItems(texts, values);
        list.FreeItemData();
        list.clear();
        QVERIFY(!list.Adding());
        QCoreApplication::processEvents();
        QCOMPARE(list.count(), 0);
    }

    void FirstCharacterDecidesTheHeight()
    {
        CQVListBox list;
        list.AddItem(QStringLiteral("A"));
        list.AddItem(QStringLiteral("A much longer text, with more words in it"));
        list.AddItem(QString());
        const QFontMetrics fm(QApplication::font(&list));
        QCOMPARE(list.item(0)->sizeHint().height(), ListItemHeight(QStringLiteral("A"), fm));
        QCOMPARE(list.item(1)->sizeHint().height(), list.item(0)->sizeHint().height());
        QCOMPARE(list.item(2)->sizeHint().height(), list.item(0)->sizeHint().height());
    }

    void ColumnsAsDrawn()
    {
        CQVListBox list;
        list.resize(300, 200);
        list.SetColors(QColor(104, 209, 254));
        list.AddItem(QStringLiteral("12:30:05,GSENSOR"));
        list.AddItem(QStringLiteral("0001_20240101.mdt"));
        list.AddItem(QStringLiteral("No events"));
        list.AddItem(QStringLiteral(",NAME"));
        list.show();
        const QImage image = Render(&list);
        SaveArtifact(image, QStringLiteral("listbox-columns.png"));
        const auto band = [&](int row) { return list.visualItemRect(list.item(row)).adjusted(4, 2, -4, -2); };

        const std::vector<int> times = InkColumns(image, band(0));
        QVERIFY(!times.empty());
        QVERIFY2(times.front() > 20, "the time is right-aligned in its column");
        QVERIFY(std::find(times.begin(), times.end(), 79) != times.end() || std::find(times.begin(), times.end(), 78) != times.end());
        QVERIFY(std::any_of(times.begin(), times.end(), [](int x) { return x >= 80 && x < 90; }));  // the name after it

        const std::vector<int> file = InkColumns(image, band(1));
        QVERIFY(file.front() >= 30 && file.front() < 36);
        const std::vector<int> plain = InkColumns(image, band(2));
        QVERIFY(plain.front() >= 60 && plain.front() < 66);
        const std::vector<int> name = InkColumns(image, band(3));
        QVERIFY(name.front() >= 80 && name.front() < 86);  // an empty first column
    }

    void DisabledItemSwallowsTheDoubleClick()
    {
        CQVListBox list;
        list.resize(300, 200);
        for (int i = 0; i < 3; ++i)
            list.AddItem(QStringLiteral("item %1").arg(i));
        list.ItemRecord(1)->state |= QV_ListItem::kDisabled;
        list.show();
        QSignalSpy spy(&list, &CQVListBox::DoubleClicked);
        const auto dclick = [&](QPoint at) { QTest::mouseDClick(list.viewport(), Qt::LeftButton, {}, at); };
        dclick(list.visualItemRect(list.item(1)).center());
        QCOMPARE(spy.count(), 0);
        dclick(list.visualItemRect(list.item(0)).center());
        QCOMPARE(spy.count(), 1);
        dclick(QPoint(20, list.visualItemRect(list.item(2)).bottom() + 20));  // below the last item
        QCOMPARE(spy.count(), 2);
        list.FreeItemData();  // an item without a record passes it on
        dclick(list.visualItemRect(list.item(1)).center());
        QCOMPARE(spy.count(), 3);
    }

    // Picking a row opens its recording: a list whose selection was cleared (as the event
    // search does) and then gets the focus, by the window coming up or by the keyboard, picks
    // nothing of its own; the row pressed is the one picked.
    void FocusPicksNoRowOfItsOwn()
    {
        CQVListBox list;
        list.resize(300, 200);
        for (int i = 0; i < 4; ++i)
            list.AddItem(QStringLiteral("item %1").arg(i));
        list.setCurrentRow(2);
        list.setCurrentRow(-1);
        list.clearSelection();
        list.show();
        QSignalSpy rows(&list, &QListWidget::currentRowChanged);
        for (Qt::FocusReason why : {Qt::ActiveWindowFocusReason, Qt::TabFocusReason, Qt::OtherFocusReason}) {
            QFocusEvent in(QEvent::FocusIn, why);
            QApplication::sendEvent(&list, &in);
            QCOMPARE(list.currentRow(), -1);
        }
        QCOMPARE(rows.count(), 0);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.visualItemRect(list.item(3)).center());
        QCOMPARE(rows.count(), 1);
        QCOMPARE(rows.front().front().toInt(), 3);
    }
};

RL_REGISTER_QTEST(ListBoxTest)
#include "ListBoxTest.moc"
