#pragma once
// The reference of the export benchmarks: libavcodec decoding stored H.264 pictures with the
// player's decoder settings and libx264 encoding them again with the movie writer's settings,
// packets dropped, no overlay and no file.

#include <QByteArray>

#include <cstdint>
#include <vector>

// Pictures encoded, or -1 with `error` set when a codec cannot be opened.
std::int64_t ReencodePictures(const std::vector<QByteArray>& payloads, int width, int height, int fps,
                              const char** error);
