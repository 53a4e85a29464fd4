#pragma once
// Swallows the given keys in a window and all its controls, so that only buttons and the
// close box act: no default button on Enter, no cancel on Esc, no focus move on Tab.

#include <QList>
#include <QObject>

class QWidget;

class CKeyFilter : public QObject {
    Q_OBJECT
public:
    CKeyFilter(QList<int> keys, QObject* parent);

    // Filters `window` and every control it holds now.
    void Install(QWidget* window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> m_keys;
};
