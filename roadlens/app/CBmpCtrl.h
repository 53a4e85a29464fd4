#pragma once
// Holder of one skin image as the skin file loads it: the picture, its size as the bitmap
// header gave it, and the record's rectangle and extra value.

#include <QImage>

class CBmpCtrl {
public:
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
    };

    virtual ~CBmpCtrl() = default;

    // Back to the state of a new holder: no picture, zero size, zero rectangle and value.
    void Clear();

    QImage bitmap;  // Format_RGB32; null when nothing is loaded
    int width = 0;
    int height = 0;
    Rect rect;
    int extra = 0;
};
