#pragma once
// Conversions between the program's UTF-16 strings and the 8-bit and fixed-width texts that
// files and the recorder carry.

#include <QByteArray>
#include <QString>

// UTF-8 bytes of the text; the array keeps a terminating zero after its size().
QByteArray WideToUtf8(const QString& text);

// 8-bit text up to its first zero byte: UTF-8 when the bytes are valid UTF-8, else Windows-1252
// (the code page the recorder's 8-bit texts were written in).
QString AnsiToString(const QByteArray& bytes);

// The text of a fixed field of 12 little-endian UTF-16 units (24 bytes) up to its first zero.
QString FixedTextToString(const void* field);
