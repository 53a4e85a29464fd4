#pragma once
// Where a playback load tells whether the loaded recording holds external-device (tachograph)
// records (the main frame shows the external data window while it does). Called on the
// loading thread, which for playback loads is the interface thread.

class IExternalRecordsSink {
public:
    virtual ~IExternalRecordsSink() = default;

    virtual void ExternalRecordsLoaded(bool held) = 0;
};
