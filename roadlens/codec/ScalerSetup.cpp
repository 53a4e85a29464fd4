/*
 * Builds a libswscale context by allocating it empty, setting every size, format, flag and thread
 * count as an option, and only then initialising it. If initialisation fails, the context is freed
 * here, so the caller gets null and owns nothing.
 */
#include "ScalerSetup.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

SwsContext* MakeScaler(int sourceWidth, int sourceHeight, int sourceFormat, int width, int height, int format,
                       int flags, int threads)
{
    SwsContext* scaler = sws_alloc_context();
    if (!scaler)
        return nullptr;
    av_opt_set_int(scaler, "srcw", sourceWidth, 0);
    av_opt_set_int(scaler, "srch", sourceHeight, 0);
    av_opt_set_int(scaler, "src_format", sourceFormat, 0);
    av_opt_set_int(scaler, "dstw", width, 0);
    av_opt_set_int(scaler, "dsth", height, 0);
    av_opt_set_int(scaler, "dst_format", format, 0);
    av_opt_set_int(scaler, "sws_flags", flags, 0);
    av_opt_set_int(scaler, "threads", threads, 0);
    // The two null arguments leave both the source and destination filters at their defaults.
    if (sws_init_context(scaler, nullptr, nullptr) < 0) {
        sws_freeContext(scaler);
        return nullptr;
    }
    return scaler;
}
