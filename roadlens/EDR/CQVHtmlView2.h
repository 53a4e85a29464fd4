#pragma once
// The route map of the driving analysis: the day's route on the local page 225. The analysis
// data object hands the route over as an IRouteSink on the loading thread; the points wait
// under a lock until the draw request reaches the interface thread. While the page has not
// reported "Initialized" the request keeps the points; they are drawn once it has.

#include "roadlens/playback/liveviews/CMapViewBase.h"
#include "roadlens/playback/liveviews/QV_MapPath.h"
#include "roadlens/store/IRouteSink.h"

#include <mutex>
#include <vector>

class CQVHtmlView2 : public CMapViewBase, public IRouteSink {
    Q_OBJECT
public:
    static constexpr int kPageId = 225;
    static constexpr int kControlId = 1412;

    explicit CQVHtmlView2(QWidget* parent = nullptr);
    ~CQVHtmlView2() override;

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

    // IRouteSink; any thread. A clear empties the collected points at once and clears the
    // page's route when it is ready.
    void ClearRoute() override;
    void AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude) override;
    void DrawRoute() override;
    void AddPathRecord(const QV_MapPath& point);
    int PointCount() const;

    void ClearRouteIfReady() { OnClearRoute(); }
    // Sends the points, draws the line and centres on the first point, then frees them: 1.
    // Not ready: 1, the points stay and are drawn when the page reports ready. No points: 0,
    // nothing called.
    platform::LRESULT OnDrawRoute();
    bool IsPending() const { return m_pending; }
    void CallHostFunc(const QString& text) override;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // The page file in the program folder and its address.
    static QString PagePath();
    static QUrl BuildLocalPageUrl();

protected:
    void OnDocumentComplete(const QUrl& url) override;
    QUrl PageUrl() const override { return BuildLocalPageUrl(); }

private:
    bool m_pending = false;  // a draw request came before the page was ready
    mutable std::mutex m_mutex;
    std::vector<QV_MapPath> m_points;
};
