// The settings page windows over their models: the visible controls and their rectangles per
// edition, the enable and layout rules driven through the widgets, the e-call fields kept to the
// range shown beside them, and a screenshot per page.
#include "common/card/config/CDevicePageModel.h"
#include "common/core/Language.h"
#include "configurator/pages/CDlgSetHWDev.h"
#include "configurator/pages/IPageHost.h"
#include "PageProbe.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>
#include <algorithm>

using namespace pageprobe;

namespace {

QWidget* At(QWidget& page, const QRect& rect)
{
    for (QWidget* w : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&page) && pageprobe::PlaceOf(w) == rect && !qobject_cast<QLabel*>(w))
            return w;
    return nullptr;
}

template <class T>
T* Control(QWidget& page, const QRect& rect)
{
    T* w = qobject_cast<T*>(At(page, rect));
    if (!w)
        qWarning() << "no control at" << RectText(rect);
    return w;
}

// The Device page's layout with power type 3, every edition; the sensor box and the custom
// box grow for edition 11, whose harsh blocks and high-impact box sit below.
QStringList DeviceLayout(int vendor)
{
    const bool v11 = vendor == 11;
    QStringList r = {
        "15,15,290x60", "30,40,180x21", "165,38,125x21", "15,80,290x60", "30,105,180x21", "165,102,125x21",
        "15,145,290x155", "30,170,125x21", "165,167,125x21", "30,195,260x90", "45,220,110x21", "170,217,105x21",
        "45,250,110x21", "170,247,105x21", "15,305,290x110",
        "30,330,120x21", "170,327,40x21", "213,330,80x21", "30,355,120x21", "170,352,40x21", "213,355,80x21",
        "30,380,120x21", "170,377,40x21", "213,380,80x21",
        v11 ? "315,15,290x570" : "315,15,290x400", "330,35,270x21", "330,55,260x180", "345,70,230x21",
        "345,100,125x21", "475,98,100x21", "345,140,125x21", "475,138,100x21", "345,170,125x21", "475,168,100x21",
        "345,200,125x21", "475,198,100x21", "330,243,270x21", v11 ? "330,263,260x240" : "330,263,260x90",
        "345,278,140x21", "465,278,35x21", "502,278,35x21", "539,278,35x21",
        "345,298,100x21", "465,296,35x21", "502,296,35x21", "539,296,35x21",
        "345,323,100x21", "465,321,35x21", "502,321,35x21", "539,321,35x21",
        v11 ? "330,509,270x21" : "330,359,270x21", v11 ? "330,534,270x21" : "330,384,270x21"};
    if (v11)
        r << "345,353,140x21" << "465,353,35x21" << "345,373,100x21" << "465,371,35x21" << "345,398,100x21"
          << "465,396,35x21" << "345,426,140x21" << "502,426,35x21" << "345,446,100x21" << "502,444,35x21"
          << "345,471,100x21" << "502,469,35x21" << "330,559,240x21";
    r.sort();
    return r;
}

// A click on a box's indicator (the middle of a wide box may lie past its caption).
void Click(QAbstractButton* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(6, box->height() / 2));
}

} // namespace

class SettingsPagesTest : public QObject {
    Q_OBJECT
private slots:
    void deviceLayout_data();
    void deviceLayout();
    void deviceSensorRules();
    void devicePowerType();
    void longStoredTitle();
    void eCallRange_data();
    void eCallRange();
};

void SettingsPagesTest::deviceLayout_data()
{
    QTest::addColumn<int>("vendor");
    QTest::newRow("0") << 0;
    QTest::newRow("11") << 11;
    QTest::newRow("22") << 22;
}

void SettingsPagesTest::deviceLayout()
{
    QFETCH(int, vendor);
    // In English for the pictures.
    SetActiveLanguageFile(QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("roadlenslang_en.ini")));
    const auto plain = qScopeGuard([] { SetActiveLanguageFile(QString()); });
    QTemporaryDir dir;
    CDevicePageModel model(vendor);
    model.LoadConfig(dir.filePath(QStringLiteral("config/setting.ini")));
    CDlgSetHWDev page(model);
    page.Refresh();
    QCOMPARE(VisibleRects(page), DeviceLayout(vendor));
    // Defaults as loaded: title, preset with simple mode, level 5.
    QCOMPARE(Control<QLineEdit>(page, {165, 38, 125, 21})->text(), QStringLiteral("CAM1"));
    QCOMPARE(Control<QComboBox>(page, {475, 98, 100, 21})->currentData().toInt(), 5);
    SaveArtifact(page, QStringLiteral("device-page-vendor%1").arg(vendor));
}

void SettingsPagesTest::deviceSensorRules()
{
    QTemporaryDir dir;
    CDevicePageModel model(11);
    model.LoadConfig(dir.filePath(QStringLiteral("config/setting.ini")));
    CDlgSetHWDev page(model);
    page.Refresh();
    page.show();
    auto* simple = Control<QAbstractButton>(page, {345, 70, 230, 21});
    auto* sensitivity = Control<QComboBox>(page, {475, 98, 100, 21});
    auto* axisX = Control<QComboBox>(page, {475, 138, 100, 21});
    auto* thresholdX = Control<QLineEdit>(page, {465, 296, 35, 21});
    auto* thresholdZ = Control<QLineEdit>(page, {539, 296, 35, 21});
    auto* harsh = Control<QLineEdit>(page, {465, 371, 35, 21});
    auto* zAxis = Control<QAbstractButton>(page, {330, 534, 270, 21});
    auto* highImpact = Control<QAbstractButton>(page, {330, 559, 240, 21});
    auto* eCallZ = Control<QLineEdit>(page, {170, 377, 40, 21});
    QVERIFY(simple && sensitivity && axisX && thresholdX && thresholdZ && harsh && zAxis && highImpact && eCallZ);

    // Preset with simple mode: sensitivity on, axes and custom fields off.
    QVERIFY(simple->isEnabled() && sensitivity->isEnabled());
    QVERIFY(!axisX->isEnabled() && !thresholdX->isEnabled() && !harsh->isEnabled());
    // The level reaches the three axis lists.
    sensitivity->setCurrentIndex(7);
    QCOMPARE(axisX->currentData().toInt(), 8);
    // Simple mode off: the axes open, sensitivity closes.
    Click(simple);
    QVERIFY(axisX->isEnabled() && !sensitivity->isEnabled());

    // Custom: the preset side closes, the custom fields open; Z axis puts 800 / 2 into Z.
    Click(Control<QAbstractButton>(page, {330, 243, 270, 21}));
    QVERIFY(!Control<QAbstractButton>(page, {330, 35, 270, 21})->isChecked());
    QVERIFY(!simple->isEnabled() && !axisX->isEnabled() && thresholdX->isEnabled() && harsh->isEnabled());
    QVERIFY(!thresholdZ->isEnabled() && !eCallZ->isEnabled());
    Click(zAxis);
    QVERIFY(thresholdZ->isEnabled() && eCallZ->isEnabled());
    Click(Control<QAbstractButton>(page, {330, 243, 270, 21}));
    QCOMPARE(thresholdZ->text(), QStringLiteral("800"));
    // High-impact only closes the harsh blocks in custom mode.
    Click(highImpact);
    QVERIFY(!harsh->isEnabled());
    Click(highImpact);
    QVERIFY(harsh->isEnabled());

    // Preset with Z axis empties the Z fields.
    Click(Control<QAbstractButton>(page, {330, 35, 270, 21}));
    QVERIFY(thresholdZ->text().isEmpty() && !thresholdX->isEnabled());

    // A typed value reaches the model at once; Enter and Escape stop at the page.
    thresholdX->setFocus();
    model.OnCustomClicked();
    page.Refresh();
    thresholdX->selectAll();
    QTest::keyClicks(thresholdX, QStringLiteral("12a3"));
    QCOMPARE(model.threshold.x.text, QStringLiteral("123"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(thresholdX, &enter);
    QVERIFY(enter.isAccepted());
}

void SettingsPagesTest::devicePowerType()
{
    QTemporaryDir dir;
    CDevicePageModel model(0);
    model.LoadConfig(dir.filePath(QStringLiteral("config/setting.ini")));
    CDlgSetHWDev page(model);
    page.Refresh();
    auto* type = Control<QComboBox>(page, {165, 167, 125, 21});
    QVERIFY(type);
    type->setCurrentIndex(0); // STANDARD
    QCOMPARE(model.powerType.Data(), 0);
    const QStringList rects = VisibleRects(page);
    for (const char* r : {"15,145,290x60", "15,210,290x98", "30,230,120x21", "170,227,40x21", "213,280,80x21"})
        QVERIFY2(rects.contains(QLatin1String(r)), r);
    QVERIFY(!rects.contains(QStringLiteral("30,195,260x90")));   // power-off delay hidden
    QVERIFY(!rects.contains(QStringLiteral("170,217,105x21")));
    type->setCurrentIndex(1);
    QCOMPARE(VisibleRects(page), DeviceLayout(0));
    SaveArtifact(page, QStringLiteral("device-page-vendor0-standard-power"));
}

void SettingsPagesTest::longStoredTitle()
{
    // A stored title over the ten-character limit is shown whole; it can be shortened, not
    // lengthened.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setting.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[DEVICE]\r\nCH0_TITLE=ABCDEFGHIJKL\r\n");
    f.close();
    CDevicePageModel model(0);
    model.LoadConfig(path);
    CDlgSetHWDev page(model);
    page.Refresh();
    auto* title = Control<QLineEdit>(page, {165, 38, 125, 21});
    QVERIFY(title);
    QCOMPARE(title->text(), QStringLiteral("ABCDEFGHIJKL"));
    title->end(false);
    QTest::keyClicks(title, QStringLiteral("M"));
    QCOMPARE(title->text(), QStringLiteral("ABCDEFGHIJKL"));
    QTest::keyClick(title, Qt::Key_Backspace);
    QTest::keyClicks(title, QStringLiteral("XY"));
    QCOMPARE(model.cameraTitle.text, QStringLiteral("ABCDEFGHIJK"));
    title->selectAll();
    QTest::keyClicks(title, QStringLiteral("0123456789AB"));
    QCOMPARE(title->text(), QStringLiteral("0123456789")); // the limit holds again
}

void SettingsPagesTest::eCallRange_data()
{
    QTest::addColumn<int>("axis");      // 0 X, 1 Y, 2 Z
    QTest::addColumn<QString>("stored"); // in the file
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("closing");
    QTest::addColumn<QString>("kept");  // the field after it was left; the typed text when it passed
    QTest::newRow("X 9999") << 0 << "1500" << "9999" << false << "1500";
    QTest::newRow("X 4001") << 0 << "1500" << "4001" << false << "1500";
    QTest::newRow("X 4000") << 0 << "1500" << "4000" << false << "4000";
    QTest::newRow("Y 0") << 1 << "1500" << "0" << false << "0";
    // Emptied, the field would be written as an empty value: no number, refused like 9999.
    QTest::newRow("Y emptied") << 1 << "1500" << "" << false << "1500";
    QTest::newRow("Y 5000") << 1 << "0" << "5000" << false << "0";
    QTest::newRow("Z 4001") << 2 << "1500" << "4001" << false << "1500";
    QTest::newRow("Z 4000") << 2 << "1500" << "4000" << false << "4000";
    // A stored value outside the range is not given back.
    QTest::newRow("X 6000 over a stored 5000") << 0 << "5000" << "6000" << false << "";
    // Closing the program never stops on the check.
    QTest::newRow("X 9999 while closing") << 0 << "1500" << "9999" << true << "9999";
}

void SettingsPagesTest::eCallRange()
{
    QFETCH(int, axis);
    QFETCH(QString, stored);
    QFETCH(QString, typed);
    QFETCH(bool, closing);
    QFETCH(QString, kept);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("setting.ini"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const char* keys[3] = {"GSENSOR_T_ECALL_X", "GSENSOR_T_ECALL_Y", "GSENSOR_T_ECALL_Z"};
    f.write(QStringLiteral("[DEVICE]\r\nZ_AXIS_USE=1\r\n%1=%2\r\n").arg(QLatin1String(keys[axis]), stored).toLatin1());
    f.close();
    CDevicePageModel model(0);
    model.LoadConfig(path);
    ConfigField* fields[3] = {&model.eCall.x, &model.eCall.y, &model.eCall.z};
    Host host;
    host.closing = closing;
    auto* page = new CDlgSetHWDev(model, &host);
    ShownPage shown(page);
    QVERIFY(shown.Active());
    auto* field = Control<QLineEdit>(*page, {170, 327 + 25 * axis, 40, 21});
    auto* title = Control<QLineEdit>(*page, {165, 38, 125, 21});
    QVERIFY(field && title && field->isEnabled());
    QCOMPARE(field->text(), stored);
    // The unit beside the field names the range the check keeps to.
    bool unitShown = false;
    for (QLabel* l : page->findChildren<QLabel*>())
        unitShown = unitShown || (PlaceOf(l) == QRect(213, 330 + 25 * axis, 80, 21) && l->text() == "mg (0 ~ 4000)");
    QVERIFY(unitShown);

    field->setFocus();
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClicks(field, typed);
    QCOMPARE(fields[axis]->text, typed);
    QVERIFY(host.messages.isEmpty()); // nothing while typing
    title->setFocus();
    const bool refused = !closing && kept != typed;
    QCOMPARE(host.messages, refused ? QStringList{"Enter a number from 0 to 4000."} : QStringList{});
    QCOMPARE(field->text(), kept);
    QCOMPARE(fields[axis]->text, kept);
    QCOMPARE(field->hasFocus(), refused); // a refused field keeps the focus
}

QTEST_MAIN(SettingsPagesTest)
#include "SettingsPagesTest.moc"
