#pragma once
// The popup of a drop-down button: a borderless window on top of the others that holds the
// list. It closes when the user clicks outside it. A choice in the list counts only while the
// mouse pointer is inside the popup (a click there, or a key pressed with the pointer over
// it); any other change of the selection is taken back.

#include "CQVDropList.h"

#include <QWidget>

class CQVDropButton;

class CQVListWnd : public QWidget {
    Q_OBJECT
public:
    // Hidden, owned by the button.
    explicit CQVListWnd(CQVDropButton* owner);

    CQVDropList& List() { return m_list; }
    const CQVDropList& List() const { return m_list; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void OnSelChange();

    CQVDropButton* m_owner;
    CQVDropList m_list;
};
