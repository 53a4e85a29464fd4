#pragma once
// Numbers read from texts the way the settings file and the recorder's texts expect: a leading
// number is taken and the rest ignored, always in the C locale whatever the user's locale.

#include <QString>
#include <QStringView>

// Leading decimal integer after optional blanks and sign ("12abc" 12, "abc" 0); saturates at
// the int range.
int LeadingInt(QStringView text);

// Leading decimal floating-point number after optional blanks and sign ("0.55" 0.55,
// "1e3x" 1000, "abc" 0), with a point as the decimal separator.
double LeadingDouble(QStringView text);

// The value with exactly `decimals` places and a point as separator, as "%.*f" in the C locale.
QString FormatFixed(double value, int decimals);
