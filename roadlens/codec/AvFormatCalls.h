#pragma once
// The MP4 writer's calls into libavformat, bound when the first writer opens: libavformat and
// the muxing and network libraries it pulls in would make the codec module's load, which the
// first picture of a start waits for, about a third longer.

extern "C" {
#include <libavformat/avformat.h>
}

#include <string>

struct AvFormatCalls {
    decltype(&avformat_alloc_output_context2) allocOutputContext2 = nullptr;
    decltype(&avformat_free_context) freeContext = nullptr;
    decltype(&avformat_new_stream) newStream = nullptr;
    decltype(&avformat_write_header) writeHeader = nullptr;
    decltype(&av_interleaved_write_frame) interleavedWriteFrame = nullptr;
    decltype(&av_write_trailer) writeTrailer = nullptr;
    decltype(&avio_open) ioOpen = nullptr;
    decltype(&avio_closep) ioClosep = nullptr;
};

// The calls, bound on first use and kept; null when libavformat does not load, with the reason
// in `error`. Any thread.
const AvFormatCalls* AvFormat(std::string* error = nullptr);
