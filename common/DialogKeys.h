#pragma once
// Dialogs whose buttons alone may close them: Enter and Escape do nothing there.

class QKeyEvent;

// Accepts Enter, Return and Escape and returns true; any other key is left to the caller.
bool SwallowDialogKeys(QKeyEvent* event);
