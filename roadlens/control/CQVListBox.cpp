#include "CQVListBox.h"

#include "ControlSupport.h"
#include "ListBoxLayout.h"

#include <QApplication>
#include <QFocusEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QTimer>
#include <algorithm>
#include <optional>

namespace {

// An item with its record and its height; the record goes with the item. Its text and height
// are its own, not values of its data: tens of thousands of items are added at once, and each
// value set would cost allocations and a look through the item's values. A text set later goes
// through the item's data as well, which tells the view.
class ListBoxItem : public QListWidgetItem {
public:
    ListBoxItem(const QString& text, int height) : m_text(text), height(height) {}
    QVariant data(int role) const override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            return m_text;
        return role == Qt::SizeHintRole ? QVariant(QSize(0, height)) : QListWidgetItem::data(role);
    }
    void setData(int role, const QVariant& value) override
    {
        if (role == Qt::DisplayRole || role == Qt::EditRole)
            m_text = value.toString();
        QListWidgetItem::setData(role, value);
    }

private:
    QString m_text;

public:
    std::optional<QV_ListItem> record;
    int height = 0;
};

ListBoxItem* ItemAt(const QListWidget& list, int index)
{
    return static_cast<ListBoxItem*>(list.item(index));
}

} // namespace

class CQVListBoxDelegate : public QStyledItemDelegate {
public:
    explicit CQVListBoxDelegate(CQVListBox* list) : QStyledItemDelegate(list), m_list(list) {}

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QV_ListItem* record = m_list->ItemRecord(index.row());
        if (!record)
            return;
        const bool selected = option.state & QStyle::State_Selected;
        const bool disabled = !(option.state & QStyle::State_Enabled) || (record->state & QV_ListItem::kDisabled);
        const QRect item = option.rect;

        p->save();
        p->fillRect(item, m_list->backColour);
        p->setPen(selected ? m_list->selectedFrameColour : m_list->normalFrameColour);
        p->setBrush(selected ? m_list->selectedFillColour : m_list->backColour);
        p->drawRect(ListItemFrameRect(item).adjusted(0, 0, -1, -1));

        p->setFont(m_list->m_itemFont);
        p->setPen(selected && !disabled ? m_list->selectedTextColour : m_list->normalTextColour);
        const QString text = index.data(Qt::DisplayRole).toString();
        const QRect textRect = ListItemTextRect(item, p->fontMetrics().height());
        // Each part aligned in its column as before, in the face that fits it there.
        const std::vector<ListItemTextPart> parts = ListItemTextParts(text, textRect);
        const QList<FittedText> fitted = FitListItemText(text, textRect, m_list->m_itemFont);
        for (size_t i = 0; i < parts.size() && qsizetype(i) < fitted.size(); ++i) {
            p->setFont(fitted[qsizetype(i)].font);
            p->drawText(parts[i].rect, parts[i].alignment | Qt::TextSingleLine | Qt::TextExpandTabs, parts[i].text);
        }
        p->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const ListBoxItem* item = ItemAt(*m_list, index.row());
        return item ? QSize(0, item->height) : QStyledItemDelegate::sizeHint(option, index);
    }

private:
    CQVListBox* m_list;
};

CQVListBox::CQVListBox(QWidget* parent) : QListWidget(parent), m_itemFont(ControlFont(14, false))
{
    setItemDelegate(new CQVListBoxDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFrameShape(QFrame::NoFrame);
    SetColors(selectedFrameColour);
    // The slices of a long fill come one per turn of the event loop.
    m_sliceTimer = new QTimer(this);
    m_sliceTimer->setSingleShot(true);
    m_sliceTimer->setInterval(0);
    connect(m_sliceTimer, &QTimer::timeout, this, [this] { AddSlice(kSliceItems); });
}

void CQVListBox::SetColors(const QColor& selectedFrame)
{
    backColour = QColor(239, 239, 239);
    selectedFrameColour = selectedFrame;
    normalFrameColour = QColor(160, 160, 170);
    selectedTextColour = QColor(239, 239, 239);
    normalTextColour = QColor(0, 0, 0);
    selectedFillColour = QColor(94, 115, 160);
    // The part below the last item shows the back colour.
    QPalette pal = palette();
    pal.setColor(QPalette::Base, backColour);
    setPalette(pal);
    viewport()->update();
}

void CQVListBox::SetItemFont(const QFont& font)
{
    m_itemFont = font;
    viewport()->update();
}

int CQVListBox::ItemHeight(const QString& text)
{
    // Only the first character decides the height, measured once in the window's default font.
    const bool pair = text.size() >= 2 && text.at(0).isHighSurrogate();
    const char32_t first = text.isEmpty() ? 0xFFFFFFFF
                           : pair         ? (char32_t(text.at(0).unicode()) << 16) | text.at(1).unicode()
                                          : char32_t(text.at(0).unicode());
    const auto known = m_heights.constFind(first);
    if (known != m_heights.cend())
        return *known;
    return *m_heights.insert(first, ListItemHeight(text, QFontMetrics(QApplication::font(this))));
}

QListWidgetItem* CQVListBox::NewItem(const QString& text, int image, int value)
{
    auto* item = new ListBoxItem(text, ItemHeight(text));
    QV_ListItem& record = item->record.emplace();
    record.image = image;
    record.value = value;
    // A list whose items are all of one height is laid out without asking each item its size.
    if (count() == 0)
        m_uniformHeight = item->height;
    else if (m_uniformHeight != item->height)
        m_uniformHeight = -1;
    return item;
}

int CQVListBox::AddItem(const QString& text, int image)
{
    addItem(NewItem(text, image, 0));
    setUniformItemSizes(m_uniformHeight > 0);
    return count() - 1;
}

void CQVListBox::AddItems(const QStringList& texts, const QList<int>& values)
{
    FinishAdding(); // an earlier fill's rest keeps its place before these
    m_pendingTexts = texts;
    m_pendingValues = values;
    m_pendingNext = 0;
    // Told of each row as it comes, the view would follow each one (its layout, its selection,
    // its editors' places): it is told once, as of a model reset, when the first slice is in.
    {
        const QSignalBlocker quiet(model());
        AddPending(kFirstSliceItems);
    }
    setUniformItemSizes(m_uniformHeight > 0);
    reset();
    if (Adding())
        m_sliceTimer->start();
}

void CQVListBox::AddPending(qsizetype most)
{
    const qsizetype end = std::min(m_pendingTexts.size(), m_pendingNext + most);
    for (qsizetype i = m_pendingNext; i < end; ++i)
        addItem(NewItem(m_pendingTexts[i], -1, m_pendingValues.value(i)));
    m_pendingNext = end;
    m_pendingAt = count();
    if (end == m_pendingTexts.size()) {
        m_pendingTexts.clear();
        m_pendingValues.clear();
        m_pendingNext = 0;
    }
}

void CQVListBox::AddSlice(qsizetype most)
{
    if (!Adding())
        return;
    // Items taken out or added otherwise since: the rest would not follow the items they belong after.
    if (count() != m_pendingAt) {
        m_pendingTexts.clear();
        m_pendingValues.clear();
        m_pendingNext = 0;
        return;
    }
    const int first = count();
    {
        const QSignalBlocker quiet(model());
        AddPending(most);
    }
    setUniformItemSizes(m_uniformHeight > 0);
    // Appended after every row the view knows: its current row and selection stand as they are.
    rowsInserted(QModelIndex(), first, count() - 1);
    if (Adding())
        m_sliceTimer->start();
}

void CQVListBox::FinishAdding()
{
    AddSlice(m_pendingTexts.size());
}

void CQVListBox::SetItemTexts(const QStringList& texts)
{
    FinishAdding();
    {
        const QSignalBlocker quiet(model());
        for (int row = 0; row < count() && row < texts.size(); ++row)
            item(row)->setText(texts[row]);
    }
    viewport()->update();
}

void CQVListBox::changeEvent(QEvent* event)
{
    // Heights are measured again in a new default font.
    if (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::FontChange)
        m_heights.clear();
    QListWidget::changeEvent(event);
}

QV_ListItem* CQVListBox::ItemRecord(int index)
{
    ListBoxItem* item = ItemAt(*this, index);
    return item && item->record ? &*item->record : nullptr;
}

const QV_ListItem* CQVListBox::ItemRecord(int index) const
{
    const ListBoxItem* item = ItemAt(*this, index);
    return item && item->record ? &*item->record : nullptr;
}

int CQVListBox::SetItemValue(int index, int value)
{
    ListBoxItem* item = ItemAt(*this, index);
    if (!item)
        return -1;
    if (!item->record)
        item->record.emplace();
    item->record->value = value;
    return 0;
}

int CQVListBox::GetItemValue(int index) const
{
    const QV_ListItem* record = ItemRecord(index);
    return record ? record->value : -1;
}

void CQVListBox::FreeItemData()
{
    m_pendingTexts.clear();
    m_pendingValues.clear();
    m_pendingNext = 0;
    for (int i = count() - 1; i >= 0; --i)
        ItemAt(*this, i)->record.reset();
}

void CQVListBox::focusInEvent(QFocusEvent* event)
{
    if (currentRow() >= 0) {
        QListWidget::focusInEvent(event);
        return;
    }
    // The view makes the first row current on a focus without one; that row is taken back
    // without a word to the owner.
    const QSignalBlocker quiet(this);
    QListWidget::focusInEvent(event);
    setCurrentRow(-1);
}

void CQVListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    QListWidget::mouseDoubleClickEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex at = indexAt(event->position().toPoint());
    const QV_ListItem* record = at.isValid() ? ItemRecord(at.row()) : nullptr;
    if (record && (record->state & QV_ListItem::kDisabled))
        return;
    emit DoubleClicked();
}
