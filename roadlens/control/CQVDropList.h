#pragma once
// The list inside the drop-down popup: fixed-height items in case-insensitive alphabetical
// order, each drawn as a framed band in the list colour with its text in black; the current
// item carries a double frame in the selection colour.
//
// It remembers the index the user last chose (the saved index), to which a cancelled choice
// returns. SelChange() is emitted for every choice the user makes with the mouse or the
// keyboard, also when the item clicked is already the current one; changes made by the
// program emit nothing. The popup that holds the list closes when it loses the focus.

#include <QColor>
#include <QFont>
#include <QListWidget>

class CQVDropList : public QListWidget {
    Q_OBJECT
public:
    explicit CQVDropList(QWidget* parent = nullptr);

    // Inserts the text in order (after the texts it equals) and returns its index. When the
    // list holds exactly one item, the saved index is selected again first.
    int AddString(const QString& text);

    // The font of the items; the item height becomes the font's height.
    void SetFont(const QFont& font);
    bool HasFont() const { return m_hasFont; }
    int ItemHeight() const { return m_itemHeight; }

    // Frame and back colour of the items and of the list.
    void SetListColour(const QColor& colour);
    // The selection frame becomes the highlight blue.
    void SetSelColour();

    int SavedIndex() const { return m_savedIndex; }
    void SetSavedIndex(int index) { m_savedIndex = index; }

    // Makes an item current without telling anyone.
    void SelectSilently(int index);

    QColor ListColour() const { return m_listColour; }
    QColor SelectionColour() const { return m_selColour; }
    const QFont& ItemFont() const { return m_font; }

signals:
    void SelChange();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    friend class CQVDropListDelegate;
    QFont m_font;
    bool m_hasFont = false;
    int m_itemHeight = 16;
    QColor m_listColour{255, 255, 255};
    QColor m_selColour{247, 247, 239};
    int m_savedIndex = 0;
    bool m_silent = false;
};
