#pragma once
#include <QByteArrayView>
#include <QtGlobal>

// The external data window, as the local search manager hands it the external-device record of
// the frame's second: the device type and that device's record (39 bytes for device type 4,
// else 32), then a redraw. Interface thread.
class IExternalDataSink {
public:
    virtual ~IExternalDataSink() = default;
    virtual void ShowExternalRecord(quint8 deviceType, QByteArrayView record) = 0;
};
