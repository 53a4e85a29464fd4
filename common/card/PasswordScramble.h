#pragma once
// The reversible arithmetic scramble of the four-digit recording password that the recorder
// stores in the data header: word = password x k + c (16 bits); decoding gives
// (word + a) / k - b. The constants are the recorder's; a setting may replace the defaults.

#include <QtGlobal>

struct PasswordScrambleConstants {
    int k = 5;    // multiplier
    int c = 7919; // encode addend
    int a = 81;   // decode addend
    int b = 1600; // decode subtrahend

    // a + c = k x b, every constant positive (a may be 0) and 9999 x k + c below 65536.
    bool IsValid() const;
};

// 0 for password 0; otherwise password x k + c taken as 16 bits.
quint16 EncodeRecordingPassword(int password, const PasswordScrambleConstants& constants = {});

// The password a stored word stands for, or 0 (no password) for the stored 0 and for every word
// outside the encodings of 1000..9999. A word between two encodings gives the password whose
// encoding lies just below it. Invalid constants decode everything to 0.
qint16 DecodeViewerPassword(quint16 word, const PasswordScrambleConstants& constants = {});
