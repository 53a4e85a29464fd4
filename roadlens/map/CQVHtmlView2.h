#pragma once
// The route map of the driving analysis: the day's route on the local page 225, joined into a
// line. The analysis data object hands the route over as an IRouteSink on the loading thread.

#include "CRouteMapView.h"

class CQVHtmlView2 : public CRouteMapView {
    Q_OBJECT
public:
    static constexpr int kControlId = 1412;

    explicit CQVHtmlView2(const MapViewSettings& settings, QWidget* parent = nullptr);

    bool CallScriptFunc1(const QString& name, const QString& a) { return CallScriptFunc(name, {a}); }
    bool CallScriptFunc3(const QString& name, const QString& a, const QString& b, const QString& c)
    {
        return CallScriptFunc(name, {a, b, c});
    }
    bool CallScriptFunc5(const QString& name, const QString& a, const QString& b, const QString& c, const QString& d,
                         const QString& e)
    {
        return CallScriptFunc(name, {a, b, c, d, e});
    }

    // The C library's text for an error number; "FormatMessage Netive Error" when it has none.
    static QString FormatSystemError(int code);

    void ClearRouteIfReady() { OnClearRoute(); }

    // The page's address.
    QUrl BuildLocalPageUrl() const { return QUrl::fromLocalFile(PagePath()); }
};
