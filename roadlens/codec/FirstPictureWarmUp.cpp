#include "FirstPictureWarmUp.h"

#include "ICodecModule.h"
#include "ISequenceDecoder.h"
#include "roadlens/store/CDataFileReader.h"
#include "roadlens/store/QV_FrameIdx.h"
#include "roadlens/store/RecordingLayout.h"

namespace {
// A recording starts with a key picture; a cut one may not, and then warming is not worth a walk.
constexpr int kRecordsLooked = 256;
} // namespace

std::unique_ptr<ISequenceDecoder> WarmFirstPicture(const ICodecModule& module, const QString& path, int channel)
{
    CDataFileReader reader;
    if (!reader.Open(path) || reader.DataHeader().passwordWord != 0)
        return nullptr;
    QV_FrameIdx entry; // no index position: decoded as it stands
    QV_FrameHeader& h = entry.header;
    for (int n = 0; n < kRecordsLooked && reader.Next(h) == CDataFileReader::Step::Record; ++n) {
        if (h.type != FRAME_VIDEO || h.channel != channel || h.pictureKind != FRAME_KIND_I)
            continue;
        QByteArray payload;
        if (!reader.ReadPayload(payload))
            return nullptr;
        std::unique_ptr<ISequenceDecoder> decoder = module.CreateSequenceDecoder(channel);
        if (!decoder || !decoder->DecodeAhead(payload, entry))
            return nullptr;
        return decoder;
    }
    return nullptr;
}
