#pragma once
// The web map views share this: a Qt WebEngine view that loads a local map page, calls the
// page's global functions by name with text arguments, and hears the page through a web
// channel host object whose one method is CallHostFunc. Right-button input never reaches the
// page (no context menu). Derived views choose the page and react to its completion and to
// the "Initialized" report.

#include "MapViewSettings.h"
#include "platform/MessageWindow.h"

#include <QSet>
#include <QStringList>
#include <QVariant>
#include <QWebEngineView>
#include <functional>

class CMapViewBase;

// The object the page reaches as the channel's "host".
class CMapHostObject : public QObject {
    Q_OBJECT
public:
    explicit CMapHostObject(CMapViewBase& view) : m_view(view) {}
    Q_INVOKABLE void CallHostFunc(const QString& text);

private:
    CMapViewBase& m_view;
};

class CMapViewBase : public QWebEngineView, public platform::CMessageWindow {
    Q_OBJECT
public:
    explicit CMapViewBase(const MapViewSettings& settings, QWidget* parent = nullptr);
    ~CMapViewBase() override;

    // Makes the view usable inside `parent` at `rect` and shows it; the page loads on
    // OnInitialUpdate. True when the view exists.
    bool CreateView(QWidget* parent, const QRect& rect);
    // Loads the view's page (when created).
    void OnInitialUpdate();

    bool IsActive() const { return m_active; }
    bool IsReady() const { return m_ready; }
    bool HasDocument() const { return m_hasDocument; }

    // Calls the page's global function `name` with the texts, passed as string literals.
    // False when the view is not usable, no page is loaded, or the page has no such function
    // (written to the trace log). With `result`, waits for the function's return value.
    bool CallScriptFunc(const QString& name, const QStringList& args, QVariant* result = nullptr);
    bool CallScriptFunc0(const QString& name) { return CallScriptFunc(name, {}); }
    bool CallScriptFunc2(const QString& name, const QString& a, const QString& b) { return CallScriptFunc(name, {a, b}); }

    // doMoveCenter / addSingleRoute with "%f" texts, when both values are non-zero and the
    // page is ready.
    void MoveCenter(double latitude, double longitude);
    void AddRoutePoint(double latitude, double longitude);

    // Learns which functions the loaded page offers; `done` runs with the result.
    void GetDocument2(std::function<void(bool)> done);

    // The page's report.
    virtual void CallHostFunc(const QString& text);

    // Told when the page could not be loaded or its renderer process ended (the view stays
    // empty until a later load succeeds), and when a load succeeded.
    void SetStateHandler(std::function<void(MapViewState)> handler) { m_stateHandler = std::move(handler); }

    platform::LRESULT OnMessage(platform::UINT msg, platform::WPARAM wParam, platform::LPARAM lParam) override;

    const MapViewSettings& Settings() const { return m_settings; }
    // Address of the map library script.
    static QString MapLibraryUrl();

protected:
    // A page finished loading (ok false for a failed load) and its functions are known.
    virtual void OnDocumentComplete(const QUrl& url) = 0;
    // The page address the view loads.
    virtual QUrl PageUrl() const = 0;
    void SetReady(bool ready) { m_ready = ready; }
    platform::LRESULT OnClearRoute();
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void WatchInput();
    void ReportState(MapViewState state);

    const MapViewSettings m_settings;
    std::function<void(MapViewState)> m_stateHandler;
    CMapHostObject m_host{*this};
    bool m_active = false;
    bool m_ready = false;
    bool m_hasDocument = false;
    bool m_rightHeld = false;
    QSet<QString> m_functions;
    QObject* m_watched = nullptr;
};
