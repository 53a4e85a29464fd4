#pragma once
// Every message box of both programs goes through WidenToTitle before it shows: its text shows
// as plain text (a folder named "<b>trip</b>" reads as it is named), breaks into lines at spaces
// and after path separators (WrapMessageText), a word longer than a line cut so that it stays
// inside the box, and the box is as wide as its title, which the window manager would elide in
// a narrower one.

#include <QMessageBox>

void WidenToTitle(QMessageBox& box);

// An information box made and readied as above and run; returns what exec returns.
int ShowMessageBox(QWidget* parent, const QString& caption, const QString& text,
                   QMessageBox::Icon icon = QMessageBox::Information);
