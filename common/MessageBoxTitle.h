#pragma once
// A message box with a short text is narrower than its title, which the window manager then
// elides: the box takes the title's width in the title bar.

class QMessageBox;

void WidenToTitle(QMessageBox& box);
