#pragma once
// The playback map: the recording's route as node markers and the current position as an
// arrow on the local map page. A playback load hands it the route from any thread
// (IRouteSink); the points wait under a lock until the page is ready to draw them.

#include "CMapViewBase.h"
#include "QV_MapPath.h"
#include "roadlens/store/IRouteSink.h"

#include <mutex>
#include <vector>

class CQVHtmlView : public CMapViewBase, public IRouteSink {
    Q_OBJECT
public:
    static constexpr int kPageId = 214;

    explicit CQVHtmlView(QWidget* parent = nullptr);
    ~CQVHtmlView() override;

    bool CreateInDialog(QWidget* parent, const QRect& rect) { return CreateView(parent, rect); }

    // IRouteSink; any thread.
    void ClearRoute() override;
    void AddPathPoint(const SYSTEMTIME& time, double latitude, double longitude) override;
    void DrawRoute() override;

    void CallHostFunc(const QString& text) override;
    // Sends the collected points to the page and centres on the first; 0 when there were none.
    platform::LRESULT OnDrawRoute();
    bool IsPending() const { return m_pending; }
    int PointCount() const;

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    // The page file in the program folder.
    static QString PagePath();

protected:
    void OnDocumentComplete(const QUrl& url) override;
    QUrl PageUrl() const override;

private:
    mutable std::mutex m_mutex;
    std::vector<QV_MapPath> m_points;
    bool m_pending = false;
};
