/*
 * Checks for the service pages' fields, as functions on a field's text. The numeric checks read
 * the text through FieldNumber, so an empty field is accepted only where a check lets empty text
 * pass before reading it. KeepDistinctSelections swaps values between two parallel spans so that
 * lists keep distinct selections.
 */
#include "ServicePageChecks.h"

#include "PageControls.h"

bool PassesWhileTyping(const QString& text, NetServiceRange range)
{
    return FieldNumber(text) <= range.max;
}

bool PassesOnFocusLoss(const QString& text, NetServiceRange range)
{
    return range.min <= 0 || FieldNumber(text) >= range.min;
}

bool IsAlertEmail(const QString& text)
{
    if (text.isEmpty())
        return true;
    const qsizetype at = text.indexOf(QLatin1Char('@'));
    // indexOf gives -1 when there is no "@", so that fails too; "a@" has at=1 and size 2, so it
    // fails.
    return at > 0 && at < text.size() - 1;
}

bool IsAdminPassword(const QString& text)
{
    if (text.isEmpty())
        return true;
    const int n = FieldNumber(text);
    return n >= 100000 && n <= 999999;
}

bool IsReceiverPassword(const QString& text, const QString& stored)
{
    // An unchanged stored password passes even when it is outside 1000 to 9999.
    if (text.isEmpty() || text == stored)
        return true;
    const int n = FieldNumber(text);
    return n >= 1000 && n <= 9999;
}

int KeepDistinctSelections(std::span<int> current, std::span<int> remembered, int changed)
{
    if (changed < 0 || size_t(changed) >= current.size() || current.size() != remembered.size())
        return -1;
    const int now = current[changed];
    const int before = remembered[changed];
    if (now == before)
        return -1;
    remembered[changed] = now;
    for (size_t i = 0; i < current.size(); ++i) {
        if (int(i) != changed && current[i] == now) {
            // Example: current {1,2}, remembered {1,2}, changed 1 now showing 1; list 0 takes 2,
            // giving {2,1}, and 0 is returned. Only the first duplicate is swapped.
            current[i] = before;
            remembered[i] = before;
            return int(i);
        }
    }
    return -1;
}
