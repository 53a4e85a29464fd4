#pragma once
// The programs' icons for the desktop's application menu and file manager, at the sizes of
// the hicolor icon theme.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <vector>

// Sizes in pixels of the square icons the theme carries.
const std::vector<int>& AppIconSizes();

// Roadlens: a road seen through a lens. Riviruzozore: a memory card with a gear.
QImage RenderRoadlensIcon(int size);
QImage RenderRiviruzozoreIcon(int size);
// The same drawings as scalable SVG documents on the 256-unit canvas.
QByteArray RoadlensIconSvg();
QByteArray RiviruzozoreIconSvg();

struct AppIconArt {
    QString fileName;  // inside the icon theme folder: "<n>x<n>/apps/<name>.png"
    QImage image;
};

// Every icon of both programs with the file it goes to.
std::vector<AppIconArt> AppIcons();

struct ScalableIconArt {
    QString fileName;  // inside the icon theme folder: "scalable/apps/<name>.svg"
    QByteArray document;
};

std::vector<ScalableIconArt> ScalableAppIcons();
