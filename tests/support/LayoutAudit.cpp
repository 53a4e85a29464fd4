/*
 * Audits how a Qt window is laid out and reports each problem as a Finding: a control reaching
 * past its parent or the screen, two sibling controls overlapping, a caption that does not fit its
 * room, or a text that looks like an untranslated language key. AuditWindow hands the window to an
 * Auditor, whose Run checks the window itself and then Walk descends the visible widget tree,
 * running CheckOverlap on each pair of siblings and CheckTexts on each control. Footprint measures
 * only what a control paints, so the see-through parts of labels and check boxes do not count as
 * overlaps. AuditTextBoxes applies the same checks to a flat list of painted texts, LanguageKeys
 * reads the key set that LooksLikeRawKey matches against, and Report turns the findings into text.
 */
#include "LayoutAudit.h"

#include "common/DialogUnits.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStyle>
#include <QStyleOption>
#include <QTabBar>
#include <QTextDocument>
#include <QToolButton>
#include <QTreeView>
#include <QTableView>
#include <QWidget>
#include <QtMath>

namespace layoutaudit {
namespace {

// Newlines are escaped so that a finding stays on one line; a caption longer than 48 characters
// keeps its first 45 plus "...", so a 60-character text shows as 48 characters between the quotes.
QString Quoted(QString text)
{
    text.replace(QLatin1Char('\n'), QLatin1String("\\n"));
    if (text.size() > 48)
        text = text.left(45) + QLatin1String("...");
    return QLatin1Char('"') + text + QLatin1Char('"');
}

// Prints x, y, width and height, for example QRect(10, 20, 30, 40) as "(10,20 30x40)".
QString RectText(const QRect& r)
{
    return QStringLiteral("(%1,%2 %3x%4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

// The text a control shows as its caption, for naming it.
QString CaptionOf(const QWidget* w)
{
    // The first cast that matches decides; a combo box is named by its current entry, a line edit
    // by its value, and any other widget gets an empty string, which NameOf leaves out.
    if (auto* l = qobject_cast<const QLabel*>(w))
        return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(w))
        return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(w))
        return g->title();
    if (auto* c = qobject_cast<const QComboBox*>(w))
        return c->currentText();
    if (auto* e = qobject_cast<const QLineEdit*>(w))
        return e->text();
    return {};
}

// Builds the class name, then "#" and the object name unless it is empty or starts with "qt_",
// then the quoted caption, for example QPushButton#save "Save".
QString NameOf(const QWidget* w)
{
    QString name = QString::fromLatin1(w->metaObject()->className());
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        name += QLatin1Char('#') + w->objectName();
    const QString caption = CaptionOf(w);
    if (!caption.isEmpty())
        name += QLatin1Char(' ') + Quoted(caption);
    return name;
}

// A window is named by its quoted title when it has one, otherwise like any control.
QString WindowName(const QWidget* window)
{
    if (!window->windowTitle().isEmpty())
        return Quoted(window->windowTitle());
    return NameOf(window);
}

// The control with those of its ancestors below the window that carry a caption or a name.
QString PathOf(const QWidget* w, const QWidget* window)
{
    QStringList parts{NameOf(w)};
    // The walk stops below the window so that it is not repeated in the path; ancestors with
    // neither a caption nor a usable name are skipped, and prepending puts the outermost first.
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (!CaptionOf(p).isEmpty() || (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_"))))
            parts.prepend(NameOf(p));
    return parts.join(QLatin1String(" / "));
}

// Height a text of `lines` lines needs: a little of the descent may be cut before a glyph is.
int NeededHeight(const QFontMetrics& fm, int lines)
{
    // With lineSpacing 16, height 15 and descent 4, two lines need 16 + 15 - 2 - 1 = 28 px.
    return (lines - 1) * fm.lineSpacing() + fm.height() - fm.descent() / 2 - 1;
}

QSize TextSize(const QFontMetrics& fm, const QString& text, bool mnemonic)
{
    // With mnemonic set, an ampersand marks a shortcut and is not measured, so "&Save" measures as
    // "Save"; without it the ampersand counts as a character.
    return fm.size(Qt::TextExpandTabs | (mnemonic ? Qt::TextShowMnemonic : 0), text);
}

// What a control shows, in its parent's coordinates: a plain label or a check box covers only
// its text (and indicator), the rest of its rectangle being see-through; other controls their
// whole rectangle.
QRect Footprint(const QWidget* w)
{
    // The geometry is in the parent's coordinates; the text rectangles below are in the widget's
    // own and are moved by its top-left corner before being returned.
    const QRect all = w->geometry();
    // Measures one unwrapped line, or with wrap the text broken at the room's width (the 100000
    // height leaves it unbounded), and places that size in the room by the alignment.
    const auto textBox = [w](const QString& text, const QRect& room, Qt::Alignment align, bool wrap, bool mnemonic) {
        const QFontMetrics fm(w->font());
        QSize size = TextSize(fm, text, mnemonic);
        if (wrap)
            size = fm.boundingRect(QRect(0, 0, room.width(), 100000), Qt::TextWordWrap | Qt::TextExpandTabs, text).size();
        return QStyle::alignedRect(w->layoutDirection(), align, size, room);
    };
    if (auto* label = qobject_cast<const QLabel*>(w)) {
        // A frame, a filled background, a pixmap or rich text paints the label's whole rectangle,
        // so only a plain text label is reduced to its text.
        const bool plain = label->frameShape() == QFrame::NoFrame && !label->autoFillBackground()
                        && label->pixmap().isNull() && label->textFormat() != Qt::RichText
                        && !(label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
        if (!plain)
            return all;
        // An empty plain label paints nothing; its empty footprint is never reported as reaching
        // out or overlapping.
        if (label->text().isEmpty())
            return {};
        // The indent narrows only the left and right sides, the margin every side, as CheckLabel
        // does too.
        QRect room = label->contentsRect();
        const int margin = label->margin() + qMax(0, label->indent());
        room.adjust(margin, label->margin(), -margin, -label->margin());
        const QRect box = textBox(label->text(), room, QStyle::visualAlignment(w->layoutDirection(), label->alignment()),
                                  label->wordWrap(), label->buddy() != nullptr);
        // Clipped to the label first, so text wider than the label adds nothing beyond its
        // rectangle.
        return (box & label->rect()).translated(all.topLeft());
    }
    const bool check = qobject_cast<const QCheckBox*>(w) != nullptr;
    if (check || qobject_cast<const QRadioButton*>(w)) {
        auto* button = static_cast<const QAbstractButton*>(w);
        QStyleOptionButton opt;
        opt.initFrom(button);
        opt.text = button->text();
        QStyle* style = w->style();
        // The footprint is the style's indicator rectangle, joined with the text centred
        // vertically in the contents area when there is a caption.
        QRect box = style->subElementRect(check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator, &opt, w);
        if (!button->text().isEmpty()) {
            const QRect room = style->subElementRect(check ? QStyle::SE_CheckBoxContents : QStyle::SE_RadioButtonContents, &opt, w);
            box |= textBox(button->text(), room, Qt::AlignLeft | Qt::AlignVCenter, false, true);
        }
        return (box & w->rect()).translated(all.topLeft());
    }
    return all;
}

class Auditor {
public:
    // The window name is computed once and reused for every finding.
    Auditor(const QWidget* window, const Options& options)
        : m_window(window), m_options(options), m_windowName(WindowName(window)) {}

    QList<Finding> Run()
    {
        // An invalid screen rectangle turns this check off; the frame geometry includes the
        // window's frame, not only its client area.
        if (m_options.screen.isValid() && !m_options.screen.contains(m_window->frameGeometry()))
            Add(m_window, QStringLiteral("window %1 leaves the screen %2")
                              .arg(RectText(m_window->frameGeometry()), RectText(m_options.screen)));
        CheckRawKey(m_window, m_window->windowTitle(), QStringLiteral("title"));
        // Only when the options ask for it, for a top-level window with a title, against the width
        // titlebar::Width gives for that title.
        if (m_options.titleFits && m_window->isWindow() && !m_window->windowTitle().isEmpty()
            && titlebar::Width(m_window->windowTitle()) > m_window->width())
            Add(m_window, QStringLiteral("title needs %1 px with the title bar's buttons, the window is %2 px wide")
                              .arg(titlebar::Width(m_window->windowTitle()))
                              .arg(m_window->width()));
        // The window's own texts are checked here because Walk checks only its children.
        CheckTexts(m_window);
        Walk(m_window, false);
        return m_findings;
    }

private:
    // The window itself is named alone; any other control by its path below the window.
    void Add(const QWidget* w, const QString& problem)
    {
        m_findings.append({m_windowName, w == m_window ? NameOf(w) : PathOf(w, m_window), problem});
    }

    // Hidden widgets and those that are windows of their own are left out, as are widgets in
    // noPlacement; since Walk handles only shown widgets, those in noPlacement also escape the
    // text checks and are not descended into. isVisibleTo lets a window that is not yet shown be
    // audited.
    bool Shown(const QWidget* w) const
    {
        return !w->isWindow() && w->isVisibleTo(m_window) && !m_options.noPlacement.contains(w);
    }

    // Controls that draw all they hold themselves: their inner widgets are theirs to place.
    static bool IsLeaf(const QWidget* w)
    {
        // QScrollArea is excluded because Walk descends into its content widget; other scroll
        // areas, such as item views, are treated as leaves.
        return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QComboBox*>(w)
            || qobject_cast<const QAbstractSpinBox*>(w) || qobject_cast<const QLineEdit*>(w)
            || qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTabBar*>(w)
            || qobject_cast<const QProgressBar*>(w) || qobject_cast<const QLabel*>(w)
            || (qobject_cast<const QAbstractScrollArea*>(w) && !qobject_cast<const QScrollArea*>(w));
    }

    // Checks each shown child against the parent, against its later siblings and for its texts,
    // then descends; with scrolled true the reach-past check is skipped.
    void Walk(const QWidget* parent, bool scrolled)
    {
        QList<const QWidget*> shown;
        // Only direct widget children are siblings here; deeper widgets are reached by the
        // recursion.
        for (QObject* o : parent->children()) {
            auto* w = qobject_cast<const QWidget*>(o);
            if (w && Shown(w))
                shown.append(w);
        }
        // The parent's own rectangle, in the same coordinates as the children's footprints.
        const QRect area = parent->rect();
        for (int i = 0; i < shown.size(); ++i) {
            const QWidget* w = shown[i];
            const QRect r = Footprint(w);
            // Empty footprints are never reported. A footprint (190,0 20x10) in a 200x100 parent
            // is reported with 10x10 px inside.
            if (!scrolled && !r.isEmpty() && !area.contains(r)) {
                const QRect inside = r & area;
                Add(w, QStringLiteral("%1 reaches past %2 %3 (%4 of %5x%6 px inside)")
                           .arg(RectText(r), parent == m_window ? QStringLiteral("the window") : NameOf(parent),
                                RectText(area), inside.isEmpty() ? QStringLiteral("nothing")
                                                                 : QStringLiteral("%1x%2").arg(inside.width()).arg(inside.height()))
                           .arg(r.width()).arg(r.height()));
            }
            // Starting at i + 1 checks each pair once, and the finding is filed under the earlier
            // sibling.
            for (int j = i + 1; j < shown.size(); ++j)
                CheckOverlap(w, shown[j]);
            CheckTexts(w);
            // The content widget is checked against its own rectangle, not the viewport, so
            // content scrolled out of view is not reported as reaching past.
            if (auto* scroll = qobject_cast<const QScrollArea*>(w)) {
                if (scroll->widget() && scroll->widget()->isVisibleTo(m_window)) {
                    CheckTexts(scroll->widget());
                    Walk(scroll->widget(), false);
                }
            } else if (!IsLeaf(w)) {
                // Containers are descended into; leaves are not, so a combo box's or spin box's
                // inner widgets are not audited.
                Walk(w, false);
            }
        }
    }

    void CheckOverlap(const QWidget* a, const QWidget* b)
    {
        // Both footprints are in the common parent's coordinates, since the two widgets are
        // siblings.
        const QRect ra = Footprint(a), rb = Footprint(b);
        const QRect both = ra & rb;
        if (both.isEmpty())
            return;
        // A group box frames the controls placed over it.
        if ((qobject_cast<const QGroupBox*>(a) && ra.contains(rb)) || (qobject_cast<const QGroupBox*>(b) && rb.contains(ra)))
            return;
        // Any other overlap is reported, including a control only partly inside a group box.
        Add(a, QStringLiteral("%1 overlaps %2 %3 by %4x%5 px at (%6,%7)")
                   .arg(RectText(ra), NameOf(b), RectText(rb))
                   .arg(both.width()).arg(both.height()).arg(both.x()).arg(both.y()));
    }

    void CheckRawKey(const QWidget* w, const QString& text, const QString& what)
    {
        // Goes through the Options overload, so texts in literalTexts are never reported.
        if (LooksLikeRawKey(text, m_options))
            Add(w, QStringLiteral("%1 %2 is a raw language key").arg(what, Quoted(text)));
    }

    void Cut(const QWidget* w, const QString& text, const QSize& needed, const QRect& room, const QString& what = {})
    {
        // Reads, for example, entry "Abc" needs 120x18 px, has 100x16 (10,2 100x16).
        Add(w, QStringLiteral("%1%2 needs %3x%4 px, has %5x%6 %7")
                   .arg(what.isEmpty() ? QString() : what + QLatin1Char(' '), Quoted(text))
                   .arg(needed.width()).arg(needed.height()).arg(room.width()).arg(room.height())
                   .arg(RectText(room)));
    }

    // Whether `text` fits `room` (single or several lines, no wrapping) in the metrics.
    void FitLine(const QWidget* w, const QString& text, const QFontMetrics& fm, const QRect& room, bool mnemonic,
                 const QString& what = {})
    {
        if (text.isEmpty())
            return;
        const QSize size = TextSize(fm, text, mnemonic);
        // Lines come only from newline characters, with no wrapping; the width from fm.size is
        // that of the widest line.
        const int lines = int(text.count(QLatin1Char('\n'))) + 1;
        // The height reported is NeededHeight, which allows part of the descent to be cut, not the
        // full height fm.size gives.
        if (size.width() > room.width() || NeededHeight(fm, lines) > room.height())
            Cut(w, text, QSize(size.width(), NeededHeight(fm, lines)), room, what);
    }

    // Every widget's tool tip is checked; then the first branch matching its type runs, so the
    // specific button classes must come before the QAbstractButton fallback. A widget of none of
    // these types gets only the tool tip check.
    void CheckTexts(const QWidget* w)
    {
        CheckRawKey(w, w->toolTip(), QStringLiteral("tool tip"));
        const QFontMetrics fm(w->font());
        QStyle* style = w->style();
        if (auto* label = qobject_cast<const QLabel*>(w)) {
            CheckLabel(label);
        } else if (auto* box = qobject_cast<const QCheckBox*>(w)) {
            CheckRawKey(w, box->text(), QStringLiteral("text"));
            // The contents rectangle depends on the option, so it carries the box's state and
            // text.
            QStyleOptionButton opt;
            opt.initFrom(box);
            opt.text = box->text();
            FitLine(w, box->text(), fm, style->subElementRect(QStyle::SE_CheckBoxContents, &opt, box), true);
        } else if (auto* radio = qobject_cast<const QRadioButton*>(w)) {
            CheckRawKey(w, radio->text(), QStringLiteral("text"));
            QStyleOptionButton opt;
            opt.initFrom(radio);
            opt.text = radio->text();
            FitLine(w, radio->text(), fm, style->subElementRect(QStyle::SE_RadioButtonContents, &opt, radio), true);
        } else if (auto* push = qobject_cast<const QPushButton*>(w)) {
            CheckRawKey(w, push->text(), QStringLiteral("text"));
            QStyleOptionButton opt;
            opt.initFrom(push);
            opt.text = push->text();
            // Flat, default and menu features change the contents rectangle in some styles, so the
            // option mirrors the button.
            if (push->isFlat())
                opt.features |= QStyleOptionButton::Flat;
            if (push->autoDefault())
                opt.features |= QStyleOptionButton::AutoDefaultButton;
            if (push->menu())
                opt.features |= QStyleOptionButton::HasMenu;
            QRect room = style->subElementRect(QStyle::SE_PushButtonContents, &opt, push);
            // An icon takes its width plus 4 px from the room for the text.
            if (!push->icon().isNull())
                room.setWidth(room.width() - push->iconSize().width() - 4);
            FitLine(w, push->text(), fm, room, true);
        } else if (auto* tool = qobject_cast<const QToolButton*>(w)) {
            CheckRawKey(w, tool->text(), QStringLiteral("text"));
            // An icon-only tool button that has an icon shows no text, so only its key is checked;
            // otherwise the text gets the button less 2 px on each side.
            if (tool->toolButtonStyle() != Qt::ToolButtonIconOnly || tool->icon().isNull())
                FitLine(w, tool->text(), fm, w->rect().adjusted(2, 2, -2, -2), true);
        } else if (auto* button = qobject_cast<const QAbstractButton*>(w)) {
            // A control of our own that draws its caption across its face.
            CheckRawKey(w, button->text(), QStringLiteral("text"));
            // The whole face is the room.
            FitLine(w, button->text(), fm, w->rect(), true);
        } else if (auto* group = qobject_cast<const QGroupBox*>(w)) {
            CheckGroupBox(group);
        } else if (auto* combo = qobject_cast<const QComboBox*>(w)) {
            CheckCombo(combo);
        } else if (auto* tabs = qobject_cast<const QTabBar*>(w)) {
            CheckTabs(tabs);
        } else if (auto* view = qobject_cast<const QAbstractItemView*>(w)) {
            CheckItemView(view);
        } else if (auto* edit = qobject_cast<const QLineEdit*>(w)) {
            CheckRawKey(w, edit->text(), QStringLiteral("value"));
            CheckRawKey(w, edit->placeholderText(), QStringLiteral("placeholder"));
            // A read-only field that centres its value shows a short reading (a percentage, a
            // count), not a text to scroll through like a path: it fits whole.
            if (edit->isReadOnly() && edit->echoMode() == QLineEdit::Normal && (edit->alignment() & Qt::AlignHCenter)) {
                QStyleOptionFrame opt;
                opt.initFrom(edit);
                // The frame width matters only when the edit draws a frame.
                opt.lineWidth = edit->hasFrame() ? style->pixelMetric(QStyle::PM_DefaultFrameWidth, &opt, edit) : 0;
                const QMargins text = edit->textMargins();
                // The line edit keeps a further two pixels clear at each side of its text.
                const QRect room = style->subElementRect(QStyle::SE_LineEditContents, &opt, edit)
                                       .adjusted(text.left() + 2, text.top(), -text.right() - 2, -text.bottom());
                FitLine(w, edit->text(), fm, room, false);
            }
        }
    }

    void CheckLabel(const QLabel* label)
    {
        // Rich labels are measured with a text document, plain ones with font metrics; an empty
        // label has nothing to check.
        const QString text = label->text();
        if (text.isEmpty())
            return;
        // Rich text is recognised as in Footprint, so the two agree on which labels are plain.
        const bool rich = label->textFormat() == Qt::RichText
                       || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
        QRect room = label->contentsRect();
        const int margin = label->margin() + qMax(0, label->indent());
        room.adjust(margin, label->margin(), -margin, -label->margin());
        if (rich) {
            QTextDocument doc;
            doc.setDefaultFont(label->font());
            doc.setDocumentMargin(0);
            doc.setHtml(text);
            // The key check uses the plain text, so markup neither hides a key nor makes one.
            CheckRawKey(label, doc.toPlainText(), QStringLiteral("text"));
            // Without word wrap the document keeps its natural width, so idealWidth is the widest
            // line.
            if (label->wordWrap())
                doc.setTextWidth(room.width());
            // Document sizes are fractional and are rounded up; the height may exceed the room by
            // 2 px before it counts.
            const QSize needed(qCeil(doc.idealWidth()), qCeil(doc.size().height()));
            if (needed.width() > room.width() || needed.height() > room.height() + 2)
                Cut(label, doc.toPlainText(), needed, room);
            return;
        }
        CheckRawKey(label, text, QStringLiteral("text"));
        const QFontMetrics fm(label->font());
        const bool mnemonic = label->buddy() != nullptr;
        if (!label->wordWrap()) {
            FitLine(label, text, fm, room, mnemonic);
            return;
        }
        // The bounding rectangle at the room's width gives the wrapped height; its width can still
        // exceed the room when one word is longer than the room.
        const QRect bound = fm.boundingRect(QRect(0, 0, room.width(), 100000),
                                            Qt::TextWordWrap | Qt::TextExpandTabs | (mnemonic ? Qt::TextShowMnemonic : 0), text);
        // Lines are the height rounded to whole line spacings: a height of 47 with spacing 16
        // gives (47 + 8) / 16 = 3 lines, and at least 1.
        const int lines = qMax(1, (bound.height() + fm.lineSpacing() / 2) / fm.lineSpacing());
        if (bound.width() > room.width() || NeededHeight(fm, lines) > room.height())
            Cut(label, text, QSize(bound.width(), NeededHeight(fm, lines)), room, QStringLiteral("wrapped"));
    }

    void CheckGroupBox(const QGroupBox* group)
    {
        CheckRawKey(group, group->title(), QStringLiteral("title"));
        if (group->title().isEmpty())
            return;
        // The option mirrors the group box so the style places the title as it paints it;
        // lineWidth is fixed at 1.
        QStyleOptionGroupBox opt;
        opt.initFrom(group);
        opt.text = group->title();
        opt.lineWidth = 1;
        opt.textAlignment = group->alignment();
        opt.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        if (group->isCheckable())
            opt.subControls |= QStyle::SC_GroupBoxCheckBox;
        if (group->isFlat())
            opt.features |= QStyleOptionFrame::Flat;
        const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &opt, QStyle::SC_GroupBoxLabel, group);
        // Reported only when the title's rectangle leaves the group box; the room given is the
        // part of it inside.
        if (!group->rect().contains(label))
            Cut(group, group->title(), label.size(), group->rect() & label, QStringLiteral("title"));
    }

    void CheckCombo(const QComboBox* combo)
    {
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = combo->isEditable();
        opt.frame = combo->hasFrame();
        // The edit field is computed once; each entry is measured against it because any of them
        // can become the current one.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics fm(combo->font());
        // maxEntries caps how many entries are looked at.
        const int count = qMin(combo->count(), m_options.maxEntries);
        for (int i = 0; i < count; ++i) {
            const QString text = combo->itemText(i);
            CheckRawKey(combo, text, QStringLiteral("entry"));
            // Controls in noTextFit still get their key check but are not measured.
            if (m_options.noTextFit.contains(combo))
                continue;
            // The field is narrowed by 1 px each side, and an icon takes its width plus 4 px more.
            QRect room = field.adjusted(1, 0, -1, 0);
            if (!combo->itemIcon(i).isNull())
                room.setWidth(room.width() - combo->iconSize().width() - 4);
            FitLine(combo, text, fm, room, false, QStringLiteral("entry"));
        }
    }

    void CheckTabs(const QTabBar* bar)
    {
        const QFontMetrics fm(bar->font());
        QStyle* style = bar->style();
        // The style's padding around a tab's text, added to the text size before the style
        // computes the tab's size.
        const int hspace = style->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, bar);
        const int vspace = style->pixelMetric(QStyle::PM_TabBarTabVSpace, nullptr, bar);
        for (int i = 0; i < bar->count(); ++i) {
            if (!bar->isTabVisible(i))
                continue;
            const QString text = bar->tabText(i);
            CheckRawKey(bar, text, QStringLiteral("tab"));
            const QRect tab = bar->tabRect(i);
            // A tab outside the bar is reported once and not measured.
            if (!bar->rect().contains(tab)) {
                Add(bar, QStringLiteral("tab %1 %2 lies past the tab bar %3").arg(Quoted(text), RectText(tab), RectText(bar->rect())));
                continue;
            }
            QStyleOptionTab opt;
            opt.initFrom(bar);
            opt.text = text;
            opt.shape = bar->shape();
            const QSize content = TextSize(fm, text, true);
            int iconWidth = 0;
            if (!bar->tabIcon(i).isNull())
                iconWidth = bar->iconSize().width() + 4;
            // Only the width is compared; the height the style returns is reported but not
            // checked.
            const QSize needed = style->sizeFromContents(
                QStyle::CT_TabBarTab, &opt, QSize(content.width() + iconWidth + hspace, fm.height() + vspace), bar);
            if (needed.width() > tab.width())
                Cut(bar, text, needed, tab, QStringLiteral("tab"));
        }
    }

    void CheckItemView(const QAbstractItemView* view)
    {
        // Without a model there are no texts to check.
        const QAbstractItemModel* model = view->model();
        if (!model)
            return;
        const bool fit = !m_options.noTextFit.contains(view);
        const QWidget* viewport = view->viewport();
        QList<const QHeaderView*> headers;
        // A tree view's header unless hidden; for a table view only the horizontal header.
        if (auto* tree = qobject_cast<const QTreeView*>(view)) {
            if (!tree->isHeaderHidden())
                headers << tree->header();
        } else if (auto* table = qobject_cast<const QTableView*>(view)) {
            if (table->horizontalHeader()->isVisible())
                headers << table->horizontalHeader();
        }
        for (const QHeaderView* header : headers) {
            const QFontMetrics fm(header->font());
            const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
            for (int section = 0; section < header->count(); ++section) {
                if (header->isSectionHidden(section))
                    continue;
                const QString text = model->headerData(section, header->orientation(), Qt::DisplayRole).toString();
                CheckRawKey(header, text, QStringLiteral("header"));
                if (!fit || text.isEmpty())
                    continue;
                // Text width plus the header margin on both sides, and for the section showing the
                // sort mark, the mark and another margin.
                int needed = TextSize(fm, text, false).width() + 2 * margin;
                if (header->isSortIndicatorShown() && header->sortIndicatorSection() == section)
                    needed += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
                const int left = header->sectionViewportPosition(section);
                // The room stops at the viewport's right edge: a section at 300 of size 150 in a
                // 400 px viewport has 100 px.
                const int room = qMin(header->sectionSize(section), viewport->width() - left);
                if (needed > room)
                    Cut(header, text, QSize(needed, fm.height()), QRect(left, 0, room, header->height()), QStringLiteral("header"));
            }
        }
        // A list view shows only column 0; rows are capped by maxEntries and only rows directly
        // under the root index are checked.
        int columns = model->columnCount(view->rootIndex());
        if (qobject_cast<const QListView*>(view))
            columns = qMin(columns, 1);
        const int rows = qMin(model->rowCount(view->rootIndex()), m_options.maxEntries);
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                // Hidden columns of a tree or table view are skipped.
                if (auto* tree = qobject_cast<const QTreeView*>(view); tree && tree->isColumnHidden(column))
                    continue;
                if (auto* table = qobject_cast<const QTableView*>(view); table && table->isColumnHidden(column))
                    continue;
                const QModelIndex index = model->index(row, column, view->rootIndex());
                const QString text = index.data(Qt::DisplayRole).toString();
                if (text.isEmpty())
                    continue;
                CheckRawKey(view, text, QStringLiteral("entry"));
                if (!fit)
                    continue;
                // An index with an empty visual rectangle is skipped.
                const QRect rect = view->visualRect(index);
                if (rect.isEmpty())
                    continue;
                // The room is clipped to the viewport on both sides: a rect from -20 to 79 in a 60
                // px viewport gives min(80, 60) - 0 = 60.
                const int room = qMin(rect.right() + 1, viewport->width()) - qMax(rect.left(), 0);
                // The needed size is the view's size hint for the index, not a bare text measure.
                const QSize needed = view->sizeHintForIndex(index);
                if (needed.width() > room)
                    Cut(view, text, needed, QRect(rect.left(), rect.top(), room, rect.height()),
                        QStringLiteral("entry (row %1, column %2)").arg(row).arg(column));
            }
        }
    }

    const QWidget* m_window;
    // Held by reference, so the options must outlive the Auditor; in AuditWindow it lives only for
    // the call.
    const Options& m_options;
    QString m_windowName;
    QList<Finding> m_findings;
};

} // namespace

QList<Finding> AuditWindow(const QWidget* window, const Options& options)
{
    // A null window gives no findings.
    if (!window)
        return {};
    return Auditor(window, options).Run();
}

QList<Finding> AuditTextBoxes(const QString& window, const QList<TextBox>& boxes, const QRect& area, const Options& options)
{
    // Boxes with an empty text or an empty rectangle are skipped in every check, also as the
    // second of a pair.
    QList<Finding> findings;
    const auto name = [](const TextBox& b) { return Quoted(b.text) + QLatin1Char(' ') + RectText(b.box); };
    for (int i = 0; i < boxes.size(); ++i) {
        const TextBox& a = boxes[i];
        if (a.text.isEmpty() || a.box.isEmpty())
            continue;
        if (LooksLikeRawKey(a.text, options))
            findings.append({window, name(a), QStringLiteral("is a raw language key")});
        if (!area.contains(a.box))
            findings.append({window, name(a), QStringLiteral("leaves its area %1").arg(RectText(area))});
        // Each pair is checked once and filed under the earlier box; no box is excused as a frame.
        for (int j = i + 1; j < boxes.size(); ++j) {
            const TextBox& b = boxes[j];
            if (b.text.isEmpty() || b.box.isEmpty())
                continue;
            const QRect both = a.box & b.box;
            if (!both.isEmpty())
                findings.append({window, name(a),
                                 QStringLiteral("overlaps %1 by %2x%3 px").arg(name(b)).arg(both.width()).arg(both.height())});
        }
    }
    return findings;
}

bool LooksLikeRawKey(const QString& text, const QSet<QString>& languageKeys)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // A missing key reads as its default, which for keys chosen from tables is the key itself.
    if (t.size() >= 3 && t == t.toUpper() && languageKeys.contains(t))
        return true;
    // Matches a capitalised word of letters and digits joined by underscores, with no word
    // character or dot next to it: "Press MENU_SAVE now" matches, "SAVE", "Menu_Save" and
    // "a.MENU_SAVE" do not. Static, so it is built once.
    static const QRegularExpression keyWord(QStringLiteral("(?<![\\w.])[A-Z][A-Z0-9]*(?:_[A-Z0-9]+)+(?![\\w.])"));
    return keyWord.match(t).hasMatch();
}

bool LooksLikeRawKey(const QString& text, const Options& options)
{
    // literalTexts is compared against the trimmed text.
    return !options.literalTexts.contains(text.trimmed()) && LooksLikeRawKey(text, options.languageKeys);
}

QSet<QString> LanguageKeys(const QString& languageFile)
{
    // An unreadable file gives an empty set.
    QSet<QString> keys;
    QFile file(languageFile);
    if (!file.open(QIODevice::ReadOnly))
        return keys;
    // Trimming each line also drops a carriage return before the newline.
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        // Blank lines, lines starting with ";" or "[", and lines with no "=" or starting with one
        // are skipped.
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('[')))
            continue;
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq <= 0)
            continue;
        // Keys are upper-cased; a key whose value equals that name is left out, since showing it
        // is right: "ok = OK" adds nothing, while "save = Save" adds "SAVE".
        const QString key = line.left(eq).trimmed().toUpper();
        const QString value = line.mid(eq + 1).trimmed();
        if (value != key)
            keys.insert(key);
    }
    return keys;
}

QString Report(const QList<Finding>& findings)
{
    QStringList lines;
    // One "window: control: problem" line per finding; no findings give an empty string.
    for (const Finding& f : findings)
        lines << QStringLiteral("%1: %2: %3").arg(f.window, f.control, f.problem);
    return lines.join(QLatin1Char('\n'));
}

} // namespace layoutaudit
