/*
 * Builds the label, control and unit rows of the setup dialogs and reads their controls back.
 * CSetupNumberEdit::Show records the stored value and the exact text it put in the edit. Value
 * compares the current text with that record, so an untouched edit returns the stored value
 * without a round trip through the two conversions, which need not give it back. The combo helpers
 * select an entry by its data and read it back, keeping the stored value when nothing is selected.
 */
#include "SetupFields.h"

#include "common/core/Language.h"

#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QLineEdit>
#include <cstdlib>

// findData gives -1 when no entry matches, and index -1 clears the selection, which ComboValueOr
// then reads as "keep the stored value".
void SelectComboItemByValue(QComboBox& combo, int value) { combo.setCurrentIndex(combo.findData(value)); }

int ComboValueOr(const QComboBox& combo, int stored)
{
    return combo.currentIndex() < 0 ? stored : combo.currentData().toInt();
}

// atoi skips leading blanks and stops at the first non-digit: "42 km" gives 42, "" or "abc" gives
// 0.
int ReadDecimal(const QString& text) { return std::atoi(text.toLatin1().constData()); }

void CSetupNumberEdit::Show(QLineEdit* edit, int stored, Convert toShown, Convert toStored)
{
    m_edit = edit;
    m_stored = stored;
    m_toStored = std::move(toStored);
    // The shown text is kept as it was built, so Value can tell an untouched edit from a typed
    // one.
    m_shown = QString::number(toShown ? toShown(stored) : stored);
    m_edit->setText(m_shown);
}

int CSetupNumberEdit::Value() const
{
    // Before Show has been called (no edit), the stored value, 0 by default, is returned.
    if (!m_edit || m_edit->text() == m_shown)
        return m_stored;
    const int typed = ReadDecimal(m_edit->text());
    return m_toStored ? m_toStored(typed) : typed;
}

namespace {

void AddRow(QGridLayout& grid, const QString& label, QWidget* control, int id, const QString& unit)
{
    QWidget* parent = grid.parentWidget();
    // Each row is appended below those the grid already has, so rows appear in call order.
    const int row = grid.rowCount();
    // The id becomes the control's object name, the text by which it can be found again.
    control->setObjectName(QString::number(id));
    grid.addWidget(new QLabel(label, parent), row, 0);
    grid.addWidget(control, row, 1);
    if (!unit.isEmpty())
        grid.addWidget(new QLabel(unit, parent), row, 2);
}

} // namespace

QComboBox* AddComboRow(QGridLayout& grid, const QString& label, int id, const QString& unit)
{
    auto* combo = new QComboBox(grid.parentWidget());
    AddRow(grid, label, combo, id, unit);
    return combo;
}

QLineEdit* AddEditRow(QGridLayout& grid, const QString& label, int id, int maxLength, const QString& unit)
{
    auto* edit = new QLineEdit(grid.parentWidget());
    edit->setMaxLength(maxLength);
    AddRow(grid, label, edit, id, unit);
    return edit;
}

void AddOkCancel(QGridLayout& grid, QWidget& dialog)
{
    auto* ok = new QPushButton(GetLangString("GUI", "OK", "OK"), &dialog);
    auto* cancel = new QPushButton(GetLangString("GUI", "CANCEL", "CANCEL"), &dialog);
    ok->setObjectName(QStringLiteral("1"));
    cancel->setObjectName(QStringLiteral("2"));
    ok->setDefault(true);
    const int row = grid.rowCount();
    grid.addWidget(ok, row, 1);
    grid.addWidget(cancel, row, 2);
    // The cast is unchecked, so `dialog` must be a QDialog for accept and reject to be wired.
    auto* d = static_cast<QDialog*>(&dialog);
    QObject::connect(ok, &QPushButton::clicked, d, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, d, &QDialog::reject);
}
