#include "MessageWrap.h"

#include <QStringList>

namespace {

// One stretch of a line that may end a line: its text, and whether a space followed it.
struct Piece {
    QStringView text;
    bool spaceAfter = false;
};

QList<Piece> Pieces(QStringView line)
{
    QList<Piece> pieces;
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] == QLatin1Char(' ')) {
            pieces.append({line.mid(start, i - start), true});
            start = i + 1;
        } else if (line[i] == QLatin1Char('/')) {
            pieces.append({line.mid(start, i + 1 - start), false});
            start = i + 1;
        }
    }
    if (start < line.size())
        pieces.append({line.mid(start), false});
    return pieces;
}

QString WrapLine(QStringView line, int maxWidth, const std::function<int(QStringView)>& width)
{
    QStringList lines;
    QString current;
    bool spaceBefore = false;  // the piece before ended with a space
    bool started = false;      // the current line holds a piece
    for (const Piece& piece : Pieces(line)) {
        const QString joined = current + (spaceBefore ? QStringLiteral(" ") : QString()) + piece.text.toString();
        if (!started || width(joined) <= maxWidth) {
            current = started ? joined : piece.text.toString();
        } else {
            lines << current;
            current = piece.text.toString();
        }
        started = true;
        spaceBefore = piece.spaceAfter;
    }
    if (spaceBefore && started)
        current += QLatin1Char(' ');  // a blank the text ended with stays
    lines << current;
    return lines.join(QLatin1Char('\n'));
}

} // namespace

QString WrapMessageText(const QString& text, int maxWidth, const std::function<int(QStringView)>& width)
{
    QStringList out;
    for (const QStringView line : QStringView(text).split(QLatin1Char('\n')))
        out << WrapLine(line, maxWidth, width);
    return out.join(QLatin1Char('\n'));
}
