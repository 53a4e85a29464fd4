/*
 * Swallows presses of the keys it was given. Install hooks a window and the controls it holds at
 * that moment; eventFilter drops a matching press before its target sees it.
 */
#include "CKeyFilter.h"

#include <QKeyEvent>
#include <QWidget>

CKeyFilter::CKeyFilter(QList<int> keys, QObject* parent) : QObject(parent), m_keys(std::move(keys)) {}

void CKeyFilter::Install(QWidget* window)
{
    window->installEventFilter(this);
    // Controls created after this call are not filtered.
    for (QWidget* child : window->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool CKeyFilter::eventFilter(QObject* watched, QEvent* event)
{
    // Other events, and other keys, go on as usual.
    if (event->type() == QEvent::KeyPress && m_keys.contains(static_cast<QKeyEvent*>(event)->key()))
        return true;
    return QObject::eventFilter(watched, event);
}
