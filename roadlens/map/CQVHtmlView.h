#pragma once
// The playback map: the recording's route as node markers and the current position as an
// arrow on the local map page 214.

#include "CRouteMapView.h"

class CQVHtmlView : public CRouteMapView {
    Q_OBJECT
public:
    explicit CQVHtmlView(const MapViewSettings& settings, QWidget* parent = nullptr);

    bool CreateInDialog(QWidget* parent, const QRect& rect) { return CreateView(parent, rect); }
};
