#pragma once
// Draws what a dash camera sees at one moment of the drive: sky and hills that turn with the
// heading, a road that bends with the turn rate, lane marks, posts and trees that stream past
// at the driven speed, the car's bonnet, and the recorder's time stamp. Text uses a built-in
// dot-matrix face, so the pictures do not depend on installed fonts or a GUI application.

#include "CDriveModel.h"

#include <QImage>
#include <QString>
#include <array>

class QPainter;

namespace cardgen {

class CSceneRenderer {
public:
    CSceneRenderer(int width, int height, bool rearView);

    // The second text line of a channel's pictures: camera and speed.
    static QString Caption(int channel, double speedKmh);

    // The picture (QImage::Format_RGB32) for a moment; valid until the next call.
    const QImage& Render(const DriveSample& sample, const QString& line1, const QString& line2);

private:
    void DrawSky(QPainter& p, double heading);
    void DrawGround(QPainter& p, const DriveSample& s);
    void DrawText(QPainter& p, int x, int y, const QString& text);
    double ScreenY(double z) const;

    int m_width;
    int m_height;
    bool m_rear;
    int m_horizon;
    double m_focal;
    int m_scale;
    QImage m_frame;
    QImage m_panorama;
    std::array<QImage, 128> m_glyphs;
};

} // namespace cardgen
