#pragma once
// What the search panel needs of the main frame it sits in: a press on the panel's own
// background goes on to the frame (its bottom resize band and window drag depend on it).
#include <QPoint>

class ISearchPanelOwner {
public:
    virtual ~ISearchPanelOwner() = default;
    // Height of the frame's client area; the panel is its bottom 100 pixels.
    virtual int FrameClientHeight() const = 0;
    // A left press at this point of the frame's client area.
    virtual void OnPanelPress(QPoint framePoint) = 0;
};
