#pragma once
// What the card generator writes: one recording run of a vehicle recorder, its event
// recordings, hour tables and card configuration, all derived from a seed.

#include "ClockChanges.h"
#include "common/card/RecordingNames.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <array>
#include <vector>

namespace cardgen {

enum class Layout {
    Split, // media/normal/YYYYMMDD/HH and media/event/YYYYMMDD/HH, as the card chooser scans
    Flat,  // media/YYYYMMDD/HH for every recording
};

// What the pictures show.
enum class PictureSource {
    Drive,  // the drawn drive
    Plain,  // a flat picture with a moving mark: quick to make and to encode, for long streams
    Camera, // the drawn drive with a sensor's noise in every picture, as a camera records it
    Sync,   // black pictures, the first of every second white, and a short beep at every second's
            // start: marks to measure sound against picture
};

enum class WrongMagic { None, DataFile, IndexFile, Record };
enum class RecorderBlock { None, Valid, Invalid };
// What an index holds where the recorder never wrote its records.
enum class IndexFill { Zeros, Ones, Random };
// What of the next recording's index a card's file system that cross-links clusters hands an
// index, at the same place: records 40 % to 60 % of the way in, or the 4 KiB block that holds
// its middle record.
enum class ForeignIndex { None, Stretch, Block };

// Damaged or unusual files for tests. Each applies to every recording file written.
struct Variants {
    bool mddOnly = false;             // data files carry ".mdd"
    bool missingIndex = false;        // no .mdx
    bool partialIndexRecord = false;  // 50 bytes of a further record after the index's last one
    bool cutIndex = false;            // the index ends half-way, inside a record (power lost while it was written)
    // The index has its full length, but its records from unwrittenFromPercent of them on were
    // never written (power lost): they hold unwrittenFill.
    bool unwrittenIndex = false;
    IndexFill unwrittenFill = IndexFill::Zeros;
    int unwrittenFromPercent = 50;
    bool swappedIndex = false;        // the indexes of the recordings swapped in pairs (first and second, ...)
    ForeignIndex foreignIndex = ForeignIndex::None; // each index holds part of the next one's (the last the first's)
    WrongMagic wrongMagic = WrongMagic::None; // data file header, index header, or a record in the middle
    bool embeddedHeaders = false;     // a resumed recording: a header block in the middle of the data file
    bool headersOnly = false;         // data files with their two headers and no record
    bool noPictures = false;          // a failed camera: sound, GPS and the rest, but no picture record
    bool channel1Only = false;        // every record on channel 1
    bool eventsOutOfOrder = false;    // event recordings hold their post-event records before the pre-event ones
    bool invalidGps = false;          // no GPS fix anywhere
    RecorderBlock recorderBlock = RecorderBlock::None; // 40-byte block before each picture
    bool sizeChange = false;          // the picture size changes in the middle of each file
    bool oversizedAudio = false;      // the first audio record of each file holds 1200 bytes
    bool truncated = false;           // data files cut inside a payload (their index stays whole)
    bool upperCaseExtensions = false; // ".MDT"/".MDD"/".MDX"
    bool looseNames = false;          // titles "<sequence>_clip": no date and time in the name
    // Driving logs.
    bool drvShortFile = false;        // a further log shorter than its header
    bool drvHeaderOnly = false;       // a further log of its header alone
    bool drvPartialRecord = false;    // 50 bytes of a further record after each log's last one
    bool drvLongId = false;           // the morning's vehicle id is 14 characters long
    bool drvImplausibleSpeeds = false; // three standing seconds at 1500 km/h and 12000 rpm
    // A vehicle on shifts that is never parked long: a drive every hour from midnight, each of
    // calm driving and 10 s short of the hour; the day's planned trips and recording run are left
    // out. The largest day the logs can hold, for measures.
    bool drvAroundTheClock = false;
    // Panic for the first second of each event, parking mode while standing more than 3 s in a
    // stop, continuous driving after 30 s without standing still.
    bool recordMarks = false;
};

struct CardTitles {
    QString camera = QStringLiteral("Front");
    std::array<QString, 4> alarmIn{QStringLiteral("Door"), QStringLiteral("Panic"), QStringLiteral("Cargo"),
                                   QStringLiteral("Aux")};
    QString alarmIn10 = QStringLiteral("Ignition");
    std::array<QString, 2> alarmOut{QStringLiteral("Buzzer"), QStringLiteral("Lamp")};
    std::array<QString, 4> signal{QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Brake"),
                                  QStringLiteral("Reverse")};
    int powerType = 0;
};

struct Scenario {
    quint64 seed = 1;
    SYSTEMTIME start{2024, 5, 0, 14, 8, 57, 30, 0}; // the recorder's local clock
    int utcOffsetMinutes = 120;
    int durationSeconds = 180;
    int splitMinutes = 1;
    qint64 firstSequence = 1;
    int width = 1280;
    int height = 720;
    int fps = 30;
    int gop = 30;         // pictures from one I-frame to the next
    int slices = 1;       // slices per picture
    int crf = 26;         // x264 constant-quality setting
    int bitrateKbps = 0;  // 0: constant quality (crf); else x264 holds this bitrate
    PictureSource picture = PictureSource::Drive;
    int channels = 1;     // 1 or 2 cameras
    int gpsRate = 10;     // GPS and G-sensor records a second
    bool audio = true;    // G.711 mu-law, 800 bytes every 100 ms
    int externalType = 3; // tachograph records once a second: 0 none, 3 (32 bytes) or 4 (40 bytes)
    int deviceType = 3;   // recorder type code: below 3 one turn signal, 3 and up left and right
    int password = 0;     // 0, or 1000..9999 scrambled into the data header
    QString vehicleId = QStringLiteral("B-RL 2024");
    QString driverId = QStringLiteral("K. M\u00fcller");
    int eventCount = 2;   // event recordings, spread evenly over the run
    int eventPreSeconds = 10;
    int eventPostSeconds = 10;
    Layout layout = Layout::Split;
    double startLatitude = 48.13715; // decimal degrees
    double startLongitude = 11.57540;
    QString firmware = QStringLiteral("RQ5500_V2.31.07");
    QByteArray recorderId; // device_info/drid.ini; none when empty
    QString modemImei;     // device_info/dmi.ini [DMI] IMEI; none when empty
    bool masterMarker = false; // config/master.ini, the mark of a master card
    bool driveLogs = false;    // a day of driving logs in driving/, the run's seconds among them
    bool logsOnly = false;     // the driving logs alone: no recordings, tables or configuration
    QString vehicleId2 = QStringLiteral("B-RL 2025"); // the vehicle id of the logs from noon on
    CardTitles titles;
    Variants variants;
    bool soundFirst = false; // the sound record of a moment before its pictures, not after
    std::vector<ClockStep> clockSteps; // the recorder's clock set while recording
    std::vector<RecordGap> gaps;       // stretches of records missing
};

// The demo card: a few minutes of 1280x720 driving across an hour change, with events.
Scenario DemoScenario();

// Empty when the scenario can be generated, else what is wrong with it.
QString ValidateScenario(const Scenario& s);

// Turns on the variant of that name (as the command line spells it); false for an unknown name.
bool ApplyVariant(Variants& v, const QString& name);
// The variants of the recordings, and those of the driving logs.
QStringList VariantNames();
QStringList DriveLogVariantNames();

// The index fill of that name ("zeros", "ff", "random"); false for an unknown name.
bool ParseIndexFill(const QString& name, IndexFill& out);

// The picture source of that name ("drive", "plain", "camera"); false for an unknown name.
bool ParsePictureSource(const QString& name, PictureSource& out);

} // namespace cardgen
