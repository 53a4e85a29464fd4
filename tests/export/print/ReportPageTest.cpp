// The event report page drawn into images: where its boxes and lines fall, the title and
// comment rules, the picture cell and its masks; the comment wrap and the text fitting with
// an injected width.
#include "roadlens/export/print/ReportPage.h"
#include "roadlens/app/TextFit.h"
#include "support/TestEnv.h"

#include <QDir>
#include <QPainter>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// Five pixels a millimetre: the page's tenths of a millimetre map to half pixels exactly.
constexpr int kPxPerMm = 5;
const QSize kTarget(210 * kPxPerMm, 297 * kPxPerMm);

ReportPage Page()
{
    ReportPage page;
    const QFont face(QStringLiteral("DejaVu Sans"));
    page.headingFont = ReportFont(face, 6, true);
    page.textFont = ReportFont(face, 5, false);
    page.cameraTitleFont = face;
    page.cameraTitleFont.setPixelSize(16);
    page.cameraTitleFont.setBold(true);
    page.examples = QStringLiteral("Title");
    page.comment = QStringLiteral("Comment");
    page.department = QStringLiteral("Department");
    page.name = QStringLiteral("Name");
    page.eventReport = QStringLiteral("Event report");
    return page;
}

QImage Render(const ReportPage& page)
{
    QImage image(kTarget, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    DrawReportPage(painter, kTarget, page);
    return image;
}

QPoint Px(double xMm, double yMm)
{
    return QPoint(int(xMm * kPxPerMm), int(yMm * kPxPerMm));
}

bool DarkNear(const QImage& image, double xMm, double yMm)
{
    const QPoint c = Px(xMm, yMm);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (qGray(image.pixel(c.x() + dx, c.y() + dy)) < 100)
                return true;
    return false;
}

bool WhiteAround(const QImage& image, double xMm, double yMm)
{
    const QPoint c = Px(xMm, yMm);
    for (int dy = -2; dy <= 2; ++dy)
        for (int dx = -2; dx <= 2; ++dx)
            if (image.pixel(c.x() + dx, c.y() + dy) != qRgb(255, 255, 255))
                return false;
    return true;
}

// A picture of random colours, so any pixelated block shows.
QImage Noise(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, random.generate() | 0xFF000000u);
    return image;
}

QRect ChangedArea(const QImage& a, const QImage& b)
{
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// Each 11 x 8 block of the cell has the colour of its top-left pixel.
bool Pixelated(const QImage& image, const QRect& cell)
{
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        for (int x = cell.left(); x <= cell.right(); ++x) {
            const int bx = cell.left() + (x - cell.left()) / 11 * 11, by = cell.top() + (y - cell.top()) / 8 * 8;
            if (image.pixel(x, y) != image.pixel(bx, by))
                return false;
        }
    return true;
}

} // namespace

TEST(ReportPage, BoxesAndLinesSitAtTheirMillimetres)
{
    const QImage image = Render(Page());
    struct Mark {
        double x, y;
        const char* what;
    };
    const Mark lines[] = {
        {100, 35, "heading rule"},         {60, 45, "comment box top"},   {60, 90, "comment box bottom"},
        {15, 70, "comment box left"},      {195, 70, "comment box right"}, {105, 60, "comment box divider"},
        {60, 215, "lower box top"},        {150, 265, "lower box bottom"}, {15, 240, "lower box left"},
        {195, 240, "lower box right"},     {105, 245, "lower box divider"}, {150, 223, "lower box inner rule"},
        {50, 275, "department rule"},      {140, 275, "name rule"},
    };
    for (const Mark& m : lines)
        EXPECT_TRUE(DarkNear(image, m.x, m.y)) << m.what;
    const Mark blank[] = {
        {95, 275, "between the two signature rules"}, {185, 275, "past the name rule"},
        {60, 240, "inside the lower box"},            {150, 70, "right half of the comment box"},
        {105, 150, "picture cell without the camera bit"}, {15, 150, "picture cell left edge"},
        {100, 93, "picture cell top edge"},
    };
    for (const Mark& m : blank)
        EXPECT_TRUE(WhiteAround(image, m.x, m.y)) << m.what;
    QDir().mkpath(testenv::ArtifactsFolder());
    image.save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("report_page_empty.png")));
}

TEST(ReportPage, EmptyTitlePrintsTheEventReportText)
{
    ReportPage empty = Page();
    ReportPage named = Page();
    named.ReportTitle = named.eventReport;
    ReportPage other = Page();
    other.ReportTitle = QStringLiteral("Fleet 7");
    EXPECT_EQ(Render(empty), Render(named));
    EXPECT_NE(Render(empty), Render(other));
    // The title stands 30 mm right of the heading's label, in the heading band.
    EXPECT_TRUE(WhiteAround(Render(Page()), 40, 28));
}

TEST(ReportPage, CommentPrintsAtMostSevenLines)
{
    QStringList ten;
    for (int i = 1; i <= 10; ++i)
        ten << QStringLiteral("line %1").arg(i);
    ReportPage all = Page();
    all.ReportComment = ten.join(QStringLiteral("\r\n"));
    ReportPage seven = Page();
    seven.ReportComment = ten.mid(0, 7).join(QStringLiteral("\r\n"));
    ReportPage six = Page();
    six.ReportComment = ten.mid(0, 6).join(QStringLiteral("\r\n"));
    const QImage image = Render(all);
    EXPECT_EQ(image, Render(seven));
    EXPECT_NE(image, Render(six));
    // The seventh line sits 30 mm under the first, from x = 18 mm.
    EXPECT_TRUE(DarkNear(image, 19, 47 + 30 + 2.5) || DarkNear(image, 20, 47 + 30 + 2.5) ||
                DarkNear(image, 21, 47 + 30 + 2.5));
}

// The comment's output lines with every character 10 units wide, against left 150 and right
// 950 as on A4 in tenths of a millimetre: a line holds 79 characters, since 80 would end
// exactly at the right edge.
TEST(ReportPage, CommentOutputLines)
{
    const auto width = [](const QString& s) { return int(s.size()) * 10; };
    const QString a79(79, u'a'), b80(80, u'b'), c200(200, u'c');
    struct Case {
        const char* name;
        QString comment;
        QStringList lines;
    };
    const Case cases[] = {
        {"empty", QString(), {}},
        {"fits", a79, {a79}},
        {"ends exactly at the edge: wraps", b80, {QString(79, u'b'), QStringLiteral("b")}},
        {"three output lines leave room for four", c200 + QStringLiteral("\r\n1\r\n2\r\n3\r\n4\r\n5"),
         {QString(79, u'c'), QString(79, u'c'), QString(42, u'c'), "1", "2", "3", "4"}},
        {"no line break at the end", QStringLiteral("x\r\ny\r\n"), {"x", "y"}},
        {"ten lines give seven", QStringLiteral("1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10"),
         {"1", "2", "3", "4", "5", "6", "7"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CommentOutputLines(c.comment, 150, 950, width), c.lines) << c.name;

    // Nothing fits: the seven output lines still end it.
    const auto huge = [](const QString& s) { return s.isEmpty() ? 0 : 10000; };
    EXPECT_EQ(CommentOutputLines(QStringLiteral("abc\r\ndef"), 150, 950, huge), QStringList(7, QString()));
}

TEST(ReportPage, FitTextToWidthIsStrict)
{
    const auto width = [](const QString& s) { return int(s.size()) * 10; };
    struct Case {
        QString text;
        int left, right;
        QString fit;
    };
    const Case cases[] = {
        {QStringLiteral("abcd"), 0, 41, QStringLiteral("abcd")},
        {QStringLiteral("abcd"), 0, 40, QStringLiteral("abc")},  // ends exactly at the edge
        {QStringLiteral("abcd"), 5, 40, QStringLiteral("abc")},
        {QStringLiteral("abcd"), 30, 40, QString()},             // not one character
        {QStringLiteral("abcd"), 0, 10, QString()},
        {QString(), 0, 10, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FitTextToWidth(c.text, c.left, c.right, width), c.fit) << c.text.toStdString() << ' ' << c.right;
}

TEST(ReportPage, PictureCell)
{
    EXPECT_EQ(GetPictureCellRect(1, 0, QRect(15, 93, 180, 120)), QRect(15, 93, 180, 120));
    EXPECT_EQ(GetPictureCellRect(1, 0, QRect(QPoint(15, 93), QPoint(195, 213))), QRect(15, 93, 180, 120));

    // No picture in the pane: a black cell with the camera title in green at its top-left.
    ReportPage page = Page();
    page.CameraMask = 1;
    page.cameraTitle = QStringLiteral("FRONT CAM");
    const QImage image = Render(page);
    for (const QPointF mm : {QPointF(105, 153), QPointF(16, 94), QPointF(194, 212), QPointF(100, 200)})
        EXPECT_EQ(qGray(image.pixel(Px(mm.x(), mm.y()))), 0) << mm.x() << ',' << mm.y();
    EXPECT_TRUE(WhiteAround(image, 197, 150));
    EXPECT_TRUE(WhiteAround(image, 100, 214));
    int green = 0;
    const QRect titleArea(Px(15, 93), Px(60, 100));
    for (int y = titleArea.top(); y <= titleArea.bottom(); ++y)
        for (int x = titleArea.left(); x <= titleArea.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            green += qGreen(p) > 180 && qRed(p) < 80 && qBlue(p) < 80;
        }
    EXPECT_GT(green, 20);
    QDir().mkpath(testenv::ArtifactsFolder());
    image.save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("report_page_no_picture.png")));
}

// The masks pixelate 22 x 16 cells of the 704 x 528 picture: cell (c, r) at x = c x 704 / 32,
// y = r x 528 / 32, at the mirrored place on a mirrored pane; the backup's only when the opened
// recording carries one.
TEST(ReportPage, MasksPixelateTheirCells)
{
    ReportPage base = Page();
    base.CameraMask = 1;
    base.picture = Noise(352, 240);
    base.viewerMask.SetMasked(4, 3, true);
    base.backupMask.SetMasked(20, 10, true);
    const QImage clean = ReportPicture(base);
    ASSERT_EQ(clean.size(), QSize(704, 528));

    struct Case {
        const char* name;
        int privacy, backup;
        bool carries, mirrored;
        QRect changed;
    };
    const Case cases[] = {
        {"viewer mask", 1, 0, false, false, QRect(66, 66, 22, 16)},
        {"viewer mask, mirrored", 1, 0, false, true, QRect(704 - 66 - 22, 66, 22, 16)},
        {"backup mask", 0, 1, true, false, QRect(220, 330, 22, 16)},
        {"backup mask, recording carries none", 0, 1, false, false, QRect()},
        {"both", 1, 1, true, false, QRect(66, 66, 22, 16) | QRect(220, 330, 22, 16)},
    };
    for (const Case& c : cases) {
        ReportPage page = base;
        page.UsePrivacyMask = c.privacy;
        page.UseBackupMask = c.backup;
        page.recordingHasBackupMask = c.carries;
        page.mirrored = c.mirrored;
        ReportPage unmasked = page;
        unmasked.UsePrivacyMask = unmasked.UseBackupMask = 0;
        const QImage masked = ReportPicture(page);
        const QRect changed = ChangedArea(ReportPicture(unmasked), masked);
        if (c.changed.isNull()) {
            EXPECT_TRUE(changed.isNull()) << c.name;
            continue;
        }
        EXPECT_TRUE(c.changed.contains(changed)) << c.name;
        EXPECT_GT(changed.width() * changed.height(), 200) << c.name;
        if (c.privacy) {
            EXPECT_TRUE(Pixelated(masked, c.mirrored ? QRect(616, 66, 22, 16) : QRect(66, 66, 22, 16))) << c.name;
        }
        if (c.backup) {
            EXPECT_TRUE(Pixelated(masked, QRect(220, 330, 22, 16))) << c.name;
        }
    }
}
