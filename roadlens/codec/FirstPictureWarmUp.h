#pragma once
// The first decode of a recording's picture costs about three times a later one: the codec
// opens, makes its threads and allocates its buffers. For a recording named at start that cost
// is paid on the load thread while the window is made (CCodecModule::WarmUp), by the decoder
// the pane then gets.

#include <QString>
#include <memory>

class ICodecModule;
class ISequenceDecoder;

// A sequence decoder of `channel` from `module` that has decoded the first key picture of that
// channel in the data file at `path` and kept nothing of it (no picture, no position): as a
// new one, with its codec open. Null when the file cannot be read or holds such no picture
// near its start; a recording with a password is not read (nothing of it is decoded before its
// password is given). Any thread; the decoder then belongs to the caller.
std::unique_ptr<ISequenceDecoder> WarmFirstPicture(const ICodecModule& module, const QString& path, int channel);
