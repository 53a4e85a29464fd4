#pragma once
// What the vendor number of App.ini decides in the configuration tool's shell: the words of the
// per-user folder and the version texts of the welcome pane and the About box.

#include <QString>

struct EditionWords {
    QString company;
    QString product;
};

EditionWords EditionWordsOf(int vendor);

// Firmware version the edition supports.
QString FirmwareVersion(int vendor);
// The tool's own version.
QString PcVersion();
// "FW<fw>_PC<pc>_<release>".
QString CombinedVersionText(int vendor);
