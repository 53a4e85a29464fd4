#pragma once
// Layout audit for window tests: walks a window and reports controls that leave their window or
// lie under another control, texts cut by their control, and texts that are raw language keys.
// A finding names the window, the control (with its text) and the overlap, so a failing test
// says what to mend without a picture.
//
//   layoutaudit::Options options;
//   options.languageKeys = layoutaudit::LanguageKeys(englishLanguageFile);
//   const auto findings = layoutaudit::AuditWindow(dialog, options);
//   QVERIFY2(findings.isEmpty(), qPrintable(layoutaudit::Report(findings)));

#include <QList>
#include <QRect>
#include <QSet>
#include <QString>

class QWidget;

namespace layoutaudit {

struct Finding {
    QString window;   // the window's title, or its class when it has none
    QString control;  // the control: its ancestors with a name or text, then class and text
    QString problem;  // what is wrong, with the rectangles and the overlap in pixels
};

struct Options {
    // Keys of the language file (upper case). A text equal to one of them, other than the
    // key's own text, is a raw key; any word of the form WORD_WORD is one regardless.
    QSet<QString> languageKeys;
    // Texts a window shows as written although a key has that name (literal "NONE", "URL").
    QSet<QString> literalTexts;
    // Controls whose entries may run past their width: lists made scrollable on purpose.
    QSet<const QWidget*> noTextFit;
    // Controls left out of the overlap and bounds checks (with everything they hold).
    QSet<const QWidget*> noPlacement;
    // When set, the window's frame must lie inside this rectangle (the screen's work area).
    QRect screen;
    // When set, a window's title with the title bar's buttons must fit its width: a window
    // manager elides it otherwise.
    bool titleFits = false;
    // Entries of a list or combo box checked at most (the first ones).
    int maxEntries = 400;
};

// Every finding in `window` and the controls it holds, shown ones only.
QList<Finding> AuditWindow(const QWidget* window, const Options& options = {});

// A text a window paints itself, in the window's coordinates.
struct TextBox {
    QString text;
    QRect box;
};

// Boxes that leave `area` or overlap another box; `window` names them in the findings.
QList<Finding> AuditTextBoxes(const QString& window, const QList<TextBox>& boxes, const QRect& area,
                              const Options& options = {});

// Boxes of any placed-text list whose items have `text` and `box` (such as the row layouts').
template <class Placed>
QList<TextBox> ToTextBoxes(const QList<Placed>& placed)
{
    QList<TextBox> boxes;
    for (const auto& p : placed)
        boxes.append({p.text, p.box});
    return boxes;
}

// Whether `text` shows a raw language key rather than its text (see Options::languageKeys).
bool LooksLikeRawKey(const QString& text, const QSet<QString>& languageKeys);
bool LooksLikeRawKey(const QString& text, const Options& options);

// The keys of a language file whose text is not the key itself, upper case; empty when
// the file cannot be read.
QSet<QString> LanguageKeys(const QString& languageFile);

// One line per finding, for a test's failure message.
QString Report(const QList<Finding>& findings);

} // namespace layoutaudit
