#pragma once
// The controls of the analysis setup dialogs: drop lists whose entries carry a value, and
// number edits that show a stored value, possibly converted (miles, minutes). An edit read
// back unchanged gives the stored value, so a conversion never changes what nobody touched;
// an edited one is read as a decimal integer (empty or not a number: 0) and converted back.
// A drop list without a selection (the stored value was none of its entries) keeps the value.

#include <QString>

#include <functional>

class QWidget;

class QComboBox;
class QGridLayout;
class QLineEdit;

// A row of a setup dialog's grid: label, control (named by its id) and unit text.
QComboBox* AddComboRow(QGridLayout& grid, const QString& label, int id, const QString& unit = {});
QLineEdit* AddEditRow(QGridLayout& grid, const QString& label, int id, int maxLength, const QString& unit);
// OK and Cancel under the grid, wired to the dialog.
void AddOkCancel(QGridLayout& grid, QWidget& dialog);

// Selects the entry whose data equals `value`; none when no entry does.
void SelectComboItemByValue(QComboBox& combo, int value);
// The selected entry's data, or `stored` without a selection.
int ComboValueOr(const QComboBox& combo, int stored);
// The leading decimal integer of a text, as the C library reads it; 0 when there is none.
int ReadDecimal(const QString& text);

class CSetupNumberEdit {
public:
    using Convert = std::function<int(int)>;
    // `toShown` turns the stored value into the shown one, `toStored` the typed one back; both
    // may be empty (no conversion).
    void Show(QLineEdit* edit, int stored, Convert toShown = {}, Convert toStored = {});
    int Value() const;

private:
    QLineEdit* m_edit = nullptr;
    int m_stored = 0;
    QString m_shown;
    Convert m_toStored;
};
