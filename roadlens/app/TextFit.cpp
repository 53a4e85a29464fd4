#include "TextFit.h"

QString FitTextToWidth(const QString& text, int left, int right, const std::function<int(const QString&)>& width)
{
    if (width(text) + left < right)
        return text;
    for (qsizetype n = text.size() - 1; n > 0; --n) {
        if (text[n].isLowSurrogate() && text[n - 1].isHighSurrogate())
            continue;
        const QString part = text.left(n);
        if (width(part) + left < right)
            return part;
    }
    return QString();
}

QString FitTextToWidth(const QString& text, int left, int right, const QFontMetrics& metrics)
{
    return FitTextToWidth(text, left, right, [&metrics](const QString& s) { return metrics.horizontalAdvance(s); });
}
