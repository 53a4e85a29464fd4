#pragma once
// The titles a recorder's card gives its camera, alarm inputs and outputs and signal inputs, and
// its event pre-record time, as the overlays and information windows show them (read from the
// card's config/setting.ini, see CardSettings).

#include <QString>
#include <array>
#include <cstdint>

struct CardTitles {
    QString camera;                      // [DEVICE] CH0_TITLE, whole
    std::array<QString, 4> alarmIn;      // [EVENT] ALARMIN0..3_TITLE, first 6 characters
    std::array<QString, 2> alarmOut;     // [EVENT] ALARMOUT0..1_TITLE, whole
    std::array<QString, 4> signal;       // [EVENT] SIGNAL0..3_TITLE, first 7 characters
    int64_t eventPreRecordSeconds = 20;  // [RECORD] EVTREC_PRE
};

// A missing file or key gives that item's default ("CAM1", "Alarm1".., "AlarmOut1".., "Left",
// "Right", "Brake", "Reverse", 20 s). With [DEVICE] POWERTYPE 1 the first alarm input is
// titled by [EVENT] ALARMIN10_TITLE. A setting.ini that is a symbolic link leading off the card
// at `root` is not the card's: it is not read, every item keeps its default, and `notRead` (when
// given) receives the file and why, in the words the configuration tool names it with; else it
// is emptied.
CardTitles ReadCardTitles(const QString& root, QString* notRead = nullptr);
