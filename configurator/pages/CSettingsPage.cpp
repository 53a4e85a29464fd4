#include "CSettingsPage.h"

#include "CQVEdit.h"
#include "IPageHost.h"
#include "common/DialogKeys.h"
#include "common/FontFaces.h"
#include "common/MessageBoxTitle.h"
#include "common/core/Language.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOption>
#include <QSignalBlocker>
#include <QTimer>
#include <algorithm>

CSettingsPage::CSettingsPage(IConfigPage* model, QWidget* parent) : QWidget(parent), m_model(model)
{
    QFont font;
    font.setFamilies(FontFamilies(FontFace::Dotum));
    font.setPointSize(8);
    setFont(font);
    // The layout tables place a group box's title on its frame's top line, where a nested group's
    // title then stands clear of the outer frame; the desktop style would draw the frame below the title.
    setStyleSheet(QStringLiteral("QGroupBox { border: 1px solid palette(mid); margin-top: 0.5em; }"
                                 "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }"));
}

QString CSettingsPage::Caption(const char* key)
{
    const QString k = QString::fromLatin1(key);
    return GetLangString(QStringLiteral("GUI"), k, k);
}

QWidget* CSettingsPage::Add(QWidget* w, Kind kind, const ConfigControl* state, QRect rect)
{
    const bool placed = !rect.isEmpty();
    if (placed) {
        w->setGeometry(rect);
        w->setProperty(kPlaceProperty, rect);
    }
    w->setVisible(false);
    // A control never placed cannot take the keyboard focus either.
    if (!placed)
        w->setFocusPolicy(Qt::NoFocus);
    m_entries.push_back({w, kind, state, placed, rect});
    return w;
}

void CSettingsPage::Changed(const Handler& handler)
{
    if (m_refreshing)
        return;
    if (handler)
        handler();
    // A rule may reach other pages' models (power type, speed unit, service): their sibling
    // windows show it too.
    if (QWidget* stack = parentWidget()) {
        for (CSettingsPage* page : stack->findChildren<CSettingsPage*>(QString(), Qt::FindDirectChildrenOnly))
            if (page != this)
                page->Refresh();
    }
    Refresh();
}

void CSettingsPage::KeepShortened(QLineEdit* field)
{
    // A stored text over the typing limit may be shortened, never lengthened again.
    const int limit = field->property("typingLimit").toInt();
    if (limit > 0)
        field->setMaxLength(std::max<int>(limit, field->text().size()));
}

QLabel* CSettingsPage::Label(const QString& text, QRect rect, const ConfigControl* state)
{
    auto* label = new QLabel(text, this);
    Add(label, Kind::Static, state, rect);
    return label;
}

QLabel* CSettingsPage::TextLabel(QRect rect, const ConfigField* field)
{
    auto* label = new QLabel(this);
    Add(label, Kind::Text, field, rect);
    return label;
}

QGroupBox* CSettingsPage::Group(const QString& text, QRect rect, const ConfigControl* state)
{
    auto* group = new QGroupBox(text, this);
    Add(group, Kind::Static, state, rect);
    group->lower();
    return group;
}

QAbstractButton* CSettingsPage::Check(const QString& text, QRect rect, ConfigCheck* state, Handler onClick)
{
    auto* box = new QCheckBox(text, this);
    Add(box, Kind::Check, state, rect);
    connect(box, &QCheckBox::clicked, this, [this, state, onClick](bool checked) {
        state->checked = checked;
        Changed(onClick);
    });
    return box;
}

QAbstractButton* CSettingsPage::Radio(const QString& text, QRect rect, ConfigCheck* state, Handler onClick)
{
    auto* radio = new QRadioButton(text, this);
    radio->setAutoExclusive(false); // the page sets both radio states itself
    Add(radio, Kind::Check, state, rect);
    connect(radio, &QRadioButton::clicked, this, [this, state, onClick](bool checked) {
        state->checked = checked;
        Changed(onClick);
    });
    return radio;
}

QComboBox* CSettingsPage::Combo(QRect rect, ConfigList* state, Handler onChange)
{
    auto* combo = new QComboBox(this);
    Add(combo, Kind::Combo, state, rect);
    connect(combo, &QComboBox::currentIndexChanged, this, [this, state, onChange](int index) {
        if (m_refreshing)
            return;
        state->selected = index;
        Changed(onChange);
    });
    return combo;
}

QLineEdit* CSettingsPage::Field(QRect rect, ConfigField* state, int limit, bool digits, Handler onEdit)
{
    auto* field = new QLineEdit(this);
    field->setProperty("typingLimit", limit);
    if (limit > 0)
        field->setMaxLength(limit);
    if (digits) {
        field->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), field));
        field->setAlignment(Qt::AlignCenter);
    }
    Add(field, Kind::Field, state, rect);
    connect(field, &QLineEdit::textEdited, this, [this, field, state, onEdit](const QString& text) {
        state->text = text;
        KeepShortened(field);
        if (onEdit)
            Changed(onEdit);
    });
    return field;
}

QLineEdit* CSettingsPage::Field(QRect rect, ConfigField* state, int limit, FieldRange range)
{
    QLineEdit* field = Field(rect, state, limit, true);
    m_ranged.push_back({field, state, state->text});
    field->installEventFilter(this);
    CheckOnFocusLoss(field, [this, field, state, range](bool closing) {
        for (const Ranged& r : m_ranged)
            if (r.field == field)
                return RefuseOutOfRange(*state, range, r.taken, closing);
        return QString();
    });
    return field;
}

CQVEdit* CSettingsPage::Edit(QRect rect, ConfigField* state, int filterMode, int limit)
{
    auto* edit = new CQVEdit(this);
    edit->filterMode = filterMode;
    edit->setProperty("typingLimit", limit);
    if (limit > 0)
        edit->setMaxLength(limit);
    Add(edit, Kind::Field, state, rect);
    connect(edit, &QLineEdit::textEdited, this, [edit, state](const QString& text) {
        state->text = text;
        KeepShortened(edit);
    });
    // A filter that lets a pasted line break through: the file keeps each value on one line.
    if (CQVEdit::Accepts(filterMode, QLatin1Char('\n'))) {
        m_ranged.push_back({edit, state, state->text});
        CheckOnFocusLoss(edit, [this, edit, state](bool closing) {
            for (const Ranged& r : m_ranged)
                if (r.field == edit)
                    return RefuseLineBreak(*state, r.taken, closing);
            return QString();
        });
    }
    return edit;
}

QWidget* CSettingsPage::ControlOf(const ConfigControl* state) const
{
    for (const Entry& e : m_entries)
        if (e.state == state && e.kind != Kind::Static)
            return e.widget;
    return nullptr;
}

void CSettingsPage::Move(const ConfigControl* state, QRect rect)
{
    if (QWidget* w = ControlOf(state))
        Move(w, rect);
}

void CSettingsPage::Move(QWidget* control, QRect rect)
{
    for (Entry& e : m_entries) {
        if (e.widget == control) {
            e.placed = true;
            e.place = rect;
            control->setGeometry(rect);
            control->setProperty(kPlaceProperty, rect);
        }
    }
}

void CSettingsPage::PlaceAll()
{
    for (const auto& [control, rect] : m_pending)
        Move(control, rect);
    m_pending.clear();
}

void CSettingsPage::Refresh()
{
    m_refreshing = true;
    for (const Entry& e : m_entries) {
        QWidget* w = e.widget;
        const QSignalBlocker quiet(w);
        switch (e.kind) {
        case Kind::Static:
            break;
        case Kind::Text:
            static_cast<QLabel*>(w)->setText(static_cast<const ConfigField*>(e.state)->text);
            break;
        case Kind::Check:
            static_cast<QAbstractButton*>(w)->setChecked(static_cast<const ConfigCheck*>(e.state)->checked);
            break;
        case Kind::Combo: {
            auto* combo = static_cast<QComboBox*>(w);
            const auto* list = static_cast<const ConfigList*>(e.state);
            bool same = combo->count() == list->items.size();
            for (int i = 0; same && i < combo->count(); ++i)
                same = combo->itemText(i) == list->items[i].text && combo->itemData(i).toInt() == list->items[i].data;
            if (!same) {
                combo->clear();
                for (const ConfigListItem& item : list->items)
                    combo->addItem(item.text, item.data);
            }
            combo->setCurrentIndex(list->selected);
            break;
        }
        case Kind::Field: {
            auto* field = static_cast<QLineEdit*>(w);
            const QString& text = static_cast<const ConfigField*>(e.state)->text;
            if (field->text() != text) {
                // A stored text longer than the typing limit is shown whole (Qt would cut it).
                const int limit = field->property("typingLimit").toInt();
                field->setMaxLength(limit > 0 ? std::max<int>(limit, text.size()) : 32767);
                field->setText(text);
                field->home(false);
            }
            break;
        }
        }
        if (e.state) {
            w->setEnabled(e.state->enabled);
            w->setVisible(e.placed && e.state->shown);
        } else {
            w->setVisible(e.placed);
        }
    }
    AfterRefresh();
    FitCaptions();
    m_refreshing = false;
}

namespace {

// Least room between a caption and the control to its right.
constexpr int kGap = 4;
// Room kept below and right of the rightmost and lowest control.
constexpr int kMargin = 10;
constexpr qreal kSmallestPoint = 6.0;

// Width `w` needs to show its caption (or every entry of a list) whole in `font`; 0 when it
// has none to fit.
int NeededWidth(const QWidget* w, const QFont& font)
{
    const QFontMetrics fm(font);
    QStyle* style = w->style();
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        if (label->text().isEmpty() || label->wordWrap() || label->textFormat() == Qt::RichText)
            return 0;
        const int frame = label->width() - label->contentsRect().width();
        return fm.size(Qt::TextExpandTabs, label->text()).width() + frame + 2 * label->margin() + std::max(0, label->indent());
    }
    const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
    if (check || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        if (button->text().isEmpty())
            return 0;
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        const QRect contents = style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, w);
        return fm.size(Qt::TextShowMnemonic, button->text()).width() + (w->width() - contents.width());
    }
    if (auto* combo = qobject_cast<const QComboBox*>(w)) {
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i)
            widest = std::max(widest, fm.size(0, combo->itemText(i)).width());
        if (widest == 0)
            return 0;
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        const QRect field = style->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        return widest + 2 + (combo->width() - field.width());
    }
    return 0;
}

// Where the layout table puts a control; a control placed otherwise stands where it is.
QRect PlaceOf(const QWidget* w)
{
    const QVariant place = w->property(CSettingsPage::kPlaceProperty);
    return place.isValid() ? place.toRect() : w->geometry();
}

bool SharesRow(const QRect& a, const QRect& b)
{
    return std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top()) > 3;
}

} // namespace

namespace {

// A shown control of the page: where the table puts it, and whether it is a group box.
struct Shown {
    const QWidget* widget;
    QRect place;
    bool group;
};

// The right edge a control placed at `place` may reach: the inner edge of the smallest group box
// around it, else as far as the page's controls go; short of any control to its right on its row.
int RoomRight(const QWidget* self, const QRect& place, const std::vector<Shown>& shown)
{
    int limit = place.right() + 1;
    int groupWidth = 0;
    for (const Shown& s : shown) {
        if (s.widget == self)
            continue;
        if (s.group && s.place.contains(place) && (groupWidth == 0 || s.place.width() < groupWidth)) {
            groupWidth = s.place.width();
            limit = std::max(place.right() + 1, s.place.right() + 1 - kGap);
        } else if (groupWidth == 0) {
            limit = std::max(limit, s.place.right() + 1);
        }
    }
    for (const Shown& s : shown)
        if (s.widget != self && !s.group && s.place.left() > place.left() && SharesRow(s.place, place))
            limit = std::min(limit, s.place.left() - kGap);
    return limit;
}

} // namespace

void CSettingsPage::FitCaptions()
{
    const QFont base = font();
    std::vector<Shown> shown;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && !w->isWindow())
            shown.push_back({w, PlaceOf(w), qobject_cast<QGroupBox*>(w) != nullptr});
    for (Entry& e : m_entries) {
        QWidget* w = e.widget;
        if (!e.placed || w->isHidden() || qobject_cast<QGroupBox*>(w))
            continue;
        if (e.fitted) {
            w->setFont(base);
            w->setGeometry(e.place);
            e.fitted = false;
        }
        const int limit = RoomRight(w, e.place, shown);
        const int left = e.place.left();
        int needed = NeededWidth(w, base);
        if (needed <= std::min(e.place.right() + 1, limit) - left)
            continue;
        const int room = std::max(limit - left, 1);
        QFont face = base;
        if (needed > room) {
            face.setStretch(QFont::Condensed);
            needed = NeededWidth(w, face);
        }
        for (qreal size = base.pointSizeF() - 0.5; needed > room && size >= kSmallestPoint; size -= 0.5) {
            face.setPointSizeF(size);
            needed = NeededWidth(w, face);
        }
        e.fitted = true;
        if (face != base)
            w->setFont(face);
        if (needed > e.place.width())
            w->setGeometry(left, e.place.top(), std::min(needed, room), e.place.height());
    }
    // A check box standing on a group box's top line, as its title, hides the line behind it.
    for (Entry& e : m_entries) {
        if (!qobject_cast<QCheckBox*>(e.widget) && !qobject_cast<QRadioButton*>(e.widget))
            continue;
        bool onLine = false;
        for (const Entry& g : m_entries) {
            if (!qobject_cast<QGroupBox*>(g.widget) || g.widget->isHidden())
                continue;
            const int line = g.widget->y() + g.widget->fontMetrics().height() / 4;
            const QRect box = e.widget->geometry();
            onLine = onLine || (box.top() < line && box.bottom() > line && box.left() > g.widget->x()
                                && box.left() < g.widget->geometry().right());
        }
        e.widget->setAutoFillBackground(onLine);
    }
    // The page asks for the room its shown controls take; the main dialog grows to it.
    QRect extent;
    for (QObject* child : children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isHidden() && !w->isWindow())
            extent |= w->geometry();
    setMinimumSize(extent.right() + 1 + kMargin, extent.bottom() + 1 + kMargin);
}

void CSettingsPage::keyPressEvent(QKeyEvent* event)
{
    if (!SwallowDialogKeys(event))
        QWidget::keyPressEvent(event);
}

void CSettingsPage::RunCheck(QLineEdit* field, const FieldCheck& check)
{
    if (m_checking)
        return;
    const QString message = check(m_host && m_host->IsClosing());
    if (message.isEmpty())
        return;
    m_checking = true; // the message box takes the focus: no second check meanwhile
    QPointer<QLineEdit> guard(field);
    if (m_host) {
        m_host->ShowPageMessage(message);
    } else {
        QMessageBox box(QMessageBox::NoIcon, QString(), message, QMessageBox::Ok, this);
        WidenToTitle(box);
        box.exec();
    }
    Refresh();
    if (guard)
        guard->setFocus();
    m_checking = false;
    // A click on another tab left the field: the tab changes once this returns, and the page
    // with the refused field comes back, the field keeping the focus.
    QTimer::singleShot(0, this, [this, guard] {
        if (!guard || guard->isVisible())
            return;
        if (m_host)
            m_host->ShowPageOf(this);
        if (guard->isVisible())
            guard->setFocus();
    });
}

void CSettingsPage::CheckOnEdit(QLineEdit* field, FieldCheck check)
{
    connect(field, &QLineEdit::textEdited, this, [this, field, check] { RunCheck(field, check); });
}

void CSettingsPage::CheckOnFocusLoss(QLineEdit* field, FieldCheck check)
{
    m_focusChecks.emplace_back(field, std::move(check));
    field->installEventFilter(this);
}

bool CSettingsPage::eventFilter(QObject* watched, QEvent* event)
{
    // A refused number gives the field back what it held when the user came to it.
    if (event->type() == QEvent::FocusIn) {
        for (Ranged& r : m_ranged)
            if (r.field == watched)
                r.taken = r.state->text;
    }
    if (event->type() == QEvent::FocusOut) {
        // Only a move to another control: a window that pops up or goes inactive leaves the
        // field as it is.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            for (const auto& [field, check] : m_focusChecks)
                if (field == watched)
                    RunCheck(field, check);
        }
    }
    return QWidget::eventFilter(watched, event);
}
