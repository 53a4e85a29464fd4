/*
 * Reads a leading number from a text, or formats one, whatever the user's locale: integers are
 * parsed by hand with saturation, floating-point numbers by std::from_chars over the text's ASCII
 * prefix.
 */
#include "TextNumbers.h"

#include <charconv>
#include <climits>
#include <string>

namespace {

qsizetype SkipBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == QLatin1Char(' ') || text[i] == QLatin1Char('\t')))
        ++i;
    return i;
}

} // namespace

int LeadingInt(QStringView text)
{
    qsizetype i = SkipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+')))
        negative = text[i++] == QLatin1Char('-');
    long long value = 0;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        value = value * 10 + (text[i].unicode() - '0');
        // Capping at INT_MAX + 1 keeps long long from overflowing on long digit runs and still
        // lets "-2147483648" come out as INT_MIN; a positive capped value is cut to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    return static_cast<int>(value);
}

double LeadingDouble(QStringView text)
{
    qsizetype i = SkipBlanks(text);
    std::string ascii;
    ascii.reserve(text.size() - i);
    // Copying stops at the first non-ASCII character, and from_chars stops at the first character
    // it cannot use, so "2.5 km" yields 2.5.
    for (; i < text.size() && text[i].unicode() < 128; ++i)
        ascii.push_back(static_cast<char>(text[i].unicode()));
    const char* first = ascii.data();
    const char* last = ascii.data() + ascii.size();
    bool negative = false;
    // The sign is taken here because from_chars rejects a leading '+'.
    if (first != last && (*first == '-' || *first == '+'))
        negative = *first++ == '-';
    // Only plain decimal forms: no "inf", "nan" or hex, which strtod would take.
    if (first == last || !((*first >= '0' && *first <= '9') || *first == '.'))
        return 0.0;
    double value = 0.0;
    const auto res = std::from_chars(first, last, value, std::chars_format::general);
    if (res.ec != std::errc())
        return 0.0;
    return negative ? -value : value;
}

QString FormatFixed(double value, int decimals)
{
    return QString::number(value, 'f', decimals);
}
