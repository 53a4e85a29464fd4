/*
 * Implements the shared web map view. The constructor exposes `m_host` to the page as "host" over
 * a web channel, injects the channel client script and wires the load and renderer signals.
 * CreateView sets `m_active`, and OnInitialUpdate then loads PageUrl. Each finished load resets
 * the function list, reports the state and asks GetDocument2 for the page's global functions; only
 * then does OnDocumentComplete run. `m_ready` is set only when the page sends "Initialized".
 * CallScriptFunc needs `m_active`, a non-empty function list and a known name.
 */
#include "CMapViewBase.h"

#include "CWebPage.h"
#include "common/core/TraceLog.h"
#include "platform/UserMessages.h"

#include <QChildEvent>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <QMouseEvent>
#include <QTimer>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>

using namespace platform;

// Forwards to the virtual view method, so derived views' overrides receive the page's reports.
void CMapHostObject::CallHostFunc(const QString& text)
{
    m_view.CallHostFunc(text);
}

CMapViewBase::CMapViewBase(const MapViewSettings& settings, QWidget* parent)
    : QWebEngineView(parent), CMessageWindow(this), m_settings(settings)
{
    setContextMenuPolicy(Qt::NoContextMenu);
    // Lets the local page file read other file URLs and reach remote URLs.
    QWebEngineSettings* s = page()->settings();
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);

    // The channel is parented to the page, so the page deletes it; registering `m_host` as "host"
    // gives page scripts `host.CallHostFunc`.
    auto* channel = new QWebChannel(page());
    channel->registerObject(QStringLiteral("host"), &m_host);
    page()->setWebChannel(channel);

    // The channel's client script, ahead of the page's own.
    QFile client(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (client.open(QIODevice::ReadOnly)) {
        QWebEngineScript script;
        script.setName(QStringLiteral("qwebchannel"));
        script.setSourceCode(QString::fromUtf8(client.readAll()));
        script.setInjectionPoint(QWebEngineScript::DocumentCreation);
        script.setWorldId(QWebEngineScript::MainWorld);
        page()->scripts().insert(script);
    }

    connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
        // Every finished load drops the previous page's function list, so CallScriptFunc refuses
        // calls until GetDocument2 has refilled it.
        m_hasDocument = false;
        m_functions.clear();
        if (!ok) {
            m_ready = false;
            TraceLog(LogLocation(__LINE__, __FILE__), "map page failed to load: %s", url().toString().toUtf8().constData());
            ReportState(MapViewState::PageFailed);
            return;
        }
        ReportState(MapViewState::Working);
        // Asynchronous; OnDocumentComplete runs only when at least one global function was found,
        // with `url()` read when the answer arrives.
        GetDocument2([this](bool got) {
            if (got)
                OnDocumentComplete(url());
        });
    });
    connect(page(), &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int code) {
                m_ready = false;
                m_hasDocument = false;
                m_functions.clear();
                TraceLog(LogLocation(__LINE__, __FILE__), "map renderer ended: status %d, code %d", int(status), code);
                ReportState(MapViewState::RendererEnded);
            });
    WatchInput();
}

CMapViewBase::~CMapViewBase()
{
    DetachMessages();
}

bool CMapViewBase::CreateView(QWidget* parent, const QRect& rect)
{
    m_active = true;
    setParent(parent);
    setGeometry(rect);
    show();
    return true;
}

void CMapViewBase::OnInitialUpdate()
{
    if (m_active)
        load(PageUrl());
}

void CMapViewBase::GetDocument2(std::function<void(bool)> done)
{
    // Collects the names of the enumerable window properties that are functions; the try/catch
    // skips properties whose access throws.
    const QString script = QStringLiteral(
        "(function(){var n=[];for(var k in window){try{if(typeof window[k]==='function')n.push(k);}catch(e){}}return n;})()");
    page()->runJavaScript(script, [this, done](const QVariant& names) {
        m_functions.clear();
        for (const QVariant& n : names.toList())
            m_functions.insert(n.toString());
        // An empty list counts as no document.
        m_hasDocument = !m_functions.isEmpty();
        done(m_hasDocument);
    });
}

bool CMapViewBase::CallScriptFunc(const QString& name, const QStringList& args, QVariant* result)
{
    // Needs CreateView to have run and a function list from GetDocument2.
    if (!m_active || !m_hasDocument)
        return false;
    if (!m_functions.contains(name)) {
        TraceLog(LogLocation(__LINE__, __FILE__), "map page has no function %s", name.toUtf8().constData());
        return false;
    }
    // Each argument becomes a quoted string literal, so the page always gets strings; 12.5 arrives
    // as the string "12.5". The name is also quoted and looked up through `window[...]` rather
    // than pasted into code.
    QStringList literals;
    for (const QString& a : args)
        literals << CWebPage::JsString(a);
    // Errors inside the function come back as a marked value and go to the trace log.
    const QString script = QStringLiteral("(function(){try{return {v:window[%1](%2)};}catch(e){return {e:String(e)};}})()")
                               .arg(CWebPage::JsString(name), literals.join(QLatin1Char(',')));
    // Unwraps the `{v:...}` answer, or logs the `{e:...}` text and returns an empty QVariant,
    // since "v" is then absent.
    const auto report = [name](const QVariant& answer) -> QVariant {
        const QVariantMap map = answer.toMap();
        if (map.contains(QStringLiteral("e")))
            TraceLog(LogLocation(__LINE__, __FILE__), "map page function %s failed: %s", name.toUtf8().constData(),
                     map.value(QStringLiteral("e")).toString().toUtf8().constData());
        return map.value(QStringLiteral("v"));
    };
    // Without `result` the call does not wait; true means only that the script was queued.
    if (!result) {
        page()->runJavaScript(script, report);
        return true;
    }
    // Waits in a nested event loop, so other events are handled meanwhile. If the 5000 ms timer
    // quits first, the result is false.
    QEventLoop loop;
    bool answered = false;
    page()->runJavaScript(script, [&](const QVariant& answer) {
        *result = report(answer);
        answered = true;
        loop.quit();
    });
    QTimer::singleShot(5000, &loop, &QEventLoop::quit);
    // The flag is checked in case the answer arrived before the loop started.
    if (!answered)
        loop.exec();
    return answered;
}

void CMapViewBase::MoveCenter(double latitude, double longitude)
{
    // A coordinate of exactly 0 on either axis is skipped, as is any call before the page sent
    // "Initialized". `%f` gives six decimals, for example 48.2 becomes "48.200000".
    if (latitude != 0 && longitude != 0 && m_ready)
        CallScriptFunc2(QStringLiteral("doMoveCenter"), QString::asprintf("%f", latitude), QString::asprintf("%f", longitude));
}

void CMapViewBase::AddRoutePoint(double latitude, double longitude)
{
    if (latitude != 0 && longitude != 0 && m_ready)
        CallScriptFunc2(QStringLiteral("addSingleRoute"), QString::asprintf("%f", latitude),
                        QString::asprintf("%f", longitude));
}

void CMapViewBase::CallHostFunc(const QString& text)
{
    // Only this exact text sets `m_ready`; other texts are left to overrides.
    if (text == QLatin1String("Initialized")) {
        m_ready = true;
        TraceLog(LogLocation(__LINE__, __FILE__), "map page initialized");
    }
}

// Returns 1 whether or not the clear was sent.
LRESULT CMapViewBase::OnClearRoute()
{
    if (m_ready)
        CallScriptFunc0(QStringLiteral("clearRoute"));
    return 1;
}

// Handles only the clear-route message and returns 0 for the rest, so derived OnMessage can chain
// here.
LRESULT CMapViewBase::OnMessage(UINT msg, WPARAM, LPARAM)
{
    if (msg == WM_USER_MAP_CLEAR_ROUTE)
        return OnClearRoute();
    return 0;
}

void CMapViewBase::ReportState(MapViewState state)
{
    // With no handler set, the states are dropped.
    if (m_stateHandler)
        m_stateHandler(state);
}

QString CMapViewBase::MapLibraryUrl()
{
    return QStringLiteral("file:///usr/share/javascript/leaflet/leaflet.js");
}

// Chromium draws into a child widget made after the view; its input passes the filter.
void CMapViewBase::WatchInput()
{
    // Filters each QWidget child that differs from the last one watched; `m_watched` holds only
    // the latest.
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && w != m_watched) {
            w->installEventFilter(this);
            m_watched = w;
        }
}

bool CMapViewBase::event(QEvent* e)
{
    // Catches the render widget once it is added after construction.
    if (e->type() == QEvent::ChildPolished)
        WatchInput();
    return QWebEngineView::event(e);
}

bool CMapViewBase::eventFilter(QObject* watched, QEvent* e)
{
    switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<QMouseEvent*>(e);
        // Every right-button event is swallowed. A press sets `m_rightHeld`, while a release or
        // double click clears it.
        if (mouse->button() == Qt::RightButton) {
            m_rightHeld = e->type() != QEvent::MouseButtonRelease;
            if (e->type() == QEvent::MouseButtonDblClick)
                m_rightHeld = false;
            return true;
        }
        // While the right button is held, other button events are swallowed too.
        if (m_rightHeld)
            return true;
        break;
    }
    case QEvent::ContextMenu:
        return true;
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Moves and wheel turns are swallowed while the right button is held, so a right-drag
        // never pans or zooms the map.
        if (m_rightHeld)
            return true;
        break;
    default:
        break;
    }
    // Other events go on to the watched child.
    return QWebEngineView::eventFilter(watched, e);
}
