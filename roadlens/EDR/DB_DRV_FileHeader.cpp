/*
 * Converts the driving log header between its raw 179 bytes and the two 60-byte id fields, and
 * between those fields and text. Read and ToBytes copy only the id bytes, at their fixed offsets
 * and unchanged. SetVehicleId and SetDriverId write text through SetIdField, and IdFieldText reads
 * it back.
 */
#include "DB_DRV_FileHeader.h"

#include "roadlens/store/ByteOrder.h"

#include <algorithm>
#include <cstring>

QString IdFieldText(const quint8* field, int units)
{
    QString text;
    for (int i = 0; i < units; ++i) {
        const quint16 u = le::U16(field, 2 * i);
        // A field filled to all its units has no zero unit, so the loop ends on the count instead.
        if (u == 0)
            break;
        text += QChar(u);
    }
    return text;
}

void SetIdField(quint8* field, int fieldUnits, const QString& text, int units)
{
    // Clearing the whole field first leaves a shorter id zero-terminated and removes any longer id
    // written before.
    std::memset(field, 0, size_t(fieldUnits) * 2);
    // The smallest of the three counts: a 40-character text in a 30-unit field writes 30 units and
    // drops the other 10.
    const int n = std::min<int>({units, fieldUnits, int(text.size())});
    for (int i = 0; i < n; ++i)
        le::PutU16(field, 2 * i, text.at(i).unicode());
}

DB_DRV_FileHeader DB_DRV_FileHeader::Read(const uchar* p)
{
    DB_DRV_FileHeader h;
    std::memcpy(h.vehicleId.data(), p + kVehicleIdOffset, h.vehicleId.size());
    std::memcpy(h.driverId.data(), p + kDriverIdOffset, h.driverId.size());
    return h;
}

QByteArray DB_DRV_FileHeader::ToBytes() const
{
    // Bytes other than the two ids come out as zero, whatever the file held there.
    QByteArray b(kSize, '\0');
    std::memcpy(b.data() + kVehicleIdOffset, vehicleId.data(), vehicleId.size());
    std::memcpy(b.data() + kDriverIdOffset, driverId.data(), driverId.size());
    return b;
}

void DB_DRV_FileHeader::SetVehicleId(const QString& id) { SetIdField(vehicleId.data(), kIdUnits, id, kIdUnits); }

void DB_DRV_FileHeader::SetDriverId(const QString& id) { SetIdField(driverId.data(), kIdUnits, id, kIdUnits); }
