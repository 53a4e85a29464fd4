#pragma once
// The faces the windows of both programs were drawn for, mapped once to faces found on the
// desktop: the desktop's sans face first, Nanum Gothic where Korean text needs it.

#include <QStringList>

enum class FontFace {
    Dotum,     // the interface face ("HCR Dotum")
    Status,    // the desktop's own interface font
    ShellDlg,  // the dialog face ("MS Shell Dlg")
};

// Family list a face maps to; needs a GUI application for the desktop's face.
QStringList FontFamilies(FontFace face);
