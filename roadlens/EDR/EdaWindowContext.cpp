#include "EdaWindowContext.h"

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
        QMessageBox::information(parent, QStringLiteral("Roadlens"), text);
}
