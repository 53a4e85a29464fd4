#pragma once
// Reading a settings page's controls by their rectangles, as the layout tables give them, and
// showing a page with a host that records what it is told.

#include "configurator/pages/IPageHost.h"

#include <QDebug>
#include <QDir>
#include <QLabel>
#include <QRect>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>
#include <QtTest>

namespace pageprobe {

inline QString RectText(const QRect& r)
{
    return QStringLiteral("%1,%2,%3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

inline QStringList Sorted(QStringList list)
{
    list.sort();
    return list;
}

// Where the layout table puts a control: the settings pages keep it in a property, as a
// caption that needs more room may be widened or narrowed.
inline QRect PlaceOf(const QWidget* w)
{
    const QVariant place = w->property("layoutPlace");
    return place.isValid() ? place.toRect() : w->geometry();
}

// The rectangles of the page's visible controls, sorted.
inline QStringList VisibleRects(QWidget& page)
{
    QStringList rects;
    for (QWidget* w : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (w->isVisibleTo(&page))
            rects << RectText(PlaceOf(w));
    return Sorted(rects);
}

// The control of type T (no label) at `rect`, shown or not.
template <class T>
T* At(QWidget& page, const QRect& rect)
{
    for (QWidget* w : page.findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
        if (PlaceOf(w) == rect && !qobject_cast<QLabel*>(w))
            if (auto* t = qobject_cast<T*>(w))
                return t;
    qWarning() << "no control at" << RectText(rect);
    return nullptr;
}

// A picture of the page in the test artefacts folder.
inline void SaveArtifact(QWidget& w, const QString& name)
{
    const QString folder = qEnvironmentVariable("RL_TEST_ARTIFACTS");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    w.resize(620, 600);
    w.grab().save(QDir(folder).filePath(name + QStringLiteral(".png")));
}

// A page host that records the messages a page shows.
class Host : public IPageHost {
public:
    bool closing = false;
    QStringList messages;
    bool IsClosing() const override { return closing; }
    void ShowPageMessage(const QString& text) override { messages << text; }
};

// A page in a window of its own, shown and active so that the focus moves.
class ShownPage {
public:
    explicit ShownPage(QWidget* page)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.resize(620, 600);
        window.show();
        window.activateWindow();
    }
    bool Active() { return QTest::qWaitForWindowActive(&window); }
    QWidget window;
};

} // namespace pageprobe
