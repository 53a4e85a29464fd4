#pragma once
// The program's settings: the in-memory copy of the per-user roadlens.ini and the owner of the
// per-user and output folders.
//
// Every part of the program reads the public members directly. A change is written back at
// once by the writer that owns its key; each writer stores the member first, writes all its
// keys in one atomic rewrite of the file and reports whether the write worked.
//
// Files: the program folder's roadlens.ini supplies only [RunParam] VENDER and is never
// written; the per-user file lies in the application-data folder under the vendor's company
// and product words and holds every other key. Numbers are written and read in the C locale.

#include "CMonitorList.h"
#include "common/card/PasswordScramble.h"
#include "EdrSettings.h"
#include "common/core/WinTypes.h"

#include <QString>
#include <array>
#include <cstdint>

class QLocale;

class CInfoSetting {
public:
    struct Locations {
        QString programFolder;   // read-only assets and the vendor file
        QString documentsFolder; // root of the output folders
        QString appDataFolder;   // root of the per-user folder
    };

    // What the main frame shows of its three windows; SaveDefaultLayout stores it and
    // LoadDefaultLayout gives it back.
    struct WindowLayout {
        RECT app;
        bool mapVisible = false;
        RECT map;
        bool gsensorVisible = false;
        RECT gsensor;
    };

    // The program's own folders (platform/Folders.h). Reads the vendor number and creates the
    // per-user and output folders; the keys are read by Load.
    CInfoSetting();
    explicit CInfoSetting(const Locations& locations);

    // The settings object of the running program, read by the free text and grade helpers;
    // the application registers its own at start. Null until then.
    static CInfoSetting* Current();
    static void SetCurrent(CInfoSetting* settings);

    // Reads every key of the per-user file; missing keys, empty values and unreadable
    // structures give their defaults, locale-derived where the file says 999.
    void Load();

    // Recomputes the output root and creates the output folders when any is missing.
    bool CreateOutputFolders();

    // Makes the language file of the index the active one and reloads the AM/PM words.
    int SelectLanguageFile(int index);

    // Writers.
    bool SaveViewMode(int mode);
    bool SaveAudioChannel();
    bool SaveMirror(int channel, int value);                     // channel 0..7
    bool SaveZoom(int channel, const std::array<int, 12>& zoom); // channel 0..8
    // The panes of channels a and b exchanged their places: POSCHANNEL0..8.
    bool SaveChannelOrder(int a, int b);
    bool SaveWindowRect();                                       // from mainWindowRect
    bool SaveMapRect(bool mainWindowNormal);                     // skipped (true) unless normal
    bool SaveGSensorRect(bool mainWindowNormal);                 // the rectangle only when normal
    bool SaveExternalRect(bool mainWindowNormal);                // skipped (true) unless normal
    bool SaveWindowVisibility(bool mapVisible, bool gsensorVisible);
    bool SaveLanguage();
    bool SaveOptions();
    bool SaveBackupFolder(const QString& folder);
    bool SaveAviFolder(const QString& folder);
    bool SaveJpgFolder(const QString& folder);
    bool SaveHddFolder(const QString& folder);
    bool SaveMetaFolder(const QString& folder);
    bool SaveUploadForm();
    bool SaveMosaic();
    bool SaveDefaultLayout(const WindowLayout& layout);
    WindowLayout LoadDefaultLayout();
    bool SaveEDRSettings();

    // Viewer password (1000..9999), kept only as a salted hash; 0 clears it.
    bool SaveViewerPassword(int password);
    bool ClearViewerPassword() { return SaveViewerPassword(0); }
    bool HasViewerPassword() const { return !viewerPasswordHash.isEmpty(); }
    bool CheckViewerPassword(int password) const;

    // The locale rules behind USEMILE and DATEFORMAT 999.
    static int UseMileFromLocale(const QLocale& locale);
    static int DateFormatFromShortDatePattern(const QString& pattern);

    // Vendor and folders.
    int vendorNumber = 0; // 0, 11 or 22
    int modelNumber = 1;
    QString programFolder;
    QString companyWord;
    QString productWord;
    QString userFile;   // per-user roadlens.ini; empty when there is no application-data folder
    QString outputRoot; // documents folder / company / product
    QString languageFile;

    // [RunParam]
    QString saveJpgFolder, saveAviFolder, backupFolder, hddLoadFolder, saveMetaFolder;
    // Constants of the recording-password scramble: PWSCRAMBLE "k,c,a,b" (never written).
    PasswordScrambleConstants scramble;

    // [GUI] viewer options
    int language = 0;
    int useMile = 0;
    int speedDisplay = 0;
    int dateFormat = 0;
    int timeFormat = 0;
    int smartCalibration = 0;
    int audioGain = 0;
    int graphMaxSpeed = 0, graphMaxG = 0, graphMaxRpm = 0;
    int maxSpeed = 0, maxRpm = 0, checkEcoSpeedFrom = 0, checkEcoSpeedTo = 0;
    int checkMaxSpeed = 0, checkMaxRpm = 0, maxGValue = 0, checkGValue = 0;
    int layoutType = 0, layoutInterlock = 0, imagesOften = 0;
    int mosaicPcSetting = 0, mosaicBackup = 0;
    int deinterlace = 99;
    int displayTime = 0;

    // [GUI] view, windows and layout
    int viewMode = 0;
    int audioChannel = -1;
    int gsensorCheck = 0;
    RECT mainWindowRect; // kept current by the main frame
    RECT mapRect, gsensorRect;
    RECT externalRect;   // [GUI] EXTERNALRECT: where the user left the external data window; empty: never shown
    int appTop = 0, appLeft = 0, appWidth = 0, appHeight = 0;
    int mapVisible = 0, gsensorVisible = 0;
    std::array<int, 8> mirror{};
    std::array<int, 9> paneOrder{}; // POSCHANNELi: display position of channel i's pane
    std::array<std::array<int, 12>, 9> zoom{};
    std::array<uint8_t, 1024> mosaic{}; // 8 cameras x 32 rows x one little-endian 32-bit word
    QString viewerPasswordHash;         // empty: no viewer password

    // Not stored: the privacy mask of an opened backup, the MP4 export's overlay choice,
    // the keyboard jump lengths in seconds.
    std::array<uint8_t, 1024> backupMosaic{};
    uint32_t exportOverlayMask = 0;
    std::array<int, 3> jumpSeconds{5, 30, 60};

    // Titles from the card's configuration; Load sets the defaults.
    std::array<QString, 4> alarmInTitles;
    std::array<QString, 2> alarmOutTitles;
    std::array<QString, 9> signalTitles; // five signal inputs, then four sensor events
    std::array<QString, 8> cameraTitles;

    // [Varnel]
    int uploadCloud = 0;
    QString uploadWebPage, nameFirst, nameLast, company, policyNumber, contactNumber, email, registrationNumber;

    // [EDR] and [CHKGRP0..9]
    EdrSettings edr;

    int loadFlag = 0;
    CMonitorList monitors;

private:
    void SetUpFolders(const Locations& locations);
    void ReadScrambleConstants();
    bool SaveFolderKey(QString& member, const char* key, const QString& folder);

    QString m_documentsFolder;
};
