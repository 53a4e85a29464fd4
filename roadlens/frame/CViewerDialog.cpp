/*
 * Viewer dialogs get a frame without the context-help button and a message box captioned with the
 * application's display name. SwallowDialogKeys sees each key before QDialog does.
 */
#include "CViewerDialog.h"

#include "common/DialogKeys.h"
#include "common/MessageBoxTitle.h"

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
    ShowMessageBox(this, QApplication::applicationDisplayName(), text);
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
