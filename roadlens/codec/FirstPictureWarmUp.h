#pragma once
// The first picture of a recording named at start is decoded on the load thread while the window
// is made (CCodecModule::WarmUp), by the decoder the pane then gets: the codec opens, makes its
// threads and allocates its buffers there, and the pane's first seek is handed that picture
// instead of decoding it again.

#include <QString>
#include <memory>

class ICodecModule;
class ISequenceDecoder;

// A sequence decoder of `channel` from `module` that has decoded the first key picture of that
// channel in the data file at `path` ahead (ISequenceDecoder::DecodeAhead): as a new one, with
// its codec open, nothing shown and no position. Null when the file cannot be read or holds no
// such picture near its start; a recording with a password is not read (nothing of it is
// decoded before its password is given). Any thread; the decoder then belongs to the caller.
std::unique_ptr<ISequenceDecoder> WarmFirstPicture(const ICodecModule& module, const QString& path, int channel);
