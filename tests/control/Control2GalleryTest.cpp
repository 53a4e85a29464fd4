// The drop-down list, month calendar, list box, memo panel, privacy editor and record-time
// table drawn with the built skin and the English texts: a picture for a person to judge (test
// artefact controls2.png).
#include "ControlTestSupport.h"
#include "roadlens/control/CQVCalendar.h"
#include "roadlens/control/CQVDropButton.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/control/CQVMemo.h"
#include "roadlens/control/CQVPrivateRgn.h"
#include "roadlens/control/CQVRecTimeTable.h"
#include "roadlens/control/ControlSupport.h"

#include "common/core/Language.h"
#include "platform/Folders.h"
#include "platform/UserMessages.h"
#include "support/TestEnv.h"

#include <QLinearGradient>
#include <QPainter>
#include <QTest>

using namespace controltest;

namespace {

// Colours of the sheet's background and of the labels above each picture.
const QColor kSheet(28, 29, 35);
const QColor kLabel(200, 202, 210);

// A road seen through the windscreen, for the privacy editor's background.
QImage RoadPicture()
{
    // 352 by 240 pixels. The top 110 rows are a sky gradient and the rest is grass. A trapezoid
    // road carries four lane marks that grow longer toward the bottom, and a block stands on the
    // road.
    QImage picture(352, 240, QImage::Format_RGB888);
    QPainter p(&picture);
    QLinearGradient sky(0, 0, 0, 110);
    sky.setColorAt(0, QColor(120, 160, 205));
    sky.setColorAt(1, QColor(200, 215, 230));
    p.fillRect(0, 0, 352, 110, sky);
    p.fillRect(0, 110, 352, 130, QColor(70, 110, 60));
    QPolygon road;
    road << QPoint(150, 110) << QPoint(202, 110) << QPoint(330, 240) << QPoint(22, 240);
    p.setBrush(QColor(80, 80, 86));
    p.setPen(Qt::NoPen);
    p.drawPolygon(road);
    p.setBrush(QColor(230, 230, 230));
    for (int i = 0; i < 4; ++i)
        p.drawRect(174, 120 + 30 * i, 4, 14 + 4 * i);
    p.setBrush(QColor(150, 40, 40));
    p.drawRect(190, 150, 46, 30);  // a car ahead
    p.setBrush(QColor(30, 30, 30));
    p.drawRect(196, 170, 34, 10);
    return picture;
}

// Gives the road picture for camera 0 and a null image for any other camera, which the second
// editor render uses.
class RoadPanes : public IPanePictureSource {
public:
    QImage picture = RoadPicture();
    QImage Picture(int camera) const override { return camera == 0 ? picture : QImage(); }
    bool IsMirrored(int) const override { return false; }
};

class NoDuplicates : public IRecTimeTableHost {
public:
    // The host gives the table 17 May 2024 and ignores the chosen recording.
    SYSTEMTIME CalendarDate() const override { return SYSTEMTIME{2024, 5, 0, 17, 0, 0, 0, 0}; }
    void SetChosenRecording(qint32, qint32) override {}
};

} // namespace

class Control2GalleryTest : public QObject {
    Q_OBJECT
private slots:
    void RendersTheControls()
    {
        SetActiveLanguageFile(platform::JoinPath(platform::ProgramFolder(), QStringLiteral("roadlenslang_en.ini")));
        QImage sheet(1040, 1110, QImage::Format_RGB32);
        sheet.fill(kSheet);
        QPainter p(&sheet);
        QFont labelFont;
        labelFont.setPixelSize(12);
        // Draws the label 6 pixels above the picture's top-left corner, then the picture.
        const auto place = [&](const QString& label, QPoint at, const QImage& picture) {
            p.setFont(labelFont);
            p.setPen(kLabel);
            p.drawText(at + QPoint(0, -6), label);
            p.drawImage(at, picture);
        };

        // Month calendar with marked days, one selected; its year list open beside it.
        MessageParent parent;
        parent.resize(600, 420);
        CQVCalendar calendar(&parent);
        calendar.SetMonth(2024, 5);
        std::vector<uint8_t> marks(31, 0);
        for (int d : {2, 3, 7, 15, 16, 17, 22, 28, 31})
            marks[size_t(d - 1)] = 255;
        calendar.SetDayMarks(marks);
        parent.show();
        // A release alone on row 2, column 5 selects 17 May.
        Release(&calendar, calendar.Cells()[2][5].rect.center());  // 17 May, a Friday
        place(QStringLiteral("month calendar, 17 May chosen"), {20, 30}, Render(&calendar));

        CQVDropButton& years = calendar.YearButton();
        Press(&years, {10, 10});
        // The popup gets a fixed height of 101 before it is rendered and hidden.
        years.Popup().resize(years.Popup().width(), 101);
        place(QStringLiteral("year list open"), {275, 30}, Render(&years.Popup()));
        years.Popup().hide();
        // Hovering the month button makes it render hot, beside the year button in its normal
        // look.
        Enter(&calendar.MonthButton());
        place(QStringLiteral("drop buttons: normal, hot"), {275, 160}, Render(&years));
        place(QString(), {370, 160}, Render(&calendar.MonthButton()));
        Leave(&calendar.MonthButton());

        // List box: plain items, a selected one, a disabled selected one.
        CQVListBox list;
        list.resize(300, 150);
        list.SetColors(QColor(103, 96, 253));
        for (const char* text : {"2024.05.17 09:12:44.120   [GSENSOR]", "0001_20240517_091200_N.mdt",
                                 "09:15:02,SPEEDOVER", "09:16:40,ALARM1"})
            list.AddItem(QString::fromUtf8(text));
        // Item 3's record gets the disabled bit added to its state.
        list.ItemRecord(3)->state |= QV_ListItem::kDisabled;
        list.show();
        // Row 2 is the third item, so the label counts from 1.
        list.setCurrentRow(2);
        place(QStringLiteral("list box: item 3 selected"), {275, 230}, Render(&list));
        list.setCurrentRow(3);
        place(QStringLiteral("a disabled item selected"), {595, 230}, Render(&list).copy(0, 0, 300, 100));

        // Memo panel at its preferred height, on the list panel's colour.
        testenv::ScratchDir dir;
        // The memo file is UTF-16 little-endian: the FF FE byte-order mark, then each character's
        // low byte and then its high byte. So 'T' (0x54) is written as 54 00.
        QByteArray memoFile("\xFF\xFE", 2);
        for (QChar c : QStringLiteral("Trip to the depot\r\nScratch on the rear bumper after the turn\r\n"
                                      "into the depot yard; driver reported it.\r\nCheck the left camera.\r\n"))
            memoFile.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
        QVERIFY(testenv::WriteAll(dir.File(QStringLiteral("memo.txt")), memoFile));
        QWidget memoPanel;
        memoPanel.setAutoFillBackground(true);
        QPalette pal = memoPanel.palette();
        pal.setColor(QPalette::Window, QColor(100, 100, 110));
        memoPanel.setPalette(pal);
        CQVMemo memo(&memoPanel);
        QVERIFY(memo.LoadMemoFile(dir.File(QStringLiteral("memo.txt"))));
        // The panel takes the memo's size, so its grey shows exactly behind the memo.
        memo.resize(300, memo.PreferredHeight());
        memoPanel.resize(memo.size());
        place(QStringLiteral("memo panel"), {595, 30}, Render(&memoPanel));

        // Privacy editor: half size of the dialog's, a few cells marked over the picture.
        RoadPanes panes;
        QV_PrivacyMask mask;
        // Rows 20 to 24 and columns 17 to 20 are masked, along with all 32 columns of row 0.
        for (int r = 20; r < 25; ++r)
            for (int c = 17; c < 21; ++c)
                mask.SetMasked(r, c, true);
        for (int c = 0; c < 32; ++c)
            mask.SetMasked(0, c, true);
        CQVPrivateRgn editor;
        editor.resize(352, 240);
        editor.SetPictureSource(&panes);
        // The editor keeps a pointer to the local mask. The mask is declared first, so it outlives
        // the editor.
        editor.mask = &mask;
        place(QStringLiteral("privacy editor: top row and the car ahead marked"), {20, 460}, Render(&editor));
        editor.camera = 3;
        place(QStringLiteral("a camera without a picture"), {595, 360}, Render(&editor).scaled(176, 120));

        // Record-time table: three cameras on 17 May, hour 9 and minute 14 chosen.
        CQVRecTimeTable table;
        NoDuplicates host;
        table.SetHost(&host);
        table.resize(table.sizeHint());
        // In hour 9, camera 0 has kind 0x01 in minutes 0 to 39 and camera 1 in minutes 10 to 49.
        for (int m = 0; m < 60; ++m) {
            table.SetMinuteKind(0, 9, m, m < 40 ? 0x01 : 0);
            table.SetMinuteKind(1, 9, m, m >= 10 && m < 50 ? 0x01 : 0);
        }
        // Minute 14 gets 0x91 on camera 0 and 0x10 on camera 1. Minute 31 is 0xFF, the shared
        // minute in red that the label names.
        table.SetMinuteKind(0, 9, 14, 0x81 | 0x10);
        table.SetMinuteKind(1, 9, 14, 0x10);
        table.SetMinuteKind(0, 9, 31, 0xFF);
        table.SetMinuteKind(2, 9, 22, 0x80);
        // In hours 7, 8, 13 and 18, every other minute from 0 is set on camera 0: 0x04 in hour 13
        // and 0x01 in the others.
        for (int h : {7, 8, 13, 18})
            for (int m = 0; m < 60; m += 2)
                table.SetMinuteKind(0, h, m, h == 13 ? 0x04 : 0x01);
        // Called once, after all the minute kinds are set.
        table.RefreshHourBars();
        // The hour, 9, and then the minute, 14, go as each message's last value.
        platform::SendMessage(table.Handle(), platform::WM_USER_TIMEBAR_HOUR, 0, 9);
        platform::SendMessage(table.Handle(), platform::WM_USER_TIMEBAR_MINUTE, 0, 14);
        place(QStringLiteral("record-time table: 09:14 chosen; grey event, red shared minute (09:31)"), {20, 730},
              Render(&table));
        // Painting ends before the sheet is saved.
        p.end();

        SetActiveLanguageFile(QString());
        // SaveArtifact returns the path it wrote to, and the test checks that the file exists
        // there.
        QVERIFY(QFile::exists(SaveArtifact(sheet, QStringLiteral("controls2.png"))));
    }
};

RL_REGISTER_QTEST(Control2GalleryTest)
#include "Control2GalleryTest.moc"
