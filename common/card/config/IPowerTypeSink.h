#pragma once
// A page that lays itself out by the Device page's power type (the Event and DMS4 pages). Called
// on the models' thread by the Device page's reader and on every power-type change.

class IPowerTypeSink {
public:
    virtual ~IPowerTypeSink() = default;
    virtual void ApplyPowerType(int powerType) = 0;
};
