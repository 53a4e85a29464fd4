#include "CSideWindows.h"

#include "CPanelMain.h"

#include <QApplication>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <utility>

#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/FramePlacement.h"
#include "roadlens/app/WindowPlacement.h"
#include "roadlens/playback/liveviews/CDlgExternal.h"
#include "roadlens/playback/liveviews/CDlgGsensor.h"
#include "roadlens/playback/liveviews/CDlgInfo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"

void CSideWindows::Create(QWidget& frame, CPanelPane* panes)
{
    m_frame = &frame;
    m_panes = panes;
    for (int channel = 0; panes && channel < CPanelPane::kPaneCount; ++channel)
        if (CPaneVideo* pane = panes->Pane(channel))
            QObject::connect(pane, &CPaneVideo::SurfacePainted, &frame, [this](bool picture) { SurfacePainted(picture); });
    if (m_settings.layoutType == 0 || m_settings.layoutType == 1) {
        m_map = new CDlgInfo(&frame);
        m_external = new CDlgExternal(&frame);
        // It comes up by itself over the main window, which keeps the keyboard.
        m_external->setAttribute(Qt::WA_ShowWithoutActivating);
        m_gsensor = new CDlgGsensor(&frame);
        // With the layout interlock the G-sensor window stands left of the map window.
        m_map->SetGsensorWindow(m_gsensor);
        m_gsensor->SetMapWindow(m_map);
    }
}

QRect CSideWindows::OnWorkArea(const QRect& stored) const
{
    return m_workAreas ? FitRectToWorkAreas(stored, m_workAreas()) : stored;
}

void CSideWindows::Restore(QWidget& frame, const std::function<void()>& mainMoved)
{
    if (m_settings.layoutType == 1) {
        ApplyDefaultLayout(frame, mainMoved);
    } else if (m_settings.layoutType == 0) {
        // The G-sensor window first: the map stands right of it.
        if (m_gsensor && m_settings.gsensorVisible) {
            PlaceWindowFrame(m_gsensor, OnWorkArea(m_settings.gsensorRect.ToQRect()));
            m_gsensor->show();
        }
        if (m_map && m_settings.mapVisible) {
            PlaceWindowFrame(m_map, OnWorkArea(m_settings.mapRect.ToQRect()));
            m_map->show();
        }
    }
    // The interlock's rule, as a change of the main window's size runs it.
    if (m_settings.layoutInterlock)
        Snap();
    // Over the main window that owns them; the external data window, already up for the
    // recording opened meanwhile, stays in front: it is small and its values are in no other.
    for (QWidget* side : {static_cast<QWidget*>(m_gsensor), static_cast<QWidget*>(m_map),
                          static_cast<QWidget*>(m_external)})
        if (side && side->isVisible())
            side->raise();
}

void CSideWindows::RestoreAfterFirstPicture(QWidget& frame, std::function<bool()> opening,
                                            std::function<void()> mainMoved, std::function<void()> restored)
{
    if (m_restore != RestoreStep::NotAsked)
        return;
    m_restore = RestoreStep::Waiting;
    m_frame = &frame;
    m_opening = std::move(opening);
    m_mainMoved = std::move(mainMoved);
    m_restored = std::move(restored);
}

void CSideWindows::OpenEnded()
{
    m_openEnded = true;
    if (!m_frame || (m_restore != RestoreStep::Waiting && !m_externalDue))
        return;
    // After what the open's end repaints (a pane reset to its placeholder, a closed box).
    QTimer::singleShot(0, m_frame, [this] {
        if (m_openEnded && !PictureComing())
            ComeAfterPaint(m_restore == RestoreStep::Waiting, m_externalDue);
    });
}

bool CSideWindows::PictureComing() const
{
    for (int channel = 0; m_panes && channel < CPanelPane::kPaneCount; ++channel)
        if (const CPaneVideo* pane = m_panes->Pane(channel); pane && pane->PictureComing())
            return true;
    return false;
}

void CSideWindows::SurfacePainted(bool picture)
{
    if (m_restore != RestoreStep::Waiting && !m_externalDue)
        return;
    // The open's outcome: its picture, or its end without one (a pane that gave its picture up
    // paints once more).
    const bool outcome = picture || (m_openEnded && !PictureComing());
    const bool restore = m_restore == RestoreStep::Waiting && (outcome || !m_opening || !m_opening());
    const bool external = m_externalDue && outcome;
    if (!restore && !external)
        return;
    // After the pass that painted it has reached the screen.
    QTimer::singleShot(0, m_frame, [this, restore, external] { ComeAfterPaint(restore, external); });
}

void CSideWindows::ComeAfterPaint(bool restore, bool external)
{
    if (restore && m_restore == RestoreStep::Waiting) {
        EndWaiting();
        Restore(*m_frame, m_mainMoved);
        if (m_restored)
            m_restored();
    }
    if (external)
        ShowExternal();
}

void CSideWindows::EndWaiting()
{
    m_restore = RestoreStep::Done;
}

void CSideWindows::CancelRestore()
{
    EndWaiting();
    m_externalDue = false;
}

void CSideWindows::ApplyDefaultLayout(QWidget& frame, const std::function<void()>& mainMoved)
{
    CInfoSetting::WindowLayout layout = m_settings.LoadDefaultLayout();
    // Saved on another screen: each window on a work area there is now, in memory too, so that
    // what is stored at close is what is shown.
    layout.app = RECT::FromQRect(OnWorkArea(layout.app.ToQRect()));
    layout.map = RECT::FromQRect(OnWorkArea(layout.map.ToQRect()));
    layout.gsensor = RECT::FromQRect(OnWorkArea(layout.gsensor.ToQRect()));
    m_settings.mainWindowRect = layout.app;
    if (layout.mapVisible)
        m_settings.mapRect = layout.map;
    if (layout.gsensorVisible)
        m_settings.gsensorRect = layout.gsensor;
    PlaceWindowFrame(&frame, layout.app.ToQRect());
    // A side window below the main window that its frame and its minimum size make taller than
    // its rectangle grows up: the main window's bottom then moves up to meet it, as far as the
    // main window's own minimum allows, so neither covers the other's title bar.
    // That may come later, once the window manager has framed the side window.
    QWidget* main = &frame;
    const auto meet = [main, mainMoved](const QRect& side) {
        const QRect app = main->geometry();
        if (side.top() > app.bottom() || side.bottom() <= app.bottom() || side.top() <= app.top())
            return;
        QRect shorter = app;
        shorter.setBottom(std::max(side.top() - 1, app.top() + main->minimumHeight() - 1));
        if (shorter == app)
            return;
        main->setGeometry(shorter);
        if (mainMoved)
            mainMoved();
    };
    if (m_map) {
        PlaceWindowFrame(m_map, layout.map.ToQRect(), meet);
        m_map->setVisible(layout.mapVisible);
    }
    if (m_gsensor) {
        PlaceWindowFrame(m_gsensor, layout.gsensor.ToQRect(), meet);
        m_gsensor->setVisible(layout.gsensorVisible);
    }
}

void CSideWindows::Show()
{
    if (m_gsensor)
        m_gsensor->show();
    if (m_map)
        m_map->show();
}

namespace {

void OpenAt(QWidget* window, const QRect& stored)
{
    if (!window)
        return;
    PlaceWindowFrame(window, stored);
    window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

void CSideWindows::OpenGsensor()
{
    OpenAt(m_gsensor, OnWorkArea(m_settings.gsensorRect.ToQRect()));
}

void CSideWindows::OpenMap()
{
    OpenAt(m_map, OnWorkArea(m_settings.mapRect.ToQRect()));
}

void CSideWindows::Feed(CMgrLocalSearch& manager) const
{
    manager.SetExternalWindow(m_external);
    manager.SetSensorWindow(m_gsensor);
    manager.SetMapWindow(m_map);
}

void CSideWindows::Snap()
{
    const int bottom = m_settings.mainWindowRect.bottom;
    for (QWidget* side : {static_cast<QWidget*>(m_gsensor), static_cast<QWidget*>(m_map)}) {
        if (!side || !side->isVisible())
            continue;
        QRect r = WindowFrameRect(side);
        const int sideBottom = r.y() + r.height();
        if (sideBottom > bottom - 30 && r.y() != bottom) {
            // A window the rule would leave shorter than it can be moves down whole instead.
            const int minimum = std::max(side->minimumHeight(), side->minimumSizeHint().height()) +
                                WindowFrameMargins(side).top() + WindowFrameMargins(side).bottom();
            if (sideBottom - bottom < minimum)
                r.moveTop(bottom);
            else
                r.setTop(bottom);
            PlaceWindowFrame(side, r);
        }
    }
}

void CSideWindows::SaveLayout()
{
    if (m_external && m_externalPlaced) {
        m_settings.externalRect = RECT::FromQRect(ExternalRect());
        m_settings.SaveExternalRect(true);
    }
    const bool mapShown = m_map && m_map->isVisible();
    const bool gsensorShown = m_gsensor && m_gsensor->isVisible();
    if (mapShown) {
        m_settings.mapRect = RECT::FromQRect(WindowFrameRect(m_map));
        m_settings.SaveMapRect(true);
    }
    if (gsensorShown) {
        // GSENSORCHECK goes with GSENSORRECT: the boxes as they are now.
        m_gsensor->SaveCheckFlags();
        m_settings.gsensorRect = RECT::FromQRect(WindowFrameRect(m_gsensor));
        m_settings.SaveGSensorRect(true);
    }
    m_settings.SaveWindowVisibility(mapShown, gsensorShown);
}

void CSideWindows::TitlesChanged()
{
    // The labels take the titles' widths: laid out again.
    if (m_gsensor)
        m_gsensor->Strip()->Relayout();
}

void CSideWindows::DataClosed()
{
    if (m_gsensor) {
        m_gsensor->ClearSamples();
        if (m_gsensor->isVisible())
            m_gsensor->Graph()->update();
    }
    if (m_map)
        m_map->ClearRecord();
}

void CSideWindows::ExternalRecordsLoaded(bool held)
{
    const bool comes = held && !m_externalHeld;
    m_externalHeld = held;
    if (!m_external)
        return;
    if (!held) {
        if (m_external->isVisible())
            m_externalFrame = WindowFrameMargins(m_external);
        m_externalDue = false;
        m_external->hide();
        return;
    }
    if (!comes || m_external->isVisible())
        return;
    // Over the placeholder, or what a chooser just closed left on the screen, before the
    // picture, it stood alone: it waits for the picture, as the windows of the start do.
    m_externalDue = true;
    m_openEnded = false;
}

void CSideWindows::ShowExternal()
{
    if (!std::exchange(m_externalDue, false) || !m_external || !m_externalHeld || m_external->isVisible())
        return;
    // Where the user left it, in this run or an earlier one: on a work area that still exists.
    const QRect stored = m_settings.externalRect.ToQRect();
    const QRect at = m_externalPlaced ? OnWorkArea(ExternalRect())
                                      : (stored.isValid() ? OnWorkArea(stored) : ExternalFirstRect());
    m_externalPlaced = true;
    PlaceWindowFrame(m_external, at, [this](const QRect&) {
        if (m_external->isVisible())
            m_externalFrame = WindowFrameMargins(m_external);
    });
    m_external->show();
    m_external->raise();
}

QSize CSideWindows::ExternalLeastSize() const
{
    return m_external ? m_external->minimumSize() : QSize();
}

QRect CSideWindows::ExternalRect() const
{
    if (m_external->isVisible() || m_externalFrame.isNull())
        return WindowFrameRect(m_external);
    return FrameRectAround(m_external->geometry(), m_externalFrame);
}

QRect CSideWindows::ExternalFirstRect() const
{
    const QRect size = WindowFrameRect(m_external);
    if (!m_frame)
        return size;
    // Its smallest, with the frame it has or will have.
    const QSize least = m_external->minimumSize() + size.size() - m_external->size();
    // The main window has no frame of its own; its panes lie between the tool and transport strips.
    const QRect main = m_frame->geometry();
    const QRect panes(main.left(), main.top() + CPanelMain::kToolMenuHeight, main.width(),
                      main.height() - CPanelMain::kToolMenuHeight - CPanelMain::kSearchPanelHeight);
    // Clear of the program's other windows where there is room.
    QList<QRect> taken;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w != m_frame && w != m_external)
            taken << WindowFrameRect(w);
    // And of those still to come up after the first picture.
    if (m_restore == RestoreStep::Waiting && m_settings.layoutType == 0) {
        if (m_map && m_settings.mapVisible)
            taken << OnWorkArea(m_settings.mapRect.ToQRect());
        if (m_gsensor && m_settings.gsensorVisible)
            taken << OnWorkArea(m_settings.gsensorRect.ToQRect());
    }
    const QRect area = m_workAreas ? WorkAreaFor(main, m_workAreas()) : QRect();
    return PlaceBesideMainWindow(main, panes, size.size(), least, area, taken);
}
