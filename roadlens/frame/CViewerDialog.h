#pragma once
// The base of the viewer's modal dialogs that close only by their buttons: Enter and Esc do
// nothing, no button is pressed by Enter, and messages go to a message box owned by the
// dialog with the program's name as caption (a test may catch them instead).

#include <QDialog>

class CViewerDialog : public QDialog {
    Q_OBJECT
public:
    explicit CViewerDialog(QWidget* parent = nullptr);

protected:
    virtual void ShowMessage(const QString& text);
    // No button of the dialog is a default button.
    void NoDefaultButtons();

    void keyPressEvent(QKeyEvent* event) override;
};
