#pragma once
// Where a trace message comes from; built by the caller for each message.

struct LogLocation {
    LogLocation(int line, const char* file) : line(line), file(file) {}

    int reserved = 0;
    int level = 0;                       // every caller uses 0
    int line = 0;                        // source line of the call
    const char* file = nullptr;          // source file name, local 8-bit text
    const char16_t* category = nullptr;  // optional, zero-terminated; none when null
};
