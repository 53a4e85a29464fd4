/*
 * Installs a do-nothing handler as alsa-lib's error printer, only once per process.
 */
#include "AlsaErrors.h"

#include <alsa/asoundlib.h>
#include <mutex>

namespace {
void Discard(const char*, int, const char*, int, const char*, ...) {}
} // namespace

void SilenceAlsaErrors()
{
    static std::once_flag once;
    std::call_once(once, [] { snd_lib_error_set_handler(&Discard); });
}
