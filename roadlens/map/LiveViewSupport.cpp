/*
 * Support shared by the live views: fonts and settings with private fallbacks for when no running
 * program supplies them, screen geometry, and the side-window interlock. FollowSideLayout computes
 * rectangles with MainRectAbove and PartnerRectLeftOf or PartnerRectRightOf, and places them with
 * PlaceWindowFrame. A static flag makes calls nested inside that placing return at once.
 */
#include "LiveViewSupport.h"

#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/CRoadlensApp.h"
#include "roadlens/app/FramePlacement.h"

#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

QFont LiveViewFont(int pixelHeight, bool bold, FontFace face)
{
    if (CRoadlensApp* app = CRoadlensApp::Instance(); app && app->fonts.IsCreated())
        return app->fonts.Get(face, pixelHeight, bold);
    static const CFontTable none;
    return none.Get(face, pixelHeight, bold);
}

CInfoSetting& LiveViewSettings()
{
    if (CInfoSetting* s = CInfoSetting::Current())
        return *s;
    // Made and loaded once, and only used while CInfoSetting::Current() is null; it is never
    // deleted, so the references handed out stay valid.
    static CInfoSetting* fallback = [] {
        auto* s = new CInfoSetting();
        s->Load();
        return s;
    }();
    return *fallback;
}

bool OwnerWindowNormal(const QWidget* w)
{
    const QWidget* owner = w->parentWidget() ? w->parentWidget()->window() : w->window();
    return !owner->isMaximized() && !owner->isMinimized();
}

QRect WorkArea(const QWidget* w)
{
    QScreen* screen = w->screen() ? w->screen() : QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect(0, 0, 1920, 1080);
}

QRect MainRectAbove(const QRect& main, const QRect& side, const QRect& work)
{
    QRect r = main;
    // Example: main at y 0 with height 600 and the side window at y 500 gives 0+600 ≠ 500, so the
    // bottom becomes 499.
    if (r.y() + r.height() != side.y())
        r.setBottom(side.y() - 1);
    if (side.y() <= main.y())
        r.setTop(work.y());
    return r;
}

QRect PartnerRectLeftOf(const QRect& moved, const QRect& partner, const QRect& work)
{
    int left = partner.x();
    // A moved window whose left edge has passed the partner's left edge would leave the partner no
    // width. Example: moved x 300, partner x 100 gives a partner spanning 100..299.
    if (moved.x() < partner.x())
        left = work.x();
    return QRect(QPoint(left, moved.y()), QPoint(moved.x() - 1, moved.bottom()));
}

QRect PartnerRectRightOf(const QRect& moved, const QRect& partner, const QRect& work)
{
    const int movedRight = moved.x() + moved.width();
    int right = partner.x() + partner.width();
    if (right < movedRight)
        right = work.x() + work.width();
    return QRect(QPoint(movedRight, moved.y()), QPoint(right - 1, moved.bottom()));
}

void FollowSideLayout(QWidget* self, QWidget* partner, bool partnerOnLeft)
{
    // Shared by every side window, so placing the main or partner window cannot restart the
    // interlock from inside this call.
    static bool following = false;
    CInfoSetting& settings = LiveViewSettings();
    if (following || !settings.layoutInterlock || !self->isVisible())
        return;
    following = true;
    const QRect me = WindowFrameRect(self);
    const QRect work = WorkArea(self);
    // The main window's rectangle comes from the saved settings, not its frame, and the settings
    // take each placement so the next call starts from it.
    if (QWidget* main = self->parentWidget() ? self->parentWidget()->window() : nullptr) {
        const QRect placed = MainRectAbove(settings.mainWindowRect.ToQRect(), me, work);
        if (placed != settings.mainWindowRect.ToQRect() && placed.isValid()) {
            PlaceWindowFrame(main, placed);
            settings.mainWindowRect = RECT::FromQRect(placed);
        }
    }
    if (partner && partner->isVisible()) {
        const QRect old = WindowFrameRect(partner);
        const QRect placed = partnerOnLeft ? PartnerRectLeftOf(me, old, work) : PartnerRectRightOf(me, old, work);
        if (placed != old && placed.isValid())
            PlaceWindowFrame(partner, placed);
    }
    following = false;
}

void PrepareSideWindow(QDialog* window, const QString& name)
{
    window->setObjectName(name);
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    window->setModal(false);
    window->setAttribute(Qt::WA_OpaquePaintEvent);
}
