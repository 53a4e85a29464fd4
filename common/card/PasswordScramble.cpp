/*
 * Scrambles a password as password × k + c in 16 bits and reverses it, decoding only words that
 * fall within the encodings of 1000..9999.
 */
#include "PasswordScramble.h"

bool PasswordScrambleConstants::IsValid() const
{
    // 64-bit sums: the constants may come from a hand-edited setting.
    return k > 0 && c > 0 && a >= 0 && b > 0 && qint64(a) + c == qint64(k) * b && 9999LL * k + c < 65536;
}

quint16 EncodeRecordingPassword(int password, const PasswordScrambleConstants& s)
{
    if (password == 0)
        return 0;
    return quint16(password * s.k + s.c);
}

qint16 DecodeViewerPassword(quint16 word, const PasswordScrambleConstants& s)
{
    if (!s.IsValid())
        return 0;
    const quint16 low = EncodeRecordingPassword(1000, s);
    const quint16 high = EncodeRecordingPassword(9999, s);
    // Wrap-around lets one test check both ends: by default low is 12919, so word 0 gives d 52617,
    // above the span 44995.
    const quint16 d = quint16(word - low);
    if (d > quint16(high - low))
        return 0;
    return qint16((int(word) + s.a) / s.k - s.b);
}
