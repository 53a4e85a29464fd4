#pragma once
// The playback map: the recording's route as node markers and the current position as an
// arrow on the local map page 214.

#include "CRouteMapView.h"

class CQVHtmlView : public CRouteMapView {
    Q_OBJECT
public:
    static constexpr int kPageId = 214;

    explicit CQVHtmlView(QWidget* parent = nullptr);

    bool CreateInDialog(QWidget* parent, const QRect& rect) { return CreateView(parent, rect); }

    // The page file in the program folder.
    static QString PagePath() { return PagePathOf(kPageId); }
};
