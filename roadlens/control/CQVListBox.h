#pragma once
// The list of the recording list panel and of the event list: owner-drawn items of variable
// height, each painted as a framed band with its text laid out in columns (see
// ListBoxLayout.h). Every item carries a QV_ListItem record; owners keep their own number in
// it (SetItemValue) and read it back from the current item.
//
// A double-click on an item reaches the owner as DoubleClicked(), except on an item whose
// record is marked disabled; a double-click below the last item is passed on too.
//
// The focus makes no row current: owners open a recording on every change of the current row,
// and a list whose selection was cleared would otherwise open its first recording when it is
// clicked into, before the row pressed.

#include "QV_ListItem.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QListWidget>

class QTimer;

class CQVListBox : public QListWidget {
    Q_OBJECT
public:
    explicit CQVListBox(QWidget* parent = nullptr);

    // The six colours: the given frame of the selected item, and the fixed others.
    void SetColors(const QColor& selectedFrame);

    // Appends an item with a fresh record (value 0, the image, state 0) and sets its height
    // from the text's first character; returns its index.
    int AddItem(const QString& text, int image = -1);
    // Appends an item per text as AddItem does (image -1), each with the value at its index
    // (0 where there is none), and has the view take them in at once. The current row and the
    // selection are cleared. Of a longer list the first kFirstSliceItems (more rows than a list
    // shows on any screen) are added now and the rest in slices of kSliceItems between the
    // window's events, so that tens of thousands of lines never hold the window; count() grows
    // as they come (Adding()).
    void AddItems(const QStringList& texts, const QList<int>& values = {});
    static constexpr int kFirstSliceItems = 256;
    static constexpr int kSliceItems = 4000;
    // Items of an AddItems still to come.
    bool Adding() const { return !m_pendingTexts.isEmpty(); }
    // Adds them now: a row among them is about to be used.
    void FinishAdding();
    // Writes the texts of the first items again (their heights stay), the view told once.
    void SetItemTexts(const QStringList& texts);

    // -1 when the index has no item.
    int SetItemValue(int index, int value);
    int GetItemValue(int index) const;

    // The record of an item; null when the index has no item or its record was freed.
    QV_ListItem* ItemRecord(int index);
    const QV_ListItem* ItemRecord(int index) const;

    // Drops every item's record (items without one are not drawn), and the items an AddItems
    // has still to add. The records also go with their items, so clearing the list without this
    // loses nothing.
    void FreeItemData();

    // The font of the item texts (the status-bar face, 14 px).
    void SetItemFont(const QFont& font);

    QColor backColour{239, 239, 239};
    QColor selectedFrameColour{104, 209, 254};
    QColor normalFrameColour{160, 160, 170};
    QColor selectedTextColour{239, 239, 239};
    QColor normalTextColour{0, 0, 0};
    QColor selectedFillColour{94, 115, 160};

signals:
    void DoubleClicked();

protected:
    void changeEvent(QEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;

private:
    friend class CQVListBoxDelegate;
    // The height of an item of this text: by its first character, measured once per character.
    int ItemHeight(const QString& text);
    // A new item of this text with a fresh record, not yet in the list.
    QListWidgetItem* NewItem(const QString& text, int image, int value);
    // Up to `most` of the items still to come appended, the view not told; the rest stay.
    void AddPending(qsizetype most);
    // The next slice of them, the view told of its rows.
    void AddSlice(qsizetype most);

    QFont m_itemFont;
    QHash<char32_t, int> m_heights; // by first character, in the window's default font
    int m_uniformHeight = 0;        // of every item since the list was last empty; -1 when they differ
    // An AddItems' items still to come: its texts and values from m_pendingNext on, to be
    // appended to a list of m_pendingAt items (one changed otherwise drops them).
    QStringList m_pendingTexts;
    QList<int> m_pendingValues;
    qsizetype m_pendingNext = 0;
    int m_pendingAt = 0;
    QTimer* m_sliceTimer = nullptr;
};
