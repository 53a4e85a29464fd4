#pragma once
// Reports the first paint of a window on standard output ("painted <peak resident KiB>") and
// ends the process at once: the start-up is what is measured, not the shutdown.

class QWidget;

void ReportFirstPaint(QWidget* window);
