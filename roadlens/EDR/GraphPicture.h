#pragma once
// What the analysis graphs draw, as a list of primitives in painting order: the graph builders
// return one, and a window or a report page paints it with its own painter.

#include <QPoint>
#include <QString>
#include <climits>
#include <vector>

// 0xFFRRGGBB, the layout QColor takes.
constexpr quint32 GraphRgb(int r, int g, int b)
{
    return 0xFF000000u | (quint32(r) << 16) | (quint32(g) << 8) | quint32(b);
}

struct GraphItem {
    enum Kind : quint8 {
        Line,  // from a to b, b excluded
        Frame, // rectangle a (top left) to b (bottom right, excluded): white inside, 1-px outline
        Fill,  // rectangle a to b filled, no outline
        Text,  // text whose top edge is a.y(); a.x() is its left or, right-aligned, its right edge
    };
    enum Font : quint8 { Small, Title };

    Kind kind = Line;
    QPoint a, b;
    quint32 rgb = GraphRgb(0, 0, 0);
    quint8 penWidth = 1;
    bool dotted = false;
    bool rightAligned = false;
    Font font = Small;
    QString text;
    // A text's box stays within [areaLeft, areaRight) of x. Texts of one row (the same non-zero
    // `row`) keep their order and run into none of the others.
    int areaLeft = INT_MIN, areaRight = INT_MAX;
    quint8 row = 0;
};

struct GraphPicture {
    std::vector<GraphItem> items;
    // The leading items that depend only on the size and the hours shown (frames, grid lines,
    // legends): a window may keep them painted between paints.
    size_t backgroundItems = 0;
    // The cursor line, the one item that moves with the cursor; past the end when there is none.
    size_t cursorItem = size_t(-1);

    void AddLine(QPoint a, QPoint b, quint32 rgb, quint8 width = 1, bool dotted = false)
    {
        GraphItem i;
        i.a = a, i.b = b, i.rgb = rgb, i.penWidth = width, i.dotted = dotted;
        items.push_back(std::move(i));
    }
    void AddRect(GraphItem::Kind kind, QPoint a, QPoint b, quint32 rgb)
    {
        GraphItem i;
        i.kind = kind, i.a = a, i.b = b, i.rgb = rgb;
        items.push_back(std::move(i));
    }
    void AddText(QPoint at, const QString& text, quint32 rgb, bool rightAligned = false,
                 GraphItem::Font font = GraphItem::Small)
    {
        GraphItem i;
        i.kind = GraphItem::Text, i.a = at, i.text = text, i.rgb = rgb, i.rightAligned = rightAligned, i.font = font;
        items.push_back(std::move(i));
    }
    // The text added last keeps its box within [left, right), and with `row` keeps clear of the
    // other texts of that row.
    void LimitLastText(int left, int right, quint8 row = 0)
    {
        GraphItem& i = items.back();
        i.areaLeft = left, i.areaRight = right, i.row = row;
    }
};
