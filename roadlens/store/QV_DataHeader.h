#pragma once
// The 234-byte header that follows the file header in a data file: recording password,
// vehicle and driver ids, channel count and the per-channel table.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <array>

struct QV_DataHeader {
    static constexpr int kSize = 234;
    static constexpr int kIdUnits = 30;
    static constexpr int kChannelTableOffset = 144;
    static constexpr int kChannelEntrySize = 12;
    static constexpr int kChannelTableSize = 90;
    // Whole 12-byte entries that fit in the table.
    static constexpr int kMaxChannelEntries = kChannelTableSize / kChannelEntrySize;

    quint32 magic = 0;                        // 0
    std::array<quint8, 4> reserved4{};        // 4, carried
    quint16 passwordWord = 0;                 // 8, 0 = no password, else the scrambled number
    std::array<quint8, 2> reserved10{};       // 10, carried
    std::array<quint16, kIdUnits> vehicleId{}; // 12, UTF-16, ended by 0 or by the field's end
    std::array<quint16, kIdUnits> userId{};    // 72, same form
    quint8 channelCount = 0;                  // 132
    std::array<quint8, 11> reserved133{};     // 133, carried
    std::array<quint8, kChannelTableSize> channelTable{}; // 144, 12 bytes per written channel

    static bool Read(QByteArrayView bytes, QV_DataHeader& out);
    void Write(uchar* out) const; // kSize bytes
    QByteArray ToBytes() const;

    QString VehicleId() const { return IdText(vehicleId); }
    QString UserId() const { return IdText(userId); }
    // Keeps the first 30 UTF-16 units (a surrogate pair is never split).
    void SetVehicleId(const QString& text) { SetIdText(vehicleId, text); }
    void SetUserId(const QString& text) { SetIdText(userId, text); }

    // The 12-byte entry of a written channel; empty for a channel the header does not list
    // or that the table cannot hold.
    QByteArray ChannelEntry(int channel) const;
    // First byte of the channel's entry: the frame rate the channel was recorded at; -1 when
    // the header has no entry for that channel.
    int ChannelFrameRate(int channel) const;
    void SetChannelFrameRate(int channel, quint8 fps);

    bool operator==(const QV_DataHeader&) const = default;

private:
    static QString IdText(const std::array<quint16, kIdUnits>& field);
    static void SetIdText(std::array<quint16, kIdUnits>& field, const QString& text);
};
