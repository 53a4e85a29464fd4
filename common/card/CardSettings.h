#pragma once
// The recorder's configuration file on its card, config/setting.ini: the keys that the
// programs and the card generator read and write, each under one name and in one encoding
// (titles as backslash-u escapes, numbers in decimal).

#include <QString>
#include <array>

struct CardSettings {
    QString cameraTitle = QStringLiteral("CAM1"); // [DEVICE] CH0_TITLE
    int powerType = 0;                            // [DEVICE] POWERTYPE
    std::array<QString, 4> alarmInTitles{QStringLiteral("Alarm1"), QStringLiteral("Alarm2"), QStringLiteral("Alarm3"),
                                         QStringLiteral("Alarm4")}; // [EVENT] ALARMIN0..3_TITLE
    QString alarmIn10Title = QStringLiteral("Alarm1");              // [EVENT] ALARMIN10_TITLE
    std::array<QString, 2> alarmOutTitles{QStringLiteral("AlarmOut1"),
                                          QStringLiteral("AlarmOut2")}; // [EVENT] ALARMOUT0..1_TITLE
    std::array<QString, 4> signalTitles{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Brake"),
                                        QStringLiteral("Reverse")}; // [EVENT] SIGNAL0..3_TITLE
    int eventPreSeconds = 20;                                       // [RECORD] EVTREC_PRE
    int eventPostSeconds = 10;                                      // [RECORD] EVTREC_POST
};

// root/config/setting.ini
QString CardSettingsPath(const QString& root);

// A missing file or key keeps that item's default; a key present with an empty value reads empty.
CardSettings ReadCardSettings(const QString& root);

// Writes every key above in one rewrite of the file, creating the config folder and the file
// when missing; other keys, comments and the file's encoding stay. False with `error` set when
// the folder or the file cannot be written (the old file is then left as it was).
bool WriteCardSettings(const QString& root, const CardSettings& settings, QString* error = nullptr);
