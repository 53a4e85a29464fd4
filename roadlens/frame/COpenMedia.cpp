/*
 * BeginOpen resets the recorder type and stores the mask flag; Close clears the loaded roots,
 * folder, firmware text and ids.
 */
#include "COpenMedia.h"

void COpenMedia::BeginOpen(int withMask)
{
    deviceKind = 0;
    openWithMask = withMask;
}

void COpenMedia::Close()
{
    recorderFirmware.clear();
    vehicleId.clear();
    driverId.clear();
    recordingFolder.clear();
    chosenRoot.clear();
    loadedRoot.clear();
}
