#pragma once
// A page that shows speeds in the System page's unit (the Event page): 0 km/h, 1 mph. Called on
// the models' thread by the System page's reader and on every change of its unit list.

class ISpeedUnitSink {
public:
    virtual ~ISpeedUnitSink() = default;
    virtual void SetSpeedUnit(int unit) = 0;
};
