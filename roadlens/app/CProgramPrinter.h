#pragma once
// The program's one printer. It starts as the system's default printer, is kept at A4 portrait
// for the rest of the process (the reports are laid out for nothing else), and keeps whatever
// the page set-up changed between jobs. Every printed report asks it for the printer, runs its
// page set-up and prints its one page through it.
//
// Interface thread only. Tests hand in their own printer (a QPrinter writing PDF), their own
// set-up dialog and message boxes, and can make a step of the print job fail.

#include <QString>
#include <QSize>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;

class CProgramPrinter {
public:
    // The spooler steps of a one-page job, in order.
    enum class Step { StartDoc, StartPage, EndPage, EndDoc };
    // How a job ended: printed, never started (no printer, or its start failed), or aborted
    // after its start. Qt's PDF and CUPS engines cannot take back what was drawn: there an
    // aborted job may still come out.
    enum class Job { Printed, NoPrinter, NotStarted, Aborted };

    struct Hooks {
        // Makes the printer; null when there is none. Default: the system's default printer.
        std::function<std::unique_ptr<QPrinter>()> makePrinter;
        // The page set-up dialog on the printer; true when it ended with OK.
        std::function<bool(QPrinter& printer, QWidget* parent)> setupDialog;
        // A message box with an OK button and no icon.
        std::function<void(QWidget* parent, const QString& text, const QString& caption)> message;
        // True when the step is to fail although the printer did it.
        std::function<bool(Step step)> stepFails;
    };

    CProgramPrinter();
    explicit CProgramPrinter(Hooks hooks);
    ~CProgramPrinter();
    CProgramPrinter(const CProgramPrinter&) = delete;
    CProgramPrinter& operator=(const CProgramPrinter&) = delete;

    // Replaces the hooks and forgets the printer made so far.
    void SetHooks(Hooks hooks);

    // The printer, made on first use and set to A4 portrait then; null while there is none
    // (asked again on the next call, so a printer added later is found).
    QPrinter* Printer();

    // The page set-up. On OK a landscape choice is set back to portrait with the
    // NOTSUPPORTLANDSCAPE message under `caption`, and another paper silently to A4. False when
    // there is no printer (the NOPRINTERINSTALLED message says so) or the dialog was cancelled;
    // then nothing changed.
    bool RunSetup(const QString& caption, QWidget* parent);

    // One page named `name`: `draw` paints it on a painter over the printable area, whose size
    // in device pixels it is given. A job that failed after its start is aborted. Shows the
    // wait cursor while the page is made.
    Job PrintPage(const QString& name, const std::function<void(QPainter& painter, QSize target)>& draw);

    void ShowMessage(QWidget* parent, const QString& text, const QString& caption) const;

    static void ForceA4Portrait(QPrinter& printer);

private:
    bool Fails(Step step) const { return m_hooks.stepFails && m_hooks.stepFails(step); }

    Hooks m_hooks;
    std::unique_ptr<QPrinter> m_printer;
};
