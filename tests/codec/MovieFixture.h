#pragma once
// Recordings made by the card generator and read back record by record with the data file
// reader, and written movies read back through libavformat and libavcodec.

#include "roadlens/store/QV_FrameHeader.h"

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

struct StoredPicture {
    QV_FrameHeader header;
    QByteArray payload;
};

struct StoredRecording {
    int width = 0;
    int height = 0;
    int fps = 0;
    // Channel 0's pictures of each second; every second holds fps pictures, an I-frame first.
    std::vector<std::vector<StoredPicture>> seconds;
    // The mu-law sound of each second, 8000 bytes.
    std::vector<QByteArray> sound;
    QString error;
};

// A single-file recording of `seconds` seconds from a moment the generated car is moving.
StoredRecording MakeRecording(int width, int height, int fps, int seconds);

struct StoredPacket {
    double pts = 0;      // seconds
    double duration = 0; // seconds
    int size = 0;
    bool key = false;
};

struct MovieStream {
    int codecId = 0;
    std::uint32_t codecTag = 0;
    int profile = 0;
    int width = 0;
    int height = 0;
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    std::int64_t frames = 0; // as the container says
    int rateNum = 0;         // frame rate as the container says
    int rateDen = 0;
    std::vector<StoredPacket> packets;

    double End() const { return packets.empty() ? 0 : packets.back().pts + packets.back().duration; }
    // Largest distance between one packet's end and the next one's start.
    double LargestGap() const;
};

struct MovieInfo {
    QString error;
    QString format;
    std::vector<MovieStream> streams;
    const MovieStream* Video() const;
    const MovieStream* Audio() const;
};

MovieInfo ReadMovie(const QString& path);

// The first `count` pictures of the video stream as 32-bit images.
std::vector<QImage> DecodePictures(const QString& path, int count);

// Each of the first `count` pictures of the video stream as a 32-bit image to `take`, which
// copies what it keeps: the image is reused for the next picture. Returns the pictures taken.
int ForEachPicture(const QString& path, int count, const std::function<void(const QImage&)>& take);

// The whole sound of the audio stream, mono, the first sample at time 0.
std::vector<float> DecodeSound(const QString& path);
