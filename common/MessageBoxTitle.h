#pragma once
// A message box with a short text is narrower than its title, which the window manager then
// elides: the box takes the title's width in the title bar. Its text breaks into lines at
// spaces and after path separators only (WrapMessageText), never inside a word or a name.

class QMessageBox;

void WidenToTitle(QMessageBox& box);
