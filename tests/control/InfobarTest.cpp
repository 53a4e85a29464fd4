// The information bar: repainted on WM_USER_INFO_UPDATE; lamps and alarm boxes lit by the low
// four bits; the speed ending at x = 410; identification cut to 12 characters; wide titles.
#include "ControlTestSupport.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/control/CQVInfobar.h"

#include <QTest>

using namespace controltest;

namespace {

const QColor kBar(100, 100, 110);

class CountingInfobar : public CQVInfobar {
public:
    using CQVInfobar::CQVInfobar;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        ++paints;
        CQVInfobar::paintEvent(event);
    }
};

void SetBits(CQVInfobar& bar, int signalBits, int alarmWord)
{
    bar.frame[94] = uint8_t(signalBits);
    bar.frame[97] = uint8_t(alarmWord);
    bar.frame[98] = uint8_t(alarmWord >> 8);
}

void SetPulseSpeed(CQVInfobar& bar, int speed)
{
    bar.frame[95] = uint8_t(speed);
    bar.frame[96] = uint8_t(speed >> 8);
}

// Fixed settings for the bar to read, restored afterwards.
class ScopedSettings {
public:
    ScopedSettings()
    {
        settings.alarmInTitles = {QStringLiteral("A1"), QStringLiteral("A2"), QStringLiteral("A3"), QStringLiteral("A4")};
        CInfoSetting::SetCurrent(&settings);
    }
    ~ScopedSettings() { CInfoSetting::SetCurrent(nullptr); }
    CInfoSetting settings;
};

} // namespace

class InfobarTest : public QObject {
    Q_OBJECT
private slots:
    void RepaintsOnInfoUpdate()
    {
        ScopedSettings s;
        CountingInfobar bar;
        bar.resize(500, 47);
        bar.show();
        QVERIFY(QTest::qWaitForWindowExposed(&bar));
        DeliverPosted();
        const int paints = bar.paints;
        SetPulseSpeed(bar, 88);
        QCOMPARE(platform::SendMessage(bar.Handle(), platform::WM_USER_INFO_UPDATE, 0, 0), platform::LRESULT(0));
        QTRY_VERIFY(bar.paints > paints);
    }

    void LampsAndBoxesFollowTheLowFourBits()
    {
        ScopedSettings s;
        CQVInfobar bar;
        bar.resize(500, 47);
        const QImage dark = Render(&bar);
        const QRect lamps[4] = {{80, 26, 18, 16}, {98, 26, 18, 16}, {116, 26, 18, 16}, {134, 26, 18, 16}};
        const QRect boxes[4] = {{168, 26, 65, 16}, {238, 26, 65, 16}, {308, 26, 65, 16}, {378, 26, 65, 16}};

        for (int i = 0; i < 4; ++i) {
            SetBits(bar, 1 << i, 1 << i);
            const QImage lit = Render(&bar);
            for (int j = 0; j < 4; ++j) {
                const bool same = lit.copy(lamps[j]) == dark.copy(lamps[j]);
                QVERIFY2(same == (i != j), qPrintable(QStringLiteral("lamp %1 with bit %2").arg(j).arg(i)));
                const bool sameBox = lit.copy(boxes[j]) == dark.copy(boxes[j]);
                QVERIFY2(sameBox == (i != j), qPrintable(QStringLiteral("box %1 with bit %2").arg(j).arg(i)));
            }
        }
        // Higher bits, and the high byte of the alarm word, light nothing.
        SetBits(bar, 0xF0, 0xFFF0);
        QCOMPARE(Render(&bar), dark);
    }

    void SpeedEndsAtItsAnchor()
    {
        ScopedSettings s;
        s.settings.useMile = 1;
        CQVInfobar bar;
        bar.resize(500, 47);
        const QRect speedArea(386, 4, 25, 20);  // right of "rpm", left of the anchor
        const QRect unitArea(412, 4, 80, 20);

        SetPulseSpeed(bar, 0);
        const QImage slow = Render(&bar);
        SetPulseSpeed(bar, 100);  // "62.1"
        const QImage fast = Render(&bar);
        QVERIFY(slow.copy(speedArea) != fast.copy(speedArea));
        const QRect ink = InkBox(fast, kBar, QRect(300, 4, 111, 20));
        QVERIFY2(ink.right() <= 410 && ink.right() >= 404, qPrintable(QString::number(ink.right())));
        // Nothing of the speed spills right of its anchor: the unit alone lies there.
        QCOMPARE(slow.copy(unitArea), fast.copy(unitArea));
        // Nor does it run into "rpm": a space of a few blank columns stays between them.
        int blank = 0, widest = 0;
        for (int x = 356; x < 410; ++x) {
            blank = InkBox(fast, kBar, QRect(x, 4, 1, 20)).isNull() ? blank + 1 : 0;
            widest = std::max(widest, blank);
        }
        QVERIFY2(widest >= 3, qPrintable(QString::number(widest)));

        s.settings.useMile = 0;
        QVERIFY(Render(&bar).copy(unitArea) != fast.copy(unitArea));
    }

    void IdentificationShowsTwelveCharacters()
    {
        ScopedSettings s;
        CQVInfobar bar;
        bar.resize(500, 47);
        bar.vehicleText = QStringLiteral("ABCDEFGHIJKL");
        bar.driverText = QStringLiteral("DRIVER");
        const QImage twelve = Render(&bar);
        bar.vehicleText = QStringLiteral("ABCDEFGHIJKLMNOPQRST");
        QCOMPARE(Render(&bar), twelve);
        QVERIFY(InkBox(twelve, QColor(35, 35, 45), QRect(6, 5, 300, 15)).isValid());
    }

    void WideTitleStartsLeftOfItsBox()
    {
        ScopedSettings s;
        CQVInfobar bar;
        bar.resize(500, 47);
        const QRect leftOfThirdBox(303, 27, 5, 14);  // the gap between the second and third box
        QVERIFY(InkBox(Render(&bar), kBar, leftOfThirdBox).isNull());
        s.settings.alarmInTitles[2] = QStringLiteral("A VERY LONG INPUT TITLE");
        QVERIFY(!InkBox(Render(&bar), kBar, leftOfThirdBox).isNull());
    }
};

RL_REGISTER_QTEST(InfobarTest)
#include "InfobarTest.moc"
