#include "CQVHtmlView2.h"

#include <cstring>

CQVHtmlView2::CQVHtmlView2(const MapViewSettings& settings, QWidget* parent)
    : CRouteMapView(MapPage::Analysis, true, settings, parent)
{
    setObjectName(QStringLiteral("CQVHtmlView2"));
}

QString CQVHtmlView2::FormatSystemError(int code)
{
    // The description alone, without glibc's "Unknown error N" for numbers it does not know.
    const char* text = strerrordesc_np(code);
    return text ? QString::fromLocal8Bit(text) : QStringLiteral("FormatMessage Netive Error");
}
