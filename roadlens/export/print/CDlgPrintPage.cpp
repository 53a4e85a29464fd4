/*
 * Confirmation dialog shown before printing: a question and the page count, with OK accepting and
 * Cancel rejecting. The constructor only builds widgets; every text, including the count, is
 * filled in showEvent, so PageCount and the language can be set after construction and take effect
 * each time the dialog is shown.
 */
#include "CDlgPrintPage.h"

#include "common/DialogUnits.h"
#include "common/core/Language.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CDlgPrintPage::CDlgPrintPage(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CDlgPrintPage"));
    auto* group = new QGroupBox(this);
    auto* inner = new QVBoxLayout(group);
    m_question = new QLabel(group);
    m_count = new QLabel(group);
    inner->addWidget(m_question);
    inner->addWidget(m_count);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton(GetLangString("GUI", "OK", "OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(GetLangString("GUI", "CANCEL", "CANCEL"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
}

void CDlgPrintPage::showEvent(QShowEvent* event)
{
    setWindowTitle(GetLangString("ToolTip", "PRINTIMAGE", "PRINTIMAGE"));
    // The minimum width is sized to the title so it is not cut off.
    setMinimumWidth(titlebar::Width(windowTitle()));
    m_question->setText(GetLangString("Message", "GOAHEADMESSAGE", "GOAHEADMESSAGE"));
    QString count = GetLangString("Message", "PRINTPAGENUM", "PRINTPAGENUM");
    // The "$$$" placeholder in the message is replaced by PageCount, so 3 gives the message with 3
    // in place.
    m_count->setText(count.replace(QStringLiteral("$$$"), QString::number(PageCount)));
    QDialog::showEvent(event);
}
