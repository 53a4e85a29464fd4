// The skin package the build renders into the program folder: its byte layout, the sizes
// and frame counts the windows expect, and a sample sheet for people to look at; the
// programs' scalable icons.
#include "tools/skinbuilder/AppIconArt.h"
#include "tools/skinbuilder/SkinArt.h"
#include "roadlens/app/CSkinFile.h"
#include "roadlens/app/DrawOutlineText.h"
#include "roadlens/app/ResourceBitmap.h"
#include "support/TestEnv.h"

#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

namespace {

QString ProgramFile(const QString& name)
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

const SkinImageArt* ArtOf(int id)
{
    for (const SkinImageArt& a : SkinImages())
        if (a.id == id)
            return &a;
    return nullptr;
}

// Magenta becomes transparent, as the windows draw keyed bitmaps.
QImage ApplyKey(const QImage& image)
{
    QImage out = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* px = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            if ((px[x] & 0xFFFFFF) == 0xFF00FF)
                px[x] = 0;
    }
    return out;
}

QImage Frame(const QImage& strip, int frames, int index)
{
    const int w = strip.width() / frames;
    return strip.copy(index * w, 0, w, strip.height());
}

} // namespace

// Raw bytes, read against the file format rather than through the reader.
TEST(SkinBuild, PackageLayout)
{
    const QByteArray dsc = testenv::ReadAll(ProgramFile(QStringLiteral("Roadlens.dsc")));
    const QByteArray chk = testenv::ReadAll(ProgramFile(QStringLiteral("Roadlens.chk")));
    const auto& table = SkinImages();
    ASSERT_EQ(dsc.size(), 4 + 48 * int(table.size()));
    ASSERT_EQ(qFromLittleEndian<quint32>(dsc.constData()), quint32(table.size()));

    qint64 expectedOffset = 0;
    for (int i = 0; i < int(table.size()); ++i) {
        const char* r = dsc.constData() + 4 + 48 * i;
        const SkinImageArt& art = table[size_t(i)];
        SCOPED_TRACE(testing::Message() << "image " << art.id);
        EXPECT_EQ(qFromLittleEndian<qint32>(r + 0), art.id);
        EXPECT_EQ(qFromLittleEndian<qint32>(r + 36), art.visible ? 1 : 0);
        const quint32 offset = qFromLittleEndian<quint32>(r + 32);
        EXPECT_EQ(qint64(offset), expectedOffset);  // one after another
        ASSERT_LE(qint64(offset) + 54, chk.size());

        const char* b = chk.constData() + offset;
        const int w = art.frameWidth * art.frames, h = art.frameHeight;
        const quint16 bitCount = qFromLittleEndian<quint16>(b + 28);
        const quint32 stride = (quint32(w) * bitCount + 31) / 32 * 4;
        EXPECT_EQ(QByteArray(b, 2), QByteArray("BM"));
        EXPECT_EQ(qFromLittleEndian<quint32>(b + 10), 54u);  // no colour table
        EXPECT_EQ(qFromLittleEndian<quint32>(b + 14), 40u);
        EXPECT_EQ(qFromLittleEndian<qint32>(b + 18), w);
        EXPECT_EQ(qFromLittleEndian<qint32>(b + 22), h);  // positive: bottom-up
        EXPECT_EQ(qFromLittleEndian<quint16>(b + 26), 1);
        EXPECT_TRUE(bitCount == 24 || bitCount == 32);
        EXPECT_EQ(qFromLittleEndian<quint32>(b + 30), 0u);
        const quint32 fileSize = qFromLittleEndian<quint32>(b + 2);
        EXPECT_EQ(fileSize, 54 + stride * quint32(h));
        expectedOffset += fileSize;
    }
    EXPECT_EQ(expectedOffset, chk.size());
}

// Sizes and frames as the windows that use each image place it.
TEST(SkinBuild, ImagesFitTheirControls)
{
    CSkinFile skin;
    ASSERT_TRUE(skin.Open(ProgramFile(QStringLiteral("Roadlens.dsc"))));
    const struct {
        int id, frameWidth, frameHeight, frames;
        bool visible;
    } expected[] = {
        {23, 36, 30, 4, true}, {24, 36, 30, 4, true}, {25, 36, 30, 4, true}, {26, 36, 30, 4, true},
        {27, 36, 30, 4, true}, {28, 46, 30, 4, true}, {29, 46, 30, 4, true}, {30, 46, 30, 4, false},
        {31, 72, 22, 4, true}, {38, 30, 20, 3, true}, {40, 15, 15, 4, true}, {50, 15, 15, 4, true},
        {58, 59, 30, 4, true},
        // The tool strip: its pictures, the window buttons and the tool buttons.
        {1, 180, 34, 1, true}, {6, 8, 76, 1, true}, {7, 700, 38, 1, true},
        {2, 15, 15, 4, true}, {3, 15, 15, 4, true}, {4, 15, 15, 4, true}, {5, 15, 15, 4, true},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(testing::Message() << "image " << e.id);
        CBmpCtrl holder;
        ASSERT_TRUE(skin.LoadBitmap(e.id, holder));
        EXPECT_EQ(holder.width, e.frameWidth * e.frames);
        EXPECT_EQ(holder.height, e.frameHeight);
        EXPECT_EQ(skin.Find(e.id)->visible != 0, e.visible);
    }
    for (int id : {8, 9, 10, 11, 12, 14, 15, 16, 17, 18, 19, 20, 21, 22, 44, 47, 51}) {
        CBmpCtrl holder;
        ASSERT_TRUE(skin.LoadBitmap(id, holder)) << "image " << id;
        EXPECT_EQ(holder.width, 40 * 4) << "image " << id;
        EXPECT_EQ(holder.height, 30) << "image " << id;
    }
    // The speed menu: eight equal rows, as wide as the speed button.
    CBmpCtrl menu;
    ASSERT_TRUE(skin.LoadBitmap(32, menu));
    EXPECT_EQ(menu.width, 72);
    EXPECT_EQ(menu.height % 8, 0);
    // Loaded at start-up: they must exist.
    for (int id : {0, 32, 41, 39, 42, 40})
        EXPECT_FALSE(skin.LoadImage(id).isNull()) << "image " << id;
}

// The built package altered the ways a damaged or hand-edited package can be: each image
// still loads or comes back empty, and the index follows its records as they stand.
TEST(SkinBuild, AlteredPackageReadsBack)
{
    const QByteArray dsc = testenv::ReadAll(ProgramFile(QStringLiteral("Roadlens.dsc")));
    const QByteArray chk = testenv::ReadAll(ProgramFile(QStringLiteral("Roadlens.chk")));
    const auto& table = SkinImages();
    const int n = int(table.size());
    ASSERT_GE(n, 3);
    auto recordAt = [&](int i) { return dsc.mid(4 + 48 * i, 48); };
    auto offsetOf = [&](int i) { return qFromLittleEndian<quint32>(dsc.constData() + 4 + 48 * i + 32); };
    auto withCount = [](QByteArray index, quint32 count) {
        qToLittleEndian<quint32>(count, index.data());
        return index;
    };
    const int first = table.front().id, second = table[1].id, last = table.back().id;

    // A record for the first id again at the end, pointing at the second image.
    QByteArray again = recordAt(1);
    qToLittleEndian<qint32>(first, again.data());
    // The first image's offset past the end of the bitmap file.
    QByteArray badOffset = dsc;
    qToLittleEndian<quint32>(quint32(chk.size()) + 7, badOffset.data() + 4 + 32);

    const struct {
        const char* what;
        QByteArray dsc, chk;
        int count;
        int id;           // looked at
        int sameImageAs;  // its image equals this id's built image; -1: empty or missing
    } cases[] = {
        {"duplicate id: the later record wins", withCount(dsc + again, quint32(n + 1)), chk, n, first, second},
        {"count one smaller than the records", withCount(dsc, quint32(n - 1)), chk, n - 1, last, -1},
        {"corrupt offset", badOffset, chk, n, first, -1},
        {"bitmap file cut before the last image ends", dsc, chk.left(int(offsetOf(n - 1)) + 100), n, last, -1},
        {"bitmap file cut before the last image ends: others load", dsc, chk.left(int(offsetOf(n - 1)) + 100), n,
         second, second},
    };
    CSkinFile built;
    ASSERT_TRUE(built.Open(ProgramFile(QStringLiteral("Roadlens.dsc"))));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        testenv::ScratchDir dir;
        ASSERT_TRUE(testenv::WriteAll(dir.File("Roadlens.dsc"), c.dsc));
        ASSERT_TRUE(testenv::WriteAll(dir.File("Roadlens.chk"), c.chk));
        CSkinFile skin;
        ASSERT_TRUE(skin.Open(dir.File("Roadlens.dsc")));
        EXPECT_EQ(skin.Count(), c.count);
        const QImage image = skin.LoadImage(c.id);
        if (c.sameImageAs >= 0) {
            EXPECT_EQ(image, built.LoadImage(c.sameImageAs));
        } else {
            EXPECT_TRUE(image.isNull());
        }
    }
    EXPECT_EQ(built.Find(30)->visible, 0);  // the record-stop button starts hidden
}

// What the build wrote is what the drawing code draws now.
TEST(SkinBuild, PackageMatchesDrawingCode)
{
    CSkinFile skin;
    ASSERT_TRUE(skin.Open(ProgramFile(QStringLiteral("Roadlens.dsc"))));
    for (const SkinImageArt& art : SkinImages())
        EXPECT_EQ(skin.LoadImage(art.id), RenderSkinImage(art)) << "image " << art.id;
}

TEST(SkinBuild, ResourceBitmaps)
{
    const std::map<int, QSize> expected = {
        {132, {60, 13}}, {133, {7, 20}},  {174, {1, 23}},  {175, {1, 23}},  {181, {36, 16}},
        {182, {36, 16}}, {183, {36, 16}}, {184, {36, 16}}, {185, {130, 16}}, {188, {50, 50}},
    };
    for (const auto& [id, size] : expected) {
        SCOPED_TRACE(testing::Message() << "bitmap " << id);
        const QImage image = LoadResourceBitmap(id);
        ASSERT_EQ(image.size(), size);
        if (id >= 181 && id <= 185) {  // drawn with the magenta key: the corner shows the bar
            EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 255));
        }
    }
    const QImage pattern = LoadResourceBitmap(188);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            ASSERT_EQ(pattern.pixel(x, y), (x / 2 + y / 2) % 2 ? qRgb(255, 0, 255) : qRgb(255, 128, 64));
    EXPECT_TRUE(LoadResourceBitmap(9999).isNull());

    // The hand cursor: its hot spot on the fingertip, clear around the hand.
    const QImage hand = LoadResourceCursorImage(104);
    ASSERT_EQ(hand.size(), QSize(32, 32));
    EXPECT_GT(qAlpha(hand.pixel(8, 2)), 200);
    EXPECT_EQ(qAlpha(hand.pixel(8, 0)), 0);
    EXPECT_EQ(qAlpha(hand.pixel(31, 31)), 0);
    EXPECT_EQ(qAlpha(hand.pixel(0, 0)), 0);
}

namespace {

// The lower part of the main window as the windows lay it out: a pane with its placeholder and
// the search panel. Playing: transport enabled, one button pressed, one under the cursor, a
// lamp and an input lit and the speed menu open; otherwise every button as at start.
QImage MockPanel(const CSkinFile& skin, bool playing)
{
    const int paneHeight = 200;
    QImage mock(1024, paneHeight + 100, QImage::Format_RGB32);
    mock.fill(Qt::black);
    QPainter p(&mock);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);

    const QImage placeholder = skin.LoadImage(0);
    p.drawImage((1024 - placeholder.width()) / 2, (paneHeight - placeholder.height()) / 2, placeholder);
    const QPoint panel(0, paneHeight);
    p.fillRect(QRect(panel, QSize(1024, 100)), QColor(100, 100, 110));
    p.setPen(QColor(150, 150, 160));
    p.drawLine(panel, panel + QPoint(1023, 0));
    const int disabled = 3;
    const struct {
        int id, x, y, frame;
    } buttons[] = {
        {23, 23, 15, playing ? 0 : disabled}, {24, 59, 15, playing ? 0 : disabled},
        {25, 95, 15, playing ? 2 : disabled}, {26, 131, 15, playing ? 1 : disabled},
        {27, 167, 15, playing ? 0 : disabled}, {31, 131, 62, playing ? 0 : disabled},
        {28, 215, 15, playing ? 0 : disabled}, {playing ? 30 : 29, 215, 54, playing ? 0 : disabled},
    };
    for (const auto& b : buttons)
        p.drawImage(panel + QPoint(b.x, b.y), Frame(skin.LoadImage(b.id), 4, b.frame));
    DrawOutlineText(p, 131 + 27, panel.y() + 62 + 18, TA_CENTER | TA_BOTTOM, font,
                    playing ? QColor(Qt::white) : QColor(58, 58, 58), QStringLiteral("x 1"), 0);
    p.drawImage(panel + QPoint(21, 63), Frame(skin.LoadImage(38), 3, playing ? 0 : 1));
    p.drawImage(panel + QPoint(50, 67), ApplyKey(LoadResourceBitmap(132)));
    p.drawImage(panel + QPoint(50 + 29 - 3, 64), LoadResourceBitmap(133));

    // Information bar.
    const QPoint bar = panel + QPoint(283, 4);
    p.fillRect(QRect(bar + QPoint(5, 5), bar + QPoint(307, 20)), QColor(35, 35, 45));
    p.setPen(QColor(150, 150, 160));
    p.drawLine(bar + QPoint(5, 21), bar + QPoint(308, 21));
    p.drawLine(bar + QPoint(308, 21), bar + QPoint(308, 4));
    const QColor value(103, 210, 254), idText(171, 171, 181);
    DrawOutlineText(p, bar.x() + 80, bar.y() + 5, TA_CENTER, font, idText, QStringLiteral("12GA3456"), 0);
    DrawOutlineText(p, bar.x() + 231, bar.y() + 5, TA_CENTER, font, idText, QStringLiteral("DRIVER01"), 0);
    DrawOutlineText(p, bar.x() + 350, bar.y() + 6, TA_RIGHT, font, value, playing ? "2140" : "0", 0);
    DrawOutlineText(p, bar.x() + 355, bar.y() + 6, TA_LEFT, font, value, QStringLiteral("rpm"), 0);
    DrawOutlineText(p, bar.x() + 410, bar.y() + 6, TA_RIGHT, font, value, playing ? " 62" : "  0", 0);
    DrawOutlineText(p, bar.x() + 415, bar.y() + 6, TA_LEFT, font, value, QStringLiteral("KMPH"), 0);
    const int lamps[][2] = {{182, 80}, {184, 98}, {181, 116}, {183, 134}};
    for (int i = 0; i < 4; ++i)
        p.drawImage(bar + QPoint(lamps[i][1], 26),
                    Frame(ApplyKey(LoadResourceBitmap(lamps[i][0])), 2, playing && i != 1 ? 1 : 0));
    QFont boxFont = font;
    boxFont.setPixelSize(12);
    boxFont.setBold(true);
    for (int i = 0; i < 4; ++i) {
        const int x = 168 + 70 * i;
        p.drawImage(bar + QPoint(x, 26), Frame(ApplyKey(LoadResourceBitmap(185)), 2, playing && i == 1 ? 1 : 0));
        DrawOutlineText(p, bar.x() + x + 33, bar.y() + 27, TA_CENTER, boxFont, QColor(50, 50, 50),
                        QStringLiteral("ALARM%1").arg(i + 1), 0);
    }

    if (playing) {
        // Speed menu, opened upwards from the speed button, third row under the cursor.
        const QImage menu = skin.LoadImage(32);
        const QPoint menuAt = panel + QPoint(131, 100 - 206);
        p.drawImage(menuAt, menu);
        const int rowHeight = menu.height() / 8;
        p.setPen(QPen(QColor(105, 210, 255), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(menuAt + QPoint(2, 2 * rowHeight + 2), QSizeF(menu.width() - 4, rowHeight - 2)));
    }
    return mock;
}

} // namespace

// Every image with its frames, and the search panel as the windows lay it out, for a person
// to judge. Kept as a test artefact.
TEST(SkinBuild, SampleSheet)
{
    CSkinFile skin;
    ASSERT_TRUE(skin.Open(ProgramFile(QStringLiteral("Roadlens.dsc"))));

    const int width = 1064;
    QImage sheet(width, 4000, QImage::Format_RGB32);
    sheet.fill(QColor(24, 25, 30));
    QPainter p(&sheet);
    QFont label(QStringLiteral("DejaVu Sans"));
    label.setPixelSize(12);
    p.setFont(label);
    const QColor labelColour(190, 193, 202);

    // The search panel at start and while playing, then the left part of the latter at twice
    // its size.
    QImage panels(width, 20 + 3 * 320 + 460, QImage::Format_RGB32);
    panels.fill(QColor(24, 25, 30));
    {
        QPainter pp(&panels);
        const QImage start = MockPanel(skin, false), playing = MockPanel(skin, true);
        pp.drawImage(20, 20, start);
        pp.drawImage(20, 340, playing);
        pp.drawImage(QRect(20, 660, 1024, 440), playing.copy(0, 80, 512, 220));
    }
    EXPECT_TRUE(panels.save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("skin-panel.png"))));

    int y = 20;
    // Every image, each frame at twice its size.
    for (const int id : skin.Ids()) {
        const SkinImageArt* art = ArtOf(id);
        ASSERT_NE(art, nullptr);
        const QImage strip = skin.LoadImage(id);
        const int scale = strip.width() > 300 || strip.height() > 100 ? 1 : 2;
        p.setPen(labelColour);
        p.drawText(20, y + 12, QStringLiteral("%1   %2 x %3, %4 frame%5").arg(id).arg(art->frameWidth)
                                   .arg(art->frameHeight).arg(art->frames).arg(art->frames > 1 ? "s" : ""));
        p.drawText(20, y + 28, QString::fromUtf8(art->what) + (art->visible ? "" : " (hidden at start)"));
        int x = 300;
        for (int f = 0; f < art->frames; ++f) {
            const QImage frame = Frame(strip, art->frames, f);
            p.fillRect(QRect(x - 4, y - 4, frame.width() * scale + 8, frame.height() * scale + 8), QColor(100, 100, 110));
            p.drawImage(QRect(x, y, frame.width() * scale, frame.height() * scale), frame);
            x += frame.width() * scale + 16;
        }
        y += std::max(strip.height() * scale, 30) + 18;
    }
    for (const ResourceBitmapArt& art : ResourceBitmaps()) {
        const QImage bitmap = ApplyKey(LoadResourceBitmap(art.id));
        p.setPen(labelColour);
        p.drawText(20, y + 12, QStringLiteral("bitmap %1").arg(art.id));
        p.drawText(20, y + 28, QString::fromUtf8(art.what));
        const int scale = art.frameWidth == 1 ? 1 : 3;
        const QSize shown = art.frameWidth == 1 ? QSize(120, 23) : bitmap.size() * scale;
        p.fillRect(QRect(QPoint(296, y - 4), shown + QSize(8, 8)), QColor(100, 100, 110));
        p.drawImage(QRect(QPoint(300, y), shown), bitmap);
        y += std::max(shown.height(), 30) + 18;
    }
    for (const ResourceCursorArt& art : ResourceCursors()) {
        const QImage cursor = LoadResourceCursorImage(art.id);
        p.setPen(labelColour);
        p.drawText(20, y + 12, QStringLiteral("cursor %1, hot spot %2, %3").arg(art.id).arg(art.hotSpot.x()).arg(art.hotSpot.y()));
        p.drawText(20, y + 28, QString::fromUtf8(art.what));
        int x = 300;
        for (const QColor& ground : {QColor(100, 100, 110), QColor(50, 50, 50), QColor(239, 239, 239)}) {
            p.fillRect(QRect(x - 4, y - 4, cursor.width() * 3 + 8, cursor.height() * 3 + 8), ground);
            p.drawImage(QRect(x, y, cursor.width() * 3, cursor.height() * 3), cursor);
            x += cursor.width() * 3 + 16;
        }
        y += cursor.height() * 3 + 18;
    }
    p.end();
    sheet = sheet.copy(0, 0, width, y + 10);
    EXPECT_TRUE(sheet.save(QDir(testenv::ArtifactsFolder()).filePath(QStringLiteral("skin-images.png"))));
}

// The scalable icons are the same drawings as the pictures: a shape the SVG writer dropped or
// drew uncut (a clip it ignores) would show as a patch of different pixels.
TEST(AppIcons, ScalableIconsDrawThePictures)
{
    const struct {
        const char* name;
        QByteArray svg;
        QImage picture;
    } icons[] = {{"roadlens", RoadlensIconSvg(), RenderRoadlensIcon(256)},
                 {"riviruzozore", RiviruzozoreIconSvg(), RenderRiviruzozoreIcon(256)}};
    for (const auto& icon : icons) {
        SCOPED_TRACE(icon.name);
        QSvgRenderer renderer(icon.svg);
        ASSERT_TRUE(renderer.isValid());
        EXPECT_EQ(renderer.viewBox(), QRect(0, 0, 256, 256));
        QImage drawn(256, 256, QImage::Format_ARGB32_Premultiplied);
        drawn.fill(Qt::transparent);
        QPainter p(&drawn);
        renderer.render(&p);
        p.end();
        const QImage picture = icon.picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
        int differing = 0;
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 256; ++x) {
                const QRgb a = drawn.pixel(x, y), b = picture.pixel(x, y);
                const int most = std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                                           std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
                differing += most > 48;
            }
        }
        // Edges may round differently; a missing or uncut shape covers far more.
        EXPECT_LT(differing, 256 * 256 / 200) << differing << " pixels differ";
    }
}
