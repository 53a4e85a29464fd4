/*
 * Holds the popup's items in a list view whose delegate draws every row at one height in the list
 * colour, with a double frame around the current row. The delegate reads the list's private font,
 * colours and item height directly. Because of that, the setters only repaint, and SetFont also
 * lays the rows out again. m_silent is raised around changes made by the program, so the
 * currentRowChanged hook emits SelChange only for the user's own choices.
 */
#include "CQVDropList.h"

#include "DropListLayout.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

class CQVDropListDelegate : public QStyledItemDelegate {
public:
    explicit CQVDropListDelegate(CQVDropList* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // The drawing reaches one pixel past the item's rectangle on every side, so neighbouring
        // rows' frames overlap.
        const QRect r = option.rect.adjusted(-1, -1, 1, 1);
        p->save();
        p->setPen(m_list->m_listColour);
        p->setBrush(m_list->m_listColour);
        p->drawRect(r.adjusted(0, 0, -1, -1));
        if (index.row() == m_list->currentRow()) {
            p->setPen(Qt::NoPen);
            p->setBrush(Qt::NoBrush);
            // Two one-pixel rings, set one and two pixels in from the frame, make up the double
            // selection frame.
            for (int inset : {1, 2}) {
                const QRect frame = r.adjusted(inset, inset, -inset, -inset);
                p->fillRect(QRect(frame.left(), frame.top(), frame.width(), 1), m_list->m_selColour);
                p->fillRect(QRect(frame.left(), frame.bottom(), frame.width(), 1), m_list->m_selColour);
                p->fillRect(QRect(frame.left(), frame.top(), 1, frame.height()), m_list->m_selColour);
                p->fillRect(QRect(frame.right(), frame.top(), 1, frame.height()), m_list->m_selColour);
            }
        }
        // The items this list holds carry no colours of their own: black text, selected or not.
        p->setPen(Qt::black);
        p->setFont(m_list->m_font);
        const QRect textRect(r.left() + 4, r.top(), r.width() - 4 - 5, r.height());
        const QString text = index.data(Qt::DisplayRole).toString();
        p->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                    p->fontMetrics().elidedText(text, Qt::ElideRight, textRect.width()));
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        // Every row has the same height: the font's height, or 16 before any font is set.
        return QSize(1, m_list->m_itemHeight);
    }

private:
    CQVDropList* m_list;
};

CQVDropList::CQVDropList(QWidget* parent) : QListWidget(parent)
{
    setItemDelegate(new CQVDropListDelegate(this));
    setFrameShape(QFrame::NoFrame);
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAutoFillBackground(true);
    // The default white goes into the palette as well, so the area below the last item matches the
    // rows.
    SetListColour(m_listColour);
    connect(this, &QListWidget::currentRowChanged, this, [this](int) {
        if (!m_silent)
            emit SelChange();
    });
}

int CQVDropList::AddString(const QString& text)
{
    if (count() == 1)
        SelectSilently(m_savedIndex);
    QStringList texts;
    texts.reserve(count());
    for (int i = 0; i < count(); ++i)
        texts.append(item(i)->text());
    // The insertion index is worked out from all current texts, so each call walks the whole list.
    const int at = DropListInsertIndex(texts, text);
    // An insert can move the current row, and that move must not be reported as a user choice.
    m_silent = true;
    insertItem(at, text);
    m_silent = false;
    return at;
}

void CQVDropList::SetFont(const QFont& font)
{
    m_font = font;
    m_hasFont = true;
    setFont(font);
    m_itemHeight = QFontMetrics(font).height();
    doItemsLayout();
    viewport()->update();
}

void CQVDropList::SetListColour(const QColor& colour)
{
    m_listColour = colour;
    QPalette pal = palette();
    pal.setColor(QPalette::Base, colour);
    pal.setColor(QPalette::Window, colour.darker(125));  // the scroll bar's groove
    pal.setColor(QPalette::Button, colour);
    setPalette(pal);
    viewport()->update();
}

void CQVDropList::SetSelColour()
{
    m_selColour = QColor(22, 119, 204);
    viewport()->update();
}

void CQVDropList::SelectSilently(int index)
{
    m_silent = true;
    // Any index outside 0 to count() - 1, including -1, leaves no row current.
    if (index >= 0 && index < count())
        setCurrentRow(index);
    else
        setCurrentRow(-1);
    m_silent = false;
    viewport()->update();
}

void CQVDropList::mousePressEvent(QMouseEvent* event)
{
    // The row is read before the base handler runs, because that handler makes the clicked item
    // current.
    const int before = currentRow();
    const QModelIndex at = indexAt(event->position().toPoint());
    QListWidget::mousePressEvent(event);
    // A click on the item that is already current is a choice as well.
    if (event->button() == Qt::LeftButton && at.isValid() && at.row() == before && currentRow() == before)
        emit SelChange();
}
