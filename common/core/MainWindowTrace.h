#pragma once
// A start-up mark in the trace: one line when the program's main window is first shown, so a
// trace reader (and the install tests, through the trace on standard error) sees the program
// come up rather than stop at a message box.

// Traces "<className> shown" once, when the first window of that class (a top-level window
// class) is shown. Call after the application object exists.
void TraceWhenMainWindowShown(const char* className);
