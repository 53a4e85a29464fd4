/*
 * Implements a line edit that filters characters by filterMode. Typed keys, control-key shortcuts,
 * the paste key, the context-menu paste and the middle-button selection paste all go through
 * Accepts. Pasted text is reduced by Filter to accepted characters before insert.
 */
#include "CQVEdit.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>

namespace {

constexpr char16_t kBackspace = 8;

bool IsDigit(QChar c)
{
    // Counts any number character that is not a letter, so number forms such as '½' pass along
    // with '0' to '9'.
    return c.isLetterOrNumber() && !c.isLetter();
}

bool IsOneOf(QChar c, const char* set)
{
    for (const char* p = set; *p; ++p)
        if (c == QLatin1Char(*p))
            return true;
    return false;
}

// The character a key press stands for: its text, or for a control-key combination without
// text the control character it makes (Ctrl+A is 1 ... Ctrl+Z is 26).
QChar PressedChar(const QKeyEvent* event)
{
    if (event->key() == Qt::Key_Backspace)
        return QChar(kBackspace);
    if ((event->modifiers() & Qt::ControlModifier) && event->key() >= Qt::Key_A && event->key() <= Qt::Key_Z)
        return QChar(char16_t(event->key() - Qt::Key_A + 1));
    if (!event->text().isEmpty())
        return event->text().at(0);
    return {};
}

} // namespace

CQVEdit::CQVEdit(QWidget* parent) : QLineEdit(parent) {}

bool CQVEdit::Accepts(int mode, QChar c)
{
    if (c.unicode() == kBackspace)
        return true;
    switch (mode) {
    case 1: return IsDigit(c) || IsOneOf(c, "*#");
    case 2: return c.isLetter() || IsDigit(c) || IsOneOf(c, "-./:_");
    case 3: return IsDigit(c);
    case 4: return IsDigit(c) || c == QLatin1Char('+');
    case 5: return c.isLetter() || IsDigit(c) || IsOneOf(c, "-._:");
    case 6: return c.isLetter() || IsDigit(c);
    // Mode 7 accepts printable ASCII only, mode 8 accepts everything but a space, and mode 0 or
    // any unlisted mode accepts everything.
    case 7: return c.unicode() >= 32 && c.unicode() <= 126;
    case 8: return c.unicode() != 32;
    case 9: return IsDigit(c) || c == QLatin1Char('-');
    default: return true;
    }
}

QString CQVEdit::Filter(int mode, const QString& text)
{
    QString kept;
    for (QChar c : text)
        if (Accepts(mode, c))
            kept += c;
    return kept;
}

bool CQVEdit::event(QEvent* event)
{
    // A control-key combination the filter discards must not run as the field's shortcut either.
    if (event->type() == QEvent::ShortcutOverride) {
        const QChar c = PressedChar(static_cast<QKeyEvent*>(event));
        if (!c.isNull() && !Accepts(filterMode, c)) {
            // Accepting ShortcutOverride claims the key for this widget so that no shortcut fires;
            // keyPressEvent then discards it.
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CQVEdit::keyPressEvent(QKeyEvent* event)
{
    const QChar c = PressedChar(event);
    if (!c.isNull() && !Accepts(filterMode, c)) {
        event->accept(); // discarded: nothing changes
        return;
    }
    // Only keys that passed the filter reach this branch. The paste key then inserts filtered text
    // instead of the raw clipboard.
    if (event->matches(QKeySequence::Paste)) {
        FilteredPaste(QClipboard::Clipboard);
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CQVEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createStandardContextMenu();
    for (QAction* action : menu->actions()) {
        if (action->objectName() == QLatin1String("edit-paste")) {
            // Removes the menu paste's built-in connection, so only the filtered paste runs.
            disconnect(action, &QAction::triggered, nullptr, nullptr);
            connect(action, &QAction::triggered, this, [this] { FilteredPaste(QClipboard::Clipboard); });
        }
    }
    // popup does not block, so the menu deletes itself once closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void CQVEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The selection paste of the middle button goes through the filter too.
    if (event->button() == Qt::MiddleButton && QApplication::clipboard()->supportsSelection()) {
        if (!isReadOnly())
            FilteredPaste(QClipboard::Selection);
        // The click is accepted even when the field is read-only, so the unfiltered base paste
        // never runs.
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void CQVEdit::FilteredPaste(QClipboard::Mode mode)
{
    if (isReadOnly())
        return;
    // For example, in mode 3 a clipboard holding "12-34" inserts "1234". If no character passes,
    // nothing is inserted and the selection is left as it was.
    const QString kept = Filter(filterMode, QApplication::clipboard()->text(mode));
    if (!kept.isEmpty())
        insert(kept);
}
