#pragma once
// What is open in the program: the card or folder the recordings come from, the opened
// recording's ids and recorder, its privacy-mask state and its external-device record. The
// frame's handlers write it as media are loaded, opened and closed; the windows read it.
// Interface thread only.

#include <QString>
#include <array>
#include <cstdint>

// The external device's record as the recorder stores it: device type, then its data.
struct ExternalRecord {
    int32_t deviceType = 0;
    std::array<uint8_t, 32> data{};
};

class COpenMedia {
public:
    // A recording is about to be opened; `withMask` is the open request's mask flag (non-zero:
    // the sender loaded the recording's privacy mask itself). The recorder type is unknown
    // until the recording's index is loaded.
    void BeginOpen(int withMask);
    // Forgets the loaded data: roots, folder, firmware text and record ids. The mask flags,
    // the recorder type, the external record and the card's pre-event time stay.
    void Close();
    // The overlays draw the backup privacy mask while this holds.
    bool UseBackupMask() const { return openWithMask != 0 || companionMask != 0; }

    int openWithMask = 0;        // lParam of the last WM_USER_OPEN_RECORDING
    int companionMask = 0;       // the opened recording came with a backup's privacy mask
    QString recordingFolder;     // folder or path of the last file-based load
    QString recorderFirmware;    // from the loaded card
    QString chosenRoot;          // card root or folder the card chooser returned
    QString loadedRoot;          // root whose recordings are listed; empty when no card is loaded
    int64_t eventPreRecordSeconds = 0;  // [RECORD] EVTREC_PRE of the loaded card
    uint8_t deviceKind = 0;      // recorder type byte of the loaded recording's first record
    ExternalRecord externalRecord;
    // Of the opened recording; the search panel's information bar shows them too.
    QString vehicleId, driverId;
};
