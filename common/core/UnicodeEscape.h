#pragma once
// The escaped text form in which the recorder's configuration carries titles: every UTF-16
// unit written as a backslash, the letter u and four upper-case hex digits.

#include <QString>

// Escapes the first 256 units of the text (up to a zero unit), ASCII included; a cut never
// leaves half of a surrogate pair. An empty text gives an empty text.
QString EscapeUnicode(const QString& text);

// Decodes up to 256 six-unit groups from the start while each begins with a backslash (the
// unit after it is not examined); the first group that does not, a trailing group shorter than
// six units, or a decoded zero ends the result. A text that does not begin with a backslash
// comes back unchanged (cut to 256 units).
QString DecodeUnicodeEscapes(const QString& text);

// 0..15 for a hex digit of either case; 0 for any other character.
int HexDigitValue(QChar c);
