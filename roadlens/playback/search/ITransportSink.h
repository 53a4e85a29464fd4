#pragma once
// The search panel's transport as the playback clock sees it when playback ends (continued in
// the adjacent recording at a speed, or reset) or a jump stops it (reset). Interface thread.
class ITransportSink {
public:
    virtual ~ITransportSink() = default;
    // The speed button enabled and labelled with the speed.
    virtual void ShowSpeed(float speed) = 0;
    // Speed label "x 1", speed button disabled.
    virtual void ResetTransport() = 0;
};
