/*
 * Converts a skin index record to and from its 48 little-endian bytes, one 4-byte field after
 * another in declaration order.
 */
#include "SkinControl_Info.h"

#include <QtEndian>

namespace {
int32_t I32(const unsigned char* p) { return qFromLittleEndian<qint32>(p); }
void PutI32(unsigned char* p, int32_t v) { qToLittleEndian<qint32>(v, p); }
} // namespace

// The caller must supply at least kSize readable bytes; no length is checked.
SkinControl_Info SkinControl_Info::FromBytes(const unsigned char* b)
{
    SkinControl_Info r;
    r.id = I32(b + 0);
    r.reserved0 = I32(b + 4);
    r.left = I32(b + 8);
    r.top = I32(b + 12);
    r.right = I32(b + 16);
    r.bottom = I32(b + 20);
    r.extra = I32(b + 24);
    r.reserved1 = I32(b + 28);
    // Only the offset is read unsigned, so an image starting beyond 2 GiB into the file keeps its
    // value.
    r.offset = qFromLittleEndian<quint32>(b + 32);
    r.visible = I32(b + 36);
    r.reserved2[0] = I32(b + 40);
    r.reserved2[1] = I32(b + 44);
    return r;
}

void SkinControl_Info::ToBytes(unsigned char* b) const
{
    PutI32(b + 0, id);
    PutI32(b + 4, reserved0);
    PutI32(b + 8, left);
    PutI32(b + 12, top);
    PutI32(b + 16, right);
    PutI32(b + 20, bottom);
    PutI32(b + 24, extra);
    PutI32(b + 28, reserved1);
    qToLittleEndian<quint32>(offset, b + 32);
    PutI32(b + 36, visible);
    PutI32(b + 40, reserved2[0]);
    PutI32(b + 44, reserved2[1]);
}
