/*
 * Splits time.ini's LOCALTIME text into SYSTEMTIME fields, using a tokenizer that consumes its
 * source part by part.
 */
#include "LocalTimeValue.h"

#include "PageControls.h"

void GetNextToken(QString& result, QString& source, const QString& separator, bool keepLeading)
{
    result.clear();
    const QString sep = separator.isEmpty() ? QStringLiteral(",") : separator;
    if (!keepLeading) {
        // Dropping leading separators makes ",,5" yield "5"; with keepLeading the first token is
        // empty instead.
        while (source.startsWith(sep))
            source.remove(0, sep.size());
    }
    const qsizetype i = source.indexOf(sep);
    if (i < 0) {
        result = source;
        source.clear();
        return;
    }
    result = source.left(i);
    source.remove(0, i + sep.size());
}

void ParseLocalTime(SYSTEMTIME& out, const QString& text)
{
    out = SYSTEMTIME{};
    QString rest = text;
    QString token;
    // Each part passes through FieldNumber, so a missing or non-numeric part gives 0;
    // "2016.05.03;14:20:00" yields 2016, 5, 3, 14, 20, 0.
    const auto next = [&](const char* separator) {
        GetNextToken(token, rest, QLatin1String(separator), false);
        return uint16_t(FieldNumber(token));
    };
    out.wYear = next(".");
    out.wMonth = next(".");
    out.wDay = next(";");
    out.wHour = next(":");
    out.wMinute = next(":");
    out.wSecond = next(":");
}
