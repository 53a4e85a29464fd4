#pragma once
// What the controls of a settings page hold, kept by the page's model so that the rules run
// headless and the window only mirrors them: texts, check states, list items with their item
// data and selection, enabled and shown states. A label that is enabled and shown together with
// a control is not kept separately: the window gives it the state of that control.

#include <QList>
#include <QString>

struct ConfigControl {
    bool enabled = true;
    bool shown = true;
};

struct ConfigCheck : ConfigControl {
    bool checked = false;
};

// An edit field or a label whose text the rules set.
struct ConfigField : ConfigControl {
    QString text;
};

struct ConfigListItem {
    QString text;
    int data = 0;
};

// A drop-down list. `selected` is the index of the selection, -1 for none.
struct ConfigList : ConfigControl {
    QList<ConfigListItem> items;
    int selected = -1;

    void Add(const QString& text, int data) { items.append({text, data}); }
    void Clear()
    {
        items.clear();
        selected = -1;
    }
    // The item data of the selection; -1 (the list's error value) when nothing is selected.
    int Data() const;
};

// Selects the first item whose data equals `value`; when none does, the first item; an empty
// list is left unchanged. Returns the index selected, or -1 for an empty list.
int SelectComboItemByData(ConfigList& list, int value);

// The number a digits field stands for: its leading decimal integer after blanks (0 when the
// text does not start with a digit), held within the range of int.
int FieldNumber(const QString& text);

// The range a page shows beside a digits field, both ends included.
struct FieldRange {
    int min = 0;
    int max = 0;
};

// The check of a ranged field when it is left. A number outside `range`, or no number at all
// (an empty field), is refused: the field gets back `before`, what it held when it took the focus, when that
// lies in the range, else it is emptied; the message that names the range is returned. Empty
// when the number passes, and while the main dialog closes (`closing`), so that closing never
// stops on it.
QString RefuseOutOfRange(ConfigField& field, FieldRange range, const QString& before, bool closing);

// The same check for a free text that the file keeps on one line: a line break in it (a pasted
// text) is refused, the field getting back `before` where that holds none, else emptied.
QString RefuseLineBreak(ConfigField& field, const QString& before, bool closing);
