#include "CodecLogCallback.h"

#include <atomic>
#include <cstdio>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

namespace {

std::atomic<CodecTraceHook> g_hook{nullptr};

// Every level FFmpeg knows passes; the trace log decides what to keep.
constexpr int kLogEverything = 99;

} // namespace

void SetCodecTraceHook(CodecTraceHook hook)
{
    g_hook.store(hook, std::memory_order_release);
}

void CodecTrace(const char* line)
{
    if (CodecTraceHook hook = g_hook.load(std::memory_order_acquire))
        hook(line);
}

void CodecLogCallback(void* component, int level, const char* format, va_list arguments)
{
    // FFmpeg's level stays at "everything", but its debug chatter (a line per coded unit) would
    // cost a datagram per unit on the decode path: only warnings and worse reach the trace log.
    if (level > av_log_get_level() || level > AV_LOG_WARNING)
        return;
    CodecTraceHook hook = g_hook.load(std::memory_order_acquire);
    if (!hook)
        return;

    // FFmpeg logs from its slice threads too: each thread formats into its own buffer.
    thread_local char message[8192];
    thread_local char line[8192];
    va_list copy;
    va_copy(copy, arguments);
    std::vsnprintf(message, sizeof message, format, copy);
    va_end(copy);
    std::size_t n = std::strlen(message);
    while (n > 0 && (message[n - 1] == '\n' || message[n - 1] == '\r'))
        message[--n] = '\0';

    const AVClass* cls = component ? *static_cast<const AVClass* const*>(component) : nullptr;
    const char* name = cls && cls->class_name ? cls->class_name : "";
    std::snprintf(line, sizeof line, "[%s @ %p %s]", name, component, message);
    hook(line);
}

void InstallCodecLogCallback()
{
    av_log_set_level(kLogEverything);
    av_log_set_callback(CodecLogCallback);
}
