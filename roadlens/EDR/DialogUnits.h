#pragma once
// Places the analysis settings dialogs' controls by the dialog units of their layout tables:
// a horizontal unit is a quarter of the font's average character width, a vertical unit an
// eighth of its height, as a dialog template measures them.

#include <QFont>
#include <QRect>
#include <QSize>

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect Rect(int x, int y, int width, int height) const;
    QSize Size(int width, int height) const;

private:
    double m_x = 1.5;
    double m_y = 1.625;
};
