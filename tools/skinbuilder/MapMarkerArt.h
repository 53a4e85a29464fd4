#pragma once
// The map page's marker images: the position arrow, the camera and the route node, at the
// sizes the page places them with.

#include <QImage>
#include <QList>
#include <QString>

struct MapMarkerArt {
    QString fileName; // inside the program folder
    QImage image;
};

QList<MapMarkerArt> MapMarkers();
