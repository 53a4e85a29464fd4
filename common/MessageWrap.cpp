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

// The length of the longest start of `word` no wider than `maxWidth` (at least one character),
// moved back to just after a hyphen, underscore or dot in its second half where there is one.
qsizetype CutLength(QStringView word, int maxWidth, const std::function<int(QStringView)>& width)
{
    qsizetype fits = 1;
    while (fits < word.size() && width(word.left(fits + 1)) <= maxWidth)
        ++fits;
    for (qsizetype i = fits; i > fits / 2; --i) {
        const QChar c = word[i - 1];
        if (c == QLatin1Char('-') || c == QLatin1Char('_') || c == QLatin1Char('.'))
            return i;
    }
    return fits;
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
        // A word wider than a whole line is cut; its last part goes on as the line.
        QStringView rest = current;
        QStringList cut;
        while (rest.size() > 1 && width(rest) > maxWidth) {
            const qsizetype n = CutLength(rest, maxWidth, width);
            cut << rest.left(n).toString();
            rest = rest.mid(n);
        }
        if (!cut.isEmpty()) {
            lines << cut;
            current = rest.toString();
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
