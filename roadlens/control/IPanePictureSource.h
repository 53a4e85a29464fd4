#pragma once
// The pictures the video panes show, for windows that draw over them (the privacy editor).
// The pane panel answers; tests hand in a fake.

#include <QImage>

class IPanePictureSource {
public:
    virtual ~IPanePictureSource() = default;
    // The picture pane `camera` shows now, as it shows it (mirrored when the pane mirrors);
    // null when the pane has no picture or there is no such pane.
    virtual QImage Picture(int camera) const = 0;
    // Whether the pane shows its picture mirrored left to right.
    virtual bool IsMirrored(int camera) const = 0;
};
