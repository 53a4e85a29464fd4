#pragma once
// FFmpeg's log, and the codec classes' own trace lines, go to the program's trace log through one
// hook. Until the application installs one, the lines go nowhere.

#include <cstdarg>

// Receives one finished trace line (no trailing line break). Called from any thread, including
// FFmpeg's own worker threads, so the receiver must be thread-safe.
using CodecTraceHook = void (*)(const char* line);

void SetCodecTraceHook(CodecTraceHook hook);

// Sends one line through the hook, when one is installed.
void CodecTrace(const char* line);

// FFmpeg's log callback: warnings and errors (at or below FFmpeg's current level) are formatted as
// "[<class> @ <address> <message>]" into a buffer of the calling thread (8192 characters, cut
// beyond) and traced.
void CodecLogCallback(void* component, int level, const char* format, va_list arguments);

// Sets FFmpeg's level to "everything" and installs CodecLogCallback; repeated calls are harmless.
void InstallCodecLogCallback();
