/*
 * Helpers on page controls: selecting a list item by its data, a lenient integer reader for digit
 * fields, and the checks run when a ranged or one-line field loses focus. These checks restore the
 * earlier text or empty the field, and return a message.
 */
#include "PageControls.h"

#include "common/core/Language.h"

#include <climits>

int ConfigList::Data() const
{
    return selected >= 0 && selected < items.size() ? items[selected].data : -1;
}

int SelectComboItemByData(ConfigList& list, int value)
{
    for (int i = 0; i < list.items.size(); ++i) {
        if (list.items[i].data == value)
            return list.selected = i;
    }
    if (list.items.isEmpty())
        return -1;
    // When nothing matches, item 0 is selected, so a value the file holds but the list lacks shows
    // as the first item.
    return list.selected = 0;
}

int FieldNumber(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+'))
        negative = text[i++] == u'-';
    long long value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // The value is clamped as soon as it exceeds INT_MAX, before long long could overflow:
        // "-2147483648" gives INT_MIN.
        if (value > INT_MAX)
            return negative ? INT_MIN : INT_MAX;
    }
    return int(negative ? -value : value);
}

namespace {

bool InRange(const QString& text, FieldRange range)
{
    if (text.trimmed().isEmpty())
        return false; // written as an empty value, which the recorder reads as no number
    const int n = FieldNumber(text);
    return n >= range.min && n <= range.max;
}

} // namespace

QString RefuseOutOfRange(ConfigField& field, FieldRange range, const QString& before, bool closing)
{
    if (closing || InRange(field.text, range))
        return {};
    // With range 1 to 60, before "30" and typed "99", the field goes back to "30"; had before been
    // "0", the field would be emptied.
    field.text = InRange(before, range) ? before : QString();
    return GetLangString("Message", "FIELDRANGE", "Enter a number from %1 to %2.").arg(range.min).arg(range.max);
}

namespace {

bool HasLineBreak(const QString& text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r'));
}

} // namespace

QString RefuseLineBreak(ConfigField& field, const QString& before, bool closing)
{
    if (closing || !HasLineBreak(field.text))
        return {};
    field.text = HasLineBreak(before) ? QString() : before;
    return GetLangString("Message", "FIELDLINEBREAK", "This field cannot hold a line break.");
}
