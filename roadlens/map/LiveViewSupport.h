#pragma once
// What the live views share: the application's fonts and settings, and the side-window
// interlock that keeps the main, map and G-sensor windows side by side.

#include "roadlens/app/CFontTable.h"

class QDialog;

#include <QFont>
#include <QRect>

class CInfoSetting;
class QWidget;

// The shared font of that face, height and weight; one made alike when the program has none.
QFont LiveViewFont(int pixelHeight, bool bold, FontFace face = FontFace::Dotum);

// The running program's settings, or a default-loaded private copy when there is none.
CInfoSetting& LiveViewSettings();

// The common shape of the modeless windows that follow the played frame.
void PrepareSideWindow(QDialog* window, const QString& name);

// True when the window that owns `w` is neither maximised nor minimised.
bool OwnerWindowNormal(const QWidget* w);

// Work area of the screen that shows `w`.
QRect WorkArea(const QWidget* w);

// The main window's rectangle after a side window moved to `side` (screen rectangles): its
// bottom meets the side window's top; when the side window reaches its top, it starts at the
// work area's top.
QRect MainRectAbove(const QRect& main, const QRect& side, const QRect& work);

// Where the partner window goes beside a resized window `moved`: same top and bottom, on the
// given side. `partner` is its current rectangle. The far edge keeps its place unless the
// partner would turn inside out, then it runs to the work area's edge.
QRect PartnerRectLeftOf(const QRect& moved, const QRect& partner, const QRect& work);
QRect PartnerRectRightOf(const QRect& moved, const QRect& partner, const QRect& work);

// Runs the interlock of a side window that changed size. `partnerOnLeft` tells on which side
// the partner stands; it may be null or hidden. Nested calls (the partner's own resize) do
// nothing.
void FollowSideLayout(QWidget* self, QWidget* partner, bool partnerOnLeft);
