/*
 * Turns a memo file's bytes into a title and lines. DecodeMemo picks the encoding from the
 * byte-order mark, and ParseMemoFile cuts the text at its first NUL and splits it into lines.
 * MemoRows wraps those lines into at most kMemoRows rows with the caller's fit.
 */
#include "MemoText.h"

#include "platform/RegularFile.h"

#include <QFile>


namespace {

QString DecodeMemo(const QByteArray& bytes)
{
    // True when the bytes begin with every byte of `mark`; an input shorter than the mark never
    // matches.
    const auto starts = [&](std::initializer_list<unsigned char> mark) {
        if (bytes.size() < qsizetype(mark.size()))
            return false;
        qsizetype i = 0;
        for (unsigned char b : mark)
            if (static_cast<unsigned char>(bytes[i++]) != b)
                return false;
        return true;
    };
    if (starts({0xEF, 0xBB, 0xBF}))
        return QString::fromUtf8(bytes.mid(3));
    bool bigEndian = false;
    qsizetype at = 0;
    if (starts({0xFF, 0xFE})) {
        at = 2;
    } else if (starts({0xFE, 0xFF})) {
        bigEndian = true;
        at = 2;
    }
    // An odd last byte is half a character: left out.
    QString text;
    text.reserve((bytes.size() - at) / 2);
    for (; at + 1 < bytes.size(); at += 2) {
        const auto b0 = static_cast<unsigned char>(bytes[at]), b1 = static_cast<unsigned char>(bytes[at + 1]);
        // Each byte pair makes one UTF-16 unit; with no mark the low byte comes first, so 0x41
        // 0x00 gives 'A'.
        text.append(QChar(bigEndian ? char16_t(b0 << 8 | b1) : char16_t(b1 << 8 | b0)));
    }
    return text;
}

} // namespace

MemoText ParseMemoFile(const QByteArray& bytes)
{
    MemoText memo;
    if (bytes.size() < 2)
        return memo;
    QString text = DecodeMemo(bytes);
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    if (text.isEmpty())
        return memo;

    // For "a\r\nb\r\n" the split gives "a\r", "b\r" and ""; the empty last item is dropped and the
    // CRs chopped, leaving title "a" and lines {"b"}.
    QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();  // the final line end
    for (QString& line : lines)
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    memo.title = lines.takeFirst();
    memo.lines = lines;
    return memo;
}

std::optional<MemoText> ReadMemoFile(const QString& path)
{
    QFile file;
    if (!platform::OpenRegularFile(file, path, nullptr))
        return std::nullopt;
    return ParseMemoFile(file.read(kMaxMemoBytes));
}

QStringList MemoRows(const QStringList& lines, const std::function<QString(const QString&)>& fit)
{
    QStringList rows;
    for (QString line : lines) {
        if (rows.size() >= kMemoRows)
            break;
        for (;;) {
            const QString fitted = fit(line);
            rows.append(fitted);
            // An empty line still takes one row, because the fitted part of an empty text is as
            // long as the text.
            if (fitted.size() >= line.size() || rows.size() >= kMemoRows)
                break;
            line = line.mid(fitted.size());
        }
    }
    return rows;
}
