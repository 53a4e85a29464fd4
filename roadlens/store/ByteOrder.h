#pragma once
// Little-endian field access at explicit byte offsets. The recorder's files are read and
// written field by field through these, never by casting a packed structure over a buffer.
// Callers guarantee that `p + off + width` lies inside their buffer.

#include <QtGlobal>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>

namespace le {

inline quint8 U8(const uchar* p, int off) { return p[off]; }
inline quint16 U16(const uchar* p, int off) { return quint16(p[off] | (p[off + 1] << 8)); }
inline quint32 U32(const uchar* p, int off)
{
    return quint32(p[off]) | (quint32(p[off + 1]) << 8) | (quint32(p[off + 2]) << 16) | (quint32(p[off + 3]) << 24);
}
inline quint64 U64(const uchar* p, int off) { return quint64(U32(p, off)) | (quint64(U32(p, off + 4)) << 32); }
inline qint16 I16(const uchar* p, int off) { return static_cast<qint16>(U16(p, off)); }
inline qint32 I32(const uchar* p, int off) { return static_cast<qint32>(U32(p, off)); }
inline qint64 I64(const uchar* p, int off) { return static_cast<qint64>(U64(p, off)); }
inline double F64(const uchar* p, int off) { return std::bit_cast<double>(U64(p, off)); }

inline void PutU8(uchar* p, int off, quint8 v) { p[off] = v; }
inline void PutU16(uchar* p, int off, quint16 v)
{
    p[off] = uchar(v);
    p[off + 1] = uchar(v >> 8);
}
inline void PutU32(uchar* p, int off, quint32 v)
{
    for (int i = 0; i < 4; ++i)
        p[off + i] = uchar(v >> (8 * i));
}
inline void PutU64(uchar* p, int off, quint64 v)
{
    PutU32(p, off, quint32(v));
    PutU32(p, off + 4, quint32(v >> 32));
}
inline void PutI16(uchar* p, int off, qint16 v) { PutU16(p, off, static_cast<quint16>(v)); }
inline void PutI32(uchar* p, int off, qint32 v) { PutU32(p, off, static_cast<quint32>(v)); }
inline void PutI64(uchar* p, int off, qint64 v) { PutU64(p, off, static_cast<quint64>(v)); }
inline void PutF64(uchar* p, int off, double v) { PutU64(p, off, std::bit_cast<quint64>(v)); }

// Spans that the reader carries without interpreting them.
template <std::size_t N>
inline std::array<quint8, N> Bytes(const uchar* p, int off)
{
    std::array<quint8, N> a;
    std::memcpy(a.data(), p + off, N);
    return a;
}
template <std::size_t N>
inline void PutBytes(uchar* p, int off, const std::array<quint8, N>& a)
{
    std::memcpy(p + off, a.data(), N);
}

} // namespace le
