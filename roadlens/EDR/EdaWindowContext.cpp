/*
 * Hides the print dialog only when one exists and shows, and sends a message to the given sink or
 * else to a box over `parent`.
 */
#include "EdaWindowContext.h"

#include "common/MessageBoxTitle.h"

#include <QMessageBox>
#include <QWidget>

void EdaWindowContext::HidePrintDaily() const
{
    QWidget* dialog = printDaily ? printDaily() : nullptr;
    if (dialog && dialog->isVisible())
        dialog->hide();
}

void EdaWindowContext::ShowMessage(const QString& text, QWidget* parent) const
{
    if (showMessage)
        showMessage(text);
    else
        ShowMessageBox(parent, QStringLiteral("Roadlens"), text);
}
