#include "CViewerDialog.h"

#include "common/DialogKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>

CViewerDialog::CViewerDialog(QWidget* parent) : QDialog(parent)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void CViewerDialog::ShowMessage(const QString& text)
{
    QMessageBox::information(this, QApplication::applicationDisplayName(), text, QMessageBox::Ok);
}

void CViewerDialog::NoDefaultButtons()
{
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
}

void CViewerDialog::keyPressEvent(QKeyEvent* event)
{
    if (!SwallowDialogKeys(event))
        QDialog::keyPressEvent(event);
}
