#pragma once
// Reports the first paint of a window on standard output ("<what> <peak resident KiB>") and
// ends the process at once: the start-up is what is measured, not the shutdown. With `accept`,
// only the paint of a widget it accepts counts.

#include <functional>

class QWidget;

void ReportFirstPaint(QWidget* window, const char* what = "painted", std::function<bool(QWidget*)> accept = {});
