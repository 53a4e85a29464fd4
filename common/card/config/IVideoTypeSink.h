#pragma once
// The page that builds the second camera's frame rates from the Device page's video type (the
// Record page). No control the user can reach sends it today. Called on the models' thread.

class IVideoTypeSink {
public:
    virtual ~IVideoTypeSink() = default;
    virtual void SetVideoType(int videoType) = 0;
};
