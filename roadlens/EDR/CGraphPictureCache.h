#pragma once
// Keeps a day-graph picture painted as an image while what it shows stays the same, so a cursor
// step repaints by copying instead of scanning the day again. The cursor line is the one item
// that moves: the picture is kept twice, without it and with it at every column, and a paint
// copies the second image's column under the cursor into the first. Painting is per pixel, so
// that column holds exactly what a paint with the cursor there would give.

#include "GraphPicture.h"

#include "common/core/WinTypes.h"

#include <QFont>
#include <QImage>
#include <functional>
#include <optional>

class QPainter;

class CGraphPictureCache {
public:
    // Everything a kept picture depends on, the cursor aside.
    struct Key {
        quint64 data = 0; // the analysis data's revision, 0 for none
        quint64 look = 0; // the settings' and fonts' generation
        QSize size;
        int hours = 0;
        SYSTEMTIME firstTime{};
        bool operator==(const Key&) const = default;
    };

    // Paints the picture for `key`, calling `build` only when the key changed since the last
    // paint on a device of the same pixel ratio. `cursorColumn` is where the picture's cursor line
    // lies now (none without one).
    void Paint(QPainter& painter, const Key& key, const std::function<GraphPicture()>& build,
               std::optional<int> cursorColumn, const QFont& small, const QFont& title);

private:
    void Render(const GraphPicture& picture, QSize size, qreal ratio, const QFont& small, const QFont& title);

    std::optional<Key> m_key;
    qreal m_ratio = 1;    // the device's pixel ratio the images were made for
    QImage m_plain;       // without the cursor line
    QImage m_underCursor; // with the cursor line at every column; null without a cursor line
};
