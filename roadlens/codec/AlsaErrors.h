#pragma once

// alsa-lib prints every failure to stderr; a machine without sound must stay quiet, since
// the program goes on without it. Process-wide; safe to call any number of times.
void SilenceAlsaErrors();
