#pragma once
// The 179-byte header of a driving log. It carries no count and no signature; the analysis
// reads only the vehicle id and the driver id (30 little-endian UTF-16 units each).

#include <QString>
#include <array>

struct DB_DRV_FileHeader {
    static constexpr int kSize = 179;
    static constexpr int kVehicleIdOffset = 50;
    static constexpr int kDriverIdOffset = 110;
    static constexpr int kIdUnits = 30;

    std::array<quint8, 60> vehicleId{}; // UTF-16LE, NUL-terminated when shorter
    std::array<quint8, 60> driverId{};

    // `p` holds at least kSize bytes.
    static DB_DRV_FileHeader Read(const uchar* p);
    // kSize bytes; the parts not read are zero.
    QByteArray ToBytes() const;

    // Up to 30 units of the text.
    void SetVehicleId(const QString& id);
    void SetDriverId(const QString& id);
};

// The text of a fixed UTF-16LE id field up to its first zero unit, at most `units` units.
QString IdFieldText(const quint8* field, int units);
// Writes the first `units` units of the text into the field and zeros after them.
void SetIdField(quint8* field, int fieldUnits, const QString& text, int units);
