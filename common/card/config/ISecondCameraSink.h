#pragma once
// A page with controls of the second camera (the Record and DMS4 pages). The Device page's
// camera box drives them; no control the user can reach sends it today. Called on the models'
// thread.

class ISecondCameraSink {
public:
    virtual ~ISecondCameraSink() = default;
    virtual void EnableSecondCamera(bool enable) = 0;
};
