#pragma once
// The configuration tool's own pictures, kept apart from Roadlens's skin numbers.

#include <QImage>
#include <vector>

// The welcome picture (390 x 250); the tool draws its version, step text and bar over its
// lower part.
QImage RenderWelcomeBitmap();

// Bitmap 135, the motion-grid editor's marked cell: 50 x 50 of the check pattern, magenta
// being the transparent colour.
QImage RenderMotionPatternBitmap();

struct ConfiguratorPicture {
    const char* fileName;  // under the program folder
    QImage image;
};

// Every picture of the tool with the file it goes to.
std::vector<ConfiguratorPicture> ConfiguratorPictures();
