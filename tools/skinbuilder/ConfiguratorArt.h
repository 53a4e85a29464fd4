#pragma once
// The configuration tool's own pictures, kept apart from Roadlens's skin numbers.

#include <QImage>

// The welcome picture (390 x 250); the tool draws its version, step text and bar over its
// lower part.
QImage RenderWelcomeBitmap();

// Where the picture goes under the program folder.
inline const char* WelcomeBitmapName()
{
    return "configurator_res/welcome.png";
}
