/*
 * Prompts for a four-digit number and lets the caller's check decide whether it closes the dialog.
 * The constructor builds a hint row above a label, a digits-only password field and a default OK
 * button. OK runs accept, which reads the field with ReadNumber, rejects out-of-range numbers and
 * numbers the check refuses, and on either failure empties the field and shows a message through
 * the overridable ShowMessage.
 */
#include "CDlgPassword.h"

#include "DialogUnits.h"
#include "common/core/Language.h"
#include "MessageBoxTitle.h"

#include <QApplication>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <algorithm>

CDlgPassword::CDlgPassword(Check accepts, QWidget* parent) : QDialog(parent), m_accepts(std::move(accepts))
{
    setObjectName(QStringLiteral("CDlgPassword"));
    setWindowTitle(QApplication::applicationDisplayName());
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // The title must fit whole in the title bar even at the dialog's smallest width.
    setMinimumWidth(titlebar::Width(windowTitle()));

    m_hint = new QLabel(GetLangString("GUI", "INPUTPASSWORD", "INPUTPASSWORD"), this);
    m_label = new QLabel(GetLangString("GUI", "PASSWORD", "PASSWORD"), this);
    m_edit = new QLineEdit(this);
    m_edit->setEchoMode(QLineEdit::Password);
    m_edit->setAlignment(Qt::AlignCenter);
    // Only digits can be typed, so an empty field reads as 0 and fails the range test.
    m_edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_edit));
    m_ok = new QPushButton(GetLangString("GUI", "OK", "OK"), this);
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &CDlgPassword::accept);

    auto* grid = new QGridLayout(this);
    grid->addWidget(m_hint, 0, 0, 1, 3);
    grid->addWidget(m_label, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(m_ok, 1, 2);
    grid->setColumnStretch(1, 1);
    m_edit->setFocus();
}

void CDlgPassword::SetMaxLength(int characters)
{
    m_edit->setMaxLength(characters);
}

int CDlgPassword::ReadNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    // Each step caps the value at one billion, so a long digit run cannot overflow and stays out
    // of range: "12345678901" reads as 1000000000.
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i)
        value = std::min(value * 10 + (text[i].unicode() - '0'), 1000000000LL);
    return static_cast<int>(negative ? -value : value);
}

void CDlgPassword::accept()
{
    const int number = ReadNumber(m_edit->text());
    // Leading zeros count for nothing: "0123" reads as 123 and is refused.
    if (number < 1000 || number > 9999) {
        Reject(GetLangString("Message", "INVALIDPASSWORD", "INVALIDPASSWORD"));
        return;
    }
    // With no check set, every in-range number is refused as not equal.
    if (m_accepts && m_accepts(number)) {
        QDialog::accept();
        return;
    }
    Reject(GetLangString("Message", "PASSWORDNOTEQUAL", "PASSWORDNOTEQUAL"));
}

void CDlgPassword::Reject(const QString& text)
{
    m_edit->setFocus();
    m_edit->clear();
    ShowMessage(text);
}

void CDlgPassword::ShowMessage(const QString& text)
{
    ShowMessageBox(this, QApplication::applicationDisplayName(), text);
}
