#include "AvFormatCalls.h"

#include <dlfcn.h>
#include <mutex>

namespace {

// The library of the major version the module was built against: the same calls, the same
// structures. One string, whole: the Debian package finds its dependencies on libraries loaded
// by name among the module's strings.
constexpr const char* kLibrary = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);

struct Bound {
    AvFormatCalls calls;
    bool ok = false;
    std::string error;
};

template <typename Function>
bool Bind(void* library, const char* name, Function& out, std::string& error)
{
    out = reinterpret_cast<Function>(dlsym(library, name));
    if (!out && error.empty())
        error = std::string(kLibrary) + " has no " + name;
    return out != nullptr;
}

Bound BindAll()
{
    Bound b;
    // Never unloaded: writers made with it live until they close.
    void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
    if (!library) {
        const char* why = dlerror();
        b.error = why ? why : kLibrary;
        return b;
    }
    AvFormatCalls& c = b.calls;
    b.ok = Bind(library, "avformat_alloc_output_context2", c.allocOutputContext2, b.error)
        && Bind(library, "avformat_free_context", c.freeContext, b.error)
        && Bind(library, "avformat_new_stream", c.newStream, b.error)
        && Bind(library, "avformat_write_header", c.writeHeader, b.error)
        && Bind(library, "av_interleaved_write_frame", c.interleavedWriteFrame, b.error)
        && Bind(library, "av_write_trailer", c.writeTrailer, b.error)
        && Bind(library, "avio_open", c.ioOpen, b.error)
        && Bind(library, "avio_closep", c.ioClosep, b.error);
    return b;
}

} // namespace

const AvFormatCalls* AvFormat(std::string* error)
{
    static std::once_flag once;
    static Bound bound;
    std::call_once(once, [] { bound = BindAll(); });
    if (!bound.ok && error)
        *error = bound.error;
    return bound.ok ? &bound.calls : nullptr;
}
