// Every control drawn from the built skin, in its states, on the panel colour: a picture for a
// person to judge (test artefact controls.png), and a check that the skin supplies every image
// the controls ask for.
#include "ControlTestSupport.h"
#include "roadlens/app/CBmpCtrl.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/CSkinFile.h"
#include "roadlens/control/CMacSliderCtrl.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVCheckButton.h"
#include "roadlens/control/CQVImageList.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/control/CQVSlideBar.h"
#include "roadlens/control/SkinControls.h"

#include "common/core/Language.h"
#include "platform/Folders.h"

#include <QPainter>
#include <QTest>

using namespace controltest;

namespace {

// Strip colour painted behind each row of pictures.
const QColor kPanel(100, 100, 110);
const QColor kSheet(28, 29, 35);

// Lays pictures out in rows, each under its label on a strip of the panel colour.
class Sheet {
public:
    // Fixed 760 x 900 canvas; anything drawn below 900 is clipped and never reaches the artefact.
    Sheet() : m_image(760, 900, QImage::Format_RGB32) { m_image.fill(kSheet); }

    void Row(const QString& label, int height)
    {
        // The first row starts at y = 8, and each later row starts 20 pixels below the previous
        // row's pictures.
        m_y += m_rowHeight ? m_rowHeight + 20 : 8;
        QPainter p(&m_image);
        QFont f;
        f.setPixelSize(12);
        p.setFont(f);
        p.setPen(QColor(200, 202, 210));
        p.drawText(QPoint(12, m_y + 12), label);
        // Pictures start 20 pixels below the label line, 22 pixels in from the left.
        m_y += 20;
        m_x = 22;
        m_rowHeight = height;
        // The strip reaches 8 pixels above and below the row, in full width less 12 on each side.
        p.fillRect(QRect(12, m_y - 8, m_image.width() - 24, height + 16), kPanel);
    }

    void Add(const QImage& picture, int gap = 8)
    {
        QPainter p(&m_image);
        // Each picture is centred vertically in the row height given to Row.
        p.drawImage(m_x, m_y + (m_rowHeight - picture.height()) / 2, picture);
        m_x += picture.width() + gap;
    }

    // Crops the canvas to just below the last row, so unused space is not saved.
    QImage Image() const { return m_image.copy(0, 0, m_image.width(), m_y + m_rowHeight + 20); }

private:
    QImage m_image;
    int m_x = 0, m_y = 0, m_rowHeight = 0;
};

} // namespace

class ControlGalleryTest : public QObject {
    Q_OBJECT
private slots:
    void RendersEveryControlFromTheSkin()
    {
        // The language file and the current settings must be in place before any control is
        // created, and both are cleared again at the end.
        SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
        CSkinFile skin;
        QVERIFY(skin.Open(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("Roadlens.dsc"))));
        QList<int> missing;
        // Records every image id a control asks for that the skin lacks. The list is checked only
        // after every control has been built.
        skin.SetMissingRecordHandler([&](int id) { missing.append(id); });
        CInfoSetting settings;
        settings.alarmInTitles = {QStringLiteral("ALARM1"), QStringLiteral("ALARM2"), QStringLiteral("ALARM3"),
                                  QStringLiteral("ALARM4")};
        // SetCurrent takes the address of a local, so it is reset to nullptr before the function
        // returns.
        CInfoSetting::SetCurrent(&settings);

        MessageParent panel;
        Sheet sheet;

        // Transport and speed buttons: normal, hover, pressed, disabled.
        sheet.Row(QStringLiteral("buttons: normal, hover, pressed, disabled"), 30);
        // Each tuple is a skin record id with the width and height of its button. Record 31 also
        // gets a sub-text.
        for (const auto& [id, w, h] : {std::tuple{26, 36, 30}, std::tuple{28, 46, 30}, std::tuple{31, 72, 22}}) {
            for (int state = 0; state < 4; ++state) {
                CQVButton button;
                QVERIFY(CreateButton(skin, id, button, 1000 + id, 0, 0, w, h, &panel));
                if (id == 31)
                    button.SetSubText(QStringLiteral("x 1"));
                if (state == 1)
                    Enter(&button);
                if (state == 2)
                    Press(&button, {3, 3});
                if (state == 3)
                    button.setEnabled(false);
                // The wider gap after the disabled state separates one button's four frames from
                // the next button.
                sheet.Add(Render(&button), state == 3 ? 18 : 4);
                // The press is released only after Render, so the picture shows the pressed frame.
                if (state == 2)
                    Release(&button, {3, 3});
            }
        }

        sheet.Row(QStringLiteral("check box: checked, unchecked, disabled; check buttons"), 30);
        for (int state = 0; state < 3; ++state) {
            CQVCheckBox box;
            QVERIFY(CreateCheckBox(skin, box, 21, 63, &panel));
            // CreateCheckBox fixes the size at 30 x 20 and the id at 1399, whatever the position.
            QCOMPARE(box.geometry(), QRect(21, 63, 30, 20));
            QCOMPARE(box.ControlId(), 1399);
            if (state == 1)
                Press(&box, {3, 3});
            if (state == 2)
                box.setEnabled(false);
            sheet.Add(Render(&box), 4);
        }
        // A null image has width 0, so this only advances the cursor by the gap.
        sheet.Add(QImage(), 14);
        for (const auto& [id, w, h] : {std::tuple{50, 15, 15}, std::tuple{58, 59, 30}}) {
            for (int state = 0; state < 4; ++state) {
                CQVCheckButton button;
                QVERIFY(CreateCheckButton(skin, id, button, 1396, 0, 0, w, h, &panel));
                // The state's bit 1 sets the check and bit 0 adds hover, so CurrentFrame must
                // equal the state: unchecked, unchecked with hover, checked, checked with hover.
                button.SetCheck(state >= 2);
                if (state & 1)
                    Enter(&button);
                QCOMPARE(button.CurrentFrame(), state);
                sheet.Add(Render(&button), 4);
            }
            sheet.Add(QImage(), 14);
        }

        CBmpCtrl menuImage;
        QVERIFY(skin.LoadBitmap(32, menuImage));
        sheet.Row(QStringLiteral("speed menu, the cursor on x 8; slide bar at 50 and 80"), menuImage.height);
        CQVImageList menu;
        menu.SetImage(&menuImage, 8);
        menu.resize(menu.sizeHint());
        Hover(&menu, {30, 50});
        sheet.Add(Render(&menu), 30);
        for (int pos : {50, 80}) {
            CQVSlideBar bar(&panel);
            bar.setGeometry(50, 64, 60, 20);
            bar.backgroundColour = kPanel;
            bar.LoadBackBitmap();
            bar.LoadThumbBitmap();
            bar.minimum = 0;
            bar.maximum = 100;
            bar.trackY = 3;
            bar.trackWidth = 60;
            bar.trackHeight = 13;
            bar.leftMargin = bar.rightMargin = 3;
            bar.SetPos(pos);
            sheet.Add(Render(&bar), 12);
        }

        sheet.Row(QStringLiteral("information bar: km/h from pulse speed; mph from GPS speed; GPS without a fix"),
                  47 * 3 + 12);
        // Three 47-pixel bars on a 53-pixel pitch: 2 * 53 + 47 = 153 = 47 * 3 + 12.
        QImage bars(560, 47 * 3 + 12, QImage::Format_RGB32);
        bars.fill(kPanel);
        const struct {
            int useMile, speedDisplay, gpsState, signalBits, alarmBits;
        } looks[] = {{0, 0, 1, 0x05, 0x02}, {1, 1, 1, 0x0C, 0x09}, {0, 1, 0, 0x00, 0x00}};
        for (int i = 0; i < 3; ++i) {
            // The bar reads units and speed source from the current settings, so they change
            // before each bar is built.
            settings.useMile = looks[i].useMile;
            settings.speedDisplay = looks[i].speedDisplay;
            CQVInfobar bar;
            bar.resize(560, 47);
            bar.vehicleText = QStringLiteral("12GA3456");
            bar.driverText = QStringLiteral("DRIVER01");
            // These are the frame-record offsets that InfobarValues reads: 105-106 hold a
            // little-endian engine speed, 45 the GPS state, 62 the GPS speed, 95 the pulse speed,
            // 94 the signal bits and 97 the alarm bits.
            bar.frame[105] = 2140 & 0xFF;
            bar.frame[106] = 2140 >> 8;
            bar.frame[45] = uint8_t(looks[i].gpsState);
            bar.frame[62] = 97;  // GPS km/h
            bar.frame[95] = 62;  // pulse speed
            bar.frame[94] = uint8_t(looks[i].signalBits);
            bar.frame[97] = uint8_t(looks[i].alarmBits);
            QPainter(&bars).drawImage(0, i * 53, Render(&bar));
        }
        sheet.Add(bars);

        sheet.Row(QStringLiteral("custom slider: idle, held"), 20);
        for (bool held : {false, true}) {
            CMacSliderCtrl slider(&panel);
            slider.setGeometry(0, 0, 300, 20);
            slider.setRange(0, 59);
            slider.SetFaceColour(QColor(210, 210, 210));
            slider.setValue(20);
            // Pressing at the thumb's centre shows the held shade, and the release follows after
            // Render.
            if (held)
                Press(&slider, slider.ThumbRect().center());
            sheet.Add(Render(&slider), 12);
            if (held)
                Release(&slider, slider.ThumbRect().center());
        }

        CInfoSetting::SetCurrent(nullptr);
        SetActiveLanguageFile(QString());
        // Checked after every control has asked for its images, so any record the skin lacks fails
        // the test here.
        QVERIFY2(missing.isEmpty(), "the skin lacks an image the controls use");
        // SaveArtifact returns the path of the written image, which must exist afterwards.
        const QString path = SaveArtifact(sheet.Image(), QStringLiteral("controls.png"));
        QVERIFY(QFile::exists(path));
    }

    void SkinRecordDecidesVisibility()
    {
        CSkinFile skin;
        QVERIFY(skin.Open(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("Roadlens.dsc"))));
        QList<int> missing;
        skin.SetMissingRecordHandler([&](int id) { missing.append(id); });
        QWidget panel;

        CQVButton play, recordStop, unknown;
        QVERIFY(CreateButton(skin, 26, play, 1026, 131, 15, 36, 30, &panel));
        // Record 26 leaves the button visible at exactly the geometry and id passed in.
        QVERIFY(play.isVisibleTo(&panel));
        QCOMPARE(play.geometry(), QRect(131, 15, 36, 30));
        QCOMPARE(play.ControlId(), 1026);
        QVERIFY(CreateButton(skin, 30, recordStop, 1271, 215, 54, 46, 30, &panel));  // hidden at start
        QVERIFY(!recordStop.isVisibleTo(&panel));
        // An unknown record makes CreateButton fail and leaves the button hidden.
        QVERIFY(!CreateButton(skin, 9999, unknown, 1, 0, 0, 10, 10, &panel));
        QVERIFY(!unknown.isVisibleTo(&panel));
        // Only 9999 is reported, so records 26 and 30 both exist in the skin.
        QCOMPARE(missing, QList<int>{9999});
    }
};

// Registers the test class. The moc include below is needed because a Q_OBJECT class is declared
// in this source file.
RL_REGISTER_QTEST(ControlGalleryTest)
#include "ControlGalleryTest.moc"
