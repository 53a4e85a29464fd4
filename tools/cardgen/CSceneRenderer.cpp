/*
 * Draws dash-camera pictures into one reused RGB32 image with a pinhole projection: the camera is
 * kCameraHeight above the road, the horizon sits at 42% of the height, the focal length is 0.62
 * widths, and a ground point at distance z lands at row m_horizon + m_focal·h/z. The constructor
 * prebuilds a wrap-around sky-and-hill panorama four screen widths wide and one cached image per
 * font glyph. Render then draws the panorama slice for the heading, the ground and road for the
 * sample's distance and turn rate, the bonnet (front view only), and two text lines. The rear view
 * reverses travel, bend and lane side and turns the heading by 180°.
 */
#include "CSceneRenderer.h"

#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <numbers>

namespace cardgen {
namespace {

constexpr double kCameraHeight = 1.3;
constexpr double kLaneOffset = 1.8; // the camera sits in the right lane
constexpr double kRoadHalf = 3.6;
// Road and edge lines are drawn only between kNear and kFar metres ahead.
constexpr double kNear = 2.0;
constexpr double kFar = 400.0;

// 5x7 dot-matrix glyphs, one byte per row, bit 4 = leftmost column.
struct Glyph {
    char c;
    quint8 rows[7];
};
// Characters missing from this table get no glyph and DrawText leaves their cell empty.
constexpr Glyph kFont[] = {
    {'0', {0x0E, 0x11, 0x13, 0x15, 0x19, 0x11, 0x0E}}, {'1', {0x04, 0x0C, 0x04, 0x04, 0x04, 0x04, 0x0E}},
    {'2', {0x0E, 0x11, 0x01, 0x02, 0x04, 0x08, 0x1F}}, {'3', {0x1F, 0x02, 0x04, 0x02, 0x01, 0x11, 0x0E}},
    {'4', {0x02, 0x06, 0x0A, 0x12, 0x1F, 0x02, 0x02}}, {'5', {0x1F, 0x10, 0x1E, 0x01, 0x01, 0x11, 0x0E}},
    {'6', {0x06, 0x08, 0x10, 0x1E, 0x11, 0x11, 0x0E}}, {'7', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x08, 0x08}},
    {'8', {0x0E, 0x11, 0x11, 0x0E, 0x11, 0x11, 0x0E}}, {'9', {0x0E, 0x11, 0x11, 0x0F, 0x01, 0x02, 0x0C}},
    {'A', {0x0E, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}}, {'B', {0x1E, 0x11, 0x11, 0x1E, 0x11, 0x11, 0x1E}},
    {'C', {0x0E, 0x11, 0x10, 0x10, 0x10, 0x11, 0x0E}}, {'D', {0x1C, 0x12, 0x11, 0x11, 0x11, 0x12, 0x1C}},
    {'E', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x1F}}, {'F', {0x1F, 0x10, 0x10, 0x1E, 0x10, 0x10, 0x10}},
    {'G', {0x0E, 0x11, 0x10, 0x17, 0x11, 0x11, 0x0F}}, {'H', {0x11, 0x11, 0x11, 0x1F, 0x11, 0x11, 0x11}},
    {'I', {0x0E, 0x04, 0x04, 0x04, 0x04, 0x04, 0x0E}}, {'J', {0x07, 0x02, 0x02, 0x02, 0x02, 0x12, 0x0C}},
    {'K', {0x11, 0x12, 0x14, 0x18, 0x14, 0x12, 0x11}}, {'L', {0x10, 0x10, 0x10, 0x10, 0x10, 0x10, 0x1F}},
    {'M', {0x11, 0x1B, 0x15, 0x15, 0x11, 0x11, 0x11}}, {'N', {0x11, 0x11, 0x19, 0x15, 0x13, 0x11, 0x11}},
    {'O', {0x0E, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'P', {0x1E, 0x11, 0x11, 0x1E, 0x10, 0x10, 0x10}},
    {'Q', {0x0E, 0x11, 0x11, 0x11, 0x15, 0x12, 0x0D}}, {'R', {0x1E, 0x11, 0x11, 0x1E, 0x14, 0x12, 0x11}},
    {'S', {0x0F, 0x10, 0x10, 0x0E, 0x01, 0x01, 0x1E}}, {'T', {0x1F, 0x04, 0x04, 0x04, 0x04, 0x04, 0x04}},
    {'U', {0x11, 0x11, 0x11, 0x11, 0x11, 0x11, 0x0E}}, {'V', {0x11, 0x11, 0x11, 0x11, 0x11, 0x0A, 0x04}},
    {'W', {0x11, 0x11, 0x11, 0x15, 0x15, 0x15, 0x0A}}, {'X', {0x11, 0x11, 0x0A, 0x04, 0x0A, 0x11, 0x11}},
    {'Y', {0x11, 0x11, 0x11, 0x0A, 0x04, 0x04, 0x04}}, {'Z', {0x1F, 0x01, 0x02, 0x04, 0x08, 0x10, 0x1F}},
    {'-', {0x00, 0x00, 0x00, 0x1F, 0x00, 0x00, 0x00}}, {':', {0x00, 0x0C, 0x0C, 0x00, 0x0C, 0x0C, 0x00}},
    {'.', {0x00, 0x00, 0x00, 0x00, 0x00, 0x0C, 0x0C}}, {'/', {0x00, 0x01, 0x02, 0x04, 0x08, 0x10, 0x00}},
};

// Cheap integer hash for the placement of roadside objects.
quint32 Hash(qint64 v)
{
    // Multiply and xor-shift mixing, so neighbouring indices give unrelated bits. The same index
    // always gives the same value, so each object stays in the same place from frame to frame.
    quint64 x = quint64(v) * 0x9E3779B97F4A7C15ULL;
    x ^= x >> 29;
    return quint32(x * 0xBF58476D1CE4E5B9ULL >> 32);
}

} // namespace

// m_scale grows one step per 200 rows. For example, a height of 720 gives scale 3, a horizon at
// row 302 and 17×23-pixel glyphs; any height below 400 gives scale 1.
CSceneRenderer::CSceneRenderer(int width, int height, bool rearView)
    : m_width(width), m_height(height), m_rear(rearView), m_horizon(int(height * 0.42)), m_focal(width * 0.62),
      m_scale(std::max(1, height / 200)), m_frame(width, height, QImage::Format_RGB32)
{
    // Sky and two layers of hills over a full turn, wrapping seamlessly.
    const int pw = width * 4;
    m_panorama = QImage(pw, m_horizon, QImage::Format_RGB32);
    for (int y = 0; y < m_horizon; ++y) {
        // f runs from 0 in the top row to 1 at the horizon, so the sky lightens towards the
        // ground.
        const double f = double(y) / std::max(1, m_horizon - 1);
        const QRgb c = qRgb(int(64 + 130 * f), int(112 + 100 * f), int(186 + 48 * f));
        std::fill_n(reinterpret_cast<QRgb*>(m_panorama.scanLine(y)), pw, c);
    }
    // The green near layer is painted after the grey far one, so it covers it where they overlap.
    for (int layer = 0; layer < 2; ++layer) {
        const QRgb c = layer == 0 ? qRgb(128, 146, 172) : qRgb(74, 104, 84);
        const double base = layer == 0 ? 0.22 : 0.10;
        const double amp = layer == 0 ? 0.18 : 0.10;
        for (int x = 0; x < pw; ++x) {
            // u covers one full turn, and the sines have whole-number frequencies (3, 7, 17), so
            // the hill line at x = pw meets x = 0 and the wrap in DrawSky shows no seam.
            const double u = 2 * std::numbers::pi * x / pw;
            const double hgt = base + amp * (0.5 + 0.3 * std::sin(3 * u + layer) + 0.2 * std::sin(7 * u + 2 * layer) +
                                             0.1 * std::sin(17 * u));
            // hgt is the hill's height as a fraction of the sky band; rows from top down to the
            // horizon take the layer's colour.
            const int top = std::clamp(int(m_horizon * (1 - hgt)), 0, m_horizon);
            for (int y = top; y < m_horizon; ++y)
                reinterpret_cast<QRgb*>(m_panorama.scanLine(y))[x] = c;
        }
    }

    const int s = m_scale;
    for (const Glyph& g : kFont) {
        QImage img(5 * s + 2, 7 * s + 2, QImage::Format_ARGB32_Premultiplied);
        img.fill(Qt::transparent);
        QPainter gp(&img);
        // Pass 0 lays a translucent dark square two pixels larger under each dot, and pass 1 puts
        // the white dot one pixel in from it, so every glyph has a shadow outline that stays
        // readable on sky and road.
        for (int pass = 0; pass < 2; ++pass) {
            const QColor col = pass == 0 ? QColor(0, 0, 0, 200) : QColor(255, 255, 255);
            for (int r = 0; r < 7; ++r)
                for (int c = 0; c < 5; ++c)
                    if (g.rows[r] & (0x10 >> c)) {
                        if (pass == 0)
                            gp.fillRect(c * s, r * s, s + 2, s + 2, col);
                        else
                            gp.fillRect(c * s + 1, r * s + 1, s, s, col);
                    }
        }
        // Indexed by character code, which all fit the 128 slots.
        m_glyphs[size_t(g.c)] = img;
    }
}

QString CSceneRenderer::Caption(int channel, double speedKmh)
{
    // Channels count from 0. For example, channel 0 at 47.6 km/h gives "CAM1 048 KM/H".
    return QString::asprintf("CAM%d %03d KM/H", channel + 1, int(std::lround(speedKmh)));
}

// Example at width 1280 (focal 793.6) with the horizon at 302: z = 400 m lands 2.6 rows below the
// horizon, while z = 2 m lands at row 818, below a 720-row picture.
double CSceneRenderer::ScreenY(double z) const { return m_horizon + m_focal * kCameraHeight / z; }

void CSceneRenderer::DrawSky(QPainter& p, double heading)
{
    const int pw = m_panorama.width();
    // A heading of 90° starts the slice a quarter of the way into the panorama, which is exactly
    // one screen width. fmod also folds the rear view's heading + 180 back under 360.
    const int x0 = int(std::fmod(heading, 360.0) / 360.0 * pw) % pw;
    const int first = std::min(m_width, pw - x0);
    p.drawImage(QPoint(0, 0), m_panorama, QRect(x0, 0, first, m_horizon));
    // When the slice runs past the panorama's end, the rest is taken from its start.
    if (first < m_width)
        p.drawImage(QPoint(first, 0), m_panorama, QRect(0, 0, m_width - first, m_horizon));
}

void CSceneRenderer::DrawGround(QPainter& p, const DriveSample& s)
{
    // Looking back, the world streams away instead of towards the camera.
    const double travel = m_rear ? -s.distance : s.distance;
    const double v = s.speedKmh / 3.6;
    // Curvature is the yaw rate in rad/s divided by the speed in m/s. For example, 10°/s at 36
    // km/h (10 m/s) gives 0.0175 per metre. Below 1 m/s the road is drawn straight so the division
    // cannot blow up.
    double bend = v > 1 ? (s.turnRate * std::numbers::pi / 180) / v : 0; // curvature, 1/m
    // ±0.02 per metre caps the drawn bend at a 50 m radius.
    bend = std::clamp(bend, -0.02, 0.02);
    if (m_rear)
        bend = -bend;
    const double cx = m_width / 2.0;
    // Seen from the back, the driven lane lies on the other side of the centre line.
    const double lane = m_rear ? -kLaneOffset : kLaneOffset;
    // Projects a lateral world position xw (metres from the road's centre line) at distance z to a
    // screen column. It is measured from the camera's lane and shifted by the parabola 0.5·k·z² so
    // the road curves away.
    auto sx = [&](double xw, double z) { return cx + m_focal * (xw - lane + 0.5 * bend * z * z) / z; };

    // Grass in bands that move with the car.
    const double band = 8.0;
    // Keeps the phase within [0, band) even when travel is negative in the rear view.
    const double phase = std::fmod(travel, band) + (travel < 0 ? band : 0);
    p.fillRect(0, m_horizon, m_width, m_height - m_horizon, QColor(86, 128, 62));
    for (int j = 0; j < 60; ++j) {
        // Bands begin phase metres short of kNear, so they slide towards the camera as the
        // distance grows.
        const double z0 = kNear + j * band - phase;
        const double z1 = z0 + band;
        if (z1 <= kNear)
            continue;
        const int ya = int(ScreenY(z1));
        // The near edge is held at 0.5 m or more so ScreenY never divides by a tiny or negative z.
        const int yb = int(ScreenY(std::max(z0, 0.5)));
        // Farther bands are thinner still, so once one is under a pixel the loop stops early.
        if (yb - ya < 1)
            break;
        // The colour comes from the band's world index, not from j, so each stripe keeps its
        // colour as it moves.
        if ((int(std::floor((travel + z0) / band)) & 1) == 0)
            p.fillRect(0, ya, m_width, yb - ya, QColor(96, 140, 70));
    }

    // Road surface and its edge lines.
    constexpr int kSteps = 24;
    QPolygonF road, edgeL, edgeR;
    double zs[kSteps + 1];
    for (int i = 0; i <= kSteps; ++i)
        zs[i] = kNear * std::pow(kFar / kNear, double(i) / kSteps);
    for (int i = 0; i <= kSteps; ++i)
        road << QPointF(sx(-kRoadHalf, zs[i]), ScreenY(zs[i]));
    // The left edge goes near to far and the right edge far to near, so the points form one closed
    // outline.
    for (int i = kSteps; i >= 0; --i)
        road << QPointF(sx(kRoadHalf, zs[i]), ScreenY(zs[i]));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(92, 94, 98));
    p.drawPolygon(road);
    for (int i = 0; i <= kSteps; ++i) {
        edgeL << QPointF(sx(-kRoadHalf + 0.15, zs[i]), ScreenY(zs[i]));
        edgeR << QPointF(sx(kRoadHalf - 0.15, zs[i]), ScreenY(zs[i]));
    }
    // Each edge line is a strip running from 0.15 to 0.3 m inside the road edge, drawn out and
    // back as one polygon.
    for (int i = kSteps; i >= 0; --i) {
        edgeL << QPointF(sx(-kRoadHalf + 0.3, zs[i]), ScreenY(zs[i]));
        edgeR << QPointF(sx(kRoadHalf - 0.3, zs[i]), ScreenY(zs[i]));
    }
    p.setBrush(QColor(225, 225, 220));
    p.drawPolygon(edgeL);
    p.drawPolygon(edgeR);

    // Centre dashes: 4 m of paint every 12 m.
    const double period = 12.0;
    const double dashPhase = std::fmod(travel, period) + (travel < 0 ? period : 0);
    for (int k = 0; k < 14; ++k) {
        // Dashes sit at fixed world multiples of 12 m; 14 of them reach about 168 m ahead.
        double z0 = k * period - dashPhase;
        double z1 = z0 + 4.0;
        // Clips a dash that starts behind kNear, and skips it when nothing of it is left.
        z0 = std::max(z0, kNear);
        if (z1 <= z0)
            continue;
        QPolygonF dash;
        dash << QPointF(sx(-0.08, z0), ScreenY(z0)) << QPointF(sx(0.08, z0), ScreenY(z0))
             << QPointF(sx(0.08, z1), ScreenY(z1)) << QPointF(sx(-0.08, z1), ScreenY(z1));
        p.drawPolygon(dash);
    }

    // Posts every 50 m and trees every 35 m, far ones first.
    const double firstTree = std::ceil((travel + 3) / 35.0);
    for (int n = 24; n >= 0; --n) {
        const qint64 idx = qint64(firstTree) + n;
        const double z = idx * 35.0 - travel;
        if (z < 3 || z > 300)
            continue;
        const quint32 h = Hash(idx);
        const double side = (h & 1) ? 1 : -1;
        // The hash's low bit chooses the side, and higher bits set the distance from the centre
        // line, 9 to 13 m.
        const double xw = side * (9.0 + (h >> 8) % 5);
        // sc is pixels per metre at distance z, which sizes the 2.2 m trunk and the crown centred
        // 3.6 m up.
        const double sc = m_focal / z;
        const double x = sx(xw, z);
        const double yb = ScreenY(z);
        p.setBrush(QColor(90, 64, 40));
        p.drawRect(QRectF(x - 0.2 * sc, yb - 2.2 * sc, 0.4 * sc, 2.2 * sc));
        // The crown's shade also comes from the hash, so each tree keeps its own colour.
        p.setBrush(QColor(40 + int(h % 30), 96 + int((h >> 4) % 40), 44));
        p.drawEllipse(QPointF(x, yb - 3.6 * sc), 2.2 * sc, 1.9 * sc);
    }
    const double firstPost = std::ceil((travel + 3) / 50.0);
    p.setBrush(QColor(235, 235, 235));
    for (int n = 16; n >= 0; --n) {
        const double z = (firstPost + n) * 50.0 - travel;
        if (z < 3 || z > 300)
            continue;
        const double sc = m_focal / z;
        for (double side : {-1.0, 1.0}) {
            const double x = sx(side * 5.0, z);
            // Posts stand 5 m either side of the centre line and are 1 m tall. They are at least
            // one pixel wide so distant ones do not vanish.
            p.drawRect(QRectF(x - 0.06 * sc, ScreenY(z) - 1.0 * sc, std::max(1.0, 0.12 * sc), 1.0 * sc));
        }
    }
}

void CSceneRenderer::DrawText(QPainter& p, int x, int y, const QString& text)
{
    const int advance = 6 * m_scale;
    for (QChar ch : text) {
        // Lower case is drawn with upper-case glyphs.
        const ushort u = ch.toUpper().unicode();
        if (u < m_glyphs.size() && !m_glyphs[u].isNull())
            p.drawImage(x, y, m_glyphs[u]);
        // The advance of 6·scale is five dot columns plus a gap. Unknown characters still take
        // their place.
        x += advance;
    }
}

const QImage& CSceneRenderer::Render(const DriveSample& sample, const QString& line1, const QString& line2)
{
    // Sky and ground between them cover every pixel, so no clear is needed before repainting the
    // shared frame.
    QPainter p(&m_frame);
    p.setRenderHint(QPainter::Antialiasing, false);
    DrawSky(p, m_rear ? sample.heading + 180 : sample.heading);
    DrawGround(p, sample);
    if (!m_rear) {
        // The bonnet.
        QPolygonF hood;
        const double w = m_width, h = m_height;
        hood << QPointF(0, h) << QPointF(0, h * 0.93) << QPointF(w * 0.2, h * 0.885) << QPointF(w * 0.8, h * 0.885)
             << QPointF(w, h * 0.93) << QPointF(w, h);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(28, 30, 34));
        p.drawPolygon(hood);
    }
    const int margin = 4 * m_scale;
    DrawText(p, margin, margin, line1);
    // The second line starts 10·scale below the first, which clears the glyphs' 7·scale+2 height.
    DrawText(p, margin, margin + 10 * m_scale, line2);
    return m_frame;
}

} // namespace cardgen
