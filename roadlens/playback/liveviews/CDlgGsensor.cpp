/*
 * A side window with a CWndInfo strip at the top and a CWndSensorInfo graph below it. A cursor
 * time comes in through WM_USER_UPDATE_SENSOR or through the queued UpdateSensor. From it the
 * graph's cursor is set, its traces and events are switched by the strip's boxes, and the strip
 * shows the values of the current sample. Tick state and frame go to LiveViewSettings, guarded by
 * m_restored and m_shownThisRun.
 */
#include "CDlgGsensor.h"

#include "roadlens/map/LiveViewSupport.h"
#include "common/core/Language.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/FramePlacement.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/DateTimeText.h"
#include "common/core/TimeBase.h"

#include <QCloseEvent>

using namespace platform;

CDlgGsensor::CDlgGsensor(QWidget* owner) : QDialog(owner), CMessageWindow(this)
{
    PrepareSideWindow(this, QStringLiteral("CDlgGsensor"));
    setMinimumSize(kMinimumSize);
    m_strip = new CWndInfo(this);
    m_graph = new CWndSensorInfo(this);
    // The window opens twice as wide as its minimum, at the minimum height.
    resize(kMinimumSize.width() * 2, kMinimumSize.height());
    SetTitle();
}

CDlgGsensor::~CDlgGsensor()
{
    DetachMessages();
    // Saving here as well as on close stores the state when the window is destroyed without being
    // closed.
    SaveState();
}

void CDlgGsensor::SetTitle()
{
    setWindowTitle(GetLangString("ToolTip", "VIEWINFORMATION", "VIEWINFORMATION"));
}

LRESULT CDlgGsensor::OnMessage(UINT msg, WPARAM wParam, LPARAM)
{
    switch (msg) {
    case WM_USER_UPDATE_SENSOR:
        // wParam carries a pointer to the cursor's milliseconds; a zero wParam gives cursor 0.
        OnUpdateSensor(wParam ? *reinterpret_cast<const qint64*>(wParam) : 0);
        return 0;
    case WM_USER_RELOAD_TEXT:
        SetTitle();
        m_strip->Relayout();
        return 0;
    default:
        return 0;
    }
}

void CDlgGsensor::RedrawIndicators()
{
    m_strip->DrawValues();
}

void CDlgGsensor::UpdateSensor(qint64 frameTime)
{
    // Queued with this as context, so it runs later on the window's thread; frameTime is captured
    // by value.
    QMetaObject::invokeMethod(this, [this, frameTime] { OnUpdateSensor(frameTime); }, Qt::QueuedConnection);
}

void CDlgGsensor::OnUpdateSensor(qint64 cursorMs)
{
    // A hidden window neither moves its graph nor sets its texts.
    if (!isVisible())
        return;
    const SensorBoxes boxes = m_strip->Boxes();
    std::array<bool, kTraceCount> traces{};
    // The box array holds the event boxes first; the trace switches follow from kEventBoxCount on.
    for (int t = 0; t < kTraceCount; ++t)
        traces[t] = boxes[kEventBoxCount + t];
    m_graph->SetCursor(cursorMs);
    m_graph->SetSwitches(traces, EventMaskFromBoxes(boxes));
    m_graph->update();

    const QV_SensorInfo current = m_graph->CurrentSample();
    QString time;
    // The sample's time is shown only in debug runs; otherwise an empty text is passed.
    if (CRoadlensApp* app = CRoadlensApp::Instance(); app && app->debug) {
        const SYSTEMTIME st = MsToSystemTime(current.time);
        // Milliseconds are divided into hundredths: 456 ms shows as 45.
        time = FormatTime(st.wHour, st.wMinute, st.wSecond, st.wMilliseconds / 10, true);
    }
    m_strip->SetValueTexts(MakeSensorValueTexts(current, LiveViewSettings().useMile != 0), time);
}

void CDlgGsensor::SaveCheckFlags()
{
    LiveViewSettings().gsensorCheck = static_cast<int>(CheckFlagsFromBoxes(m_strip->Boxes()));
}

void CDlgGsensor::Redraw()
{
    // The window's own update repaints only what its opaque children leave uncovered (nothing).
    m_strip->Relayout();
    m_graph->update();
}

void CDlgGsensor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    m_shownThisRun = true;
    SetTitle();
    // The boxes are taken from the settings once per showing; closeEvent clears m_restored, so the
    // next show takes them again.
    if (!m_restored) {
        m_strip->TickBoxes(BoxesFromCheckFlags(static_cast<uint32_t>(LiveViewSettings().gsensorCheck)));
        m_restored = true;
    }
}

void CDlgGsensor::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The strip keeps its fixed height at the top, and the graph fills the rest.
    m_strip->setGeometry(0, 0, width(), CWndInfo::kHeight);
    m_graph->setGeometry(0, CWndInfo::kHeight, width(), height() - CWndInfo::kHeight);
    FollowSideLayout(this, m_map, false);
}

void CDlgGsensor::closeEvent(QCloseEvent* event)
{
    SaveState();
    m_restored = false;
    QDialog::closeEvent(event);
}

void CDlgGsensor::SaveState()
{
    // A window never shown, or whose boxes were never set from the settings, would overwrite
    // what the main frame saved with its defaults.
    CInfoSetting& settings = LiveViewSettings();
    if (m_restored)
        SaveCheckFlags();
    // A window hidden since it was shown was stored then: hidden, its frame is no longer known.
    const bool shown = m_shownThisRun && isVisible();
    if (shown)
        settings.gsensorRect = RECT::FromQRect(WindowFrameRect(this));
    // The rectangle is saved as shown only when the window is visible and its owner is in normal
    // state.
    if (m_restored)
        settings.SaveGSensorRect(shown && OwnerWindowNormal(this));
}
