#pragma once
// The viewer's display options: language, date and time format, speed unit and source, graph
// maxima, deinterlacing, the time source, smart calibration, the layout mode and the viewer
// password. Filled from the settings when first shown; OK stores every option at once. A
// language change is stored at once: the dialog relabels itself and the program's long-lived
// windows are told to reload their texts. Enter and Esc do nothing. Interface thread only.

#include "CViewerDialog.h"
#include "platform/MessageWindow.h"
#include "roadlens/app/CInfoSetting.h"

#include <functional>
#include <vector>

class QComboBox;
class QLineEdit;

class CDlgViewerSetting : public CViewerDialog {
    Q_OBJECT
public:
    // What the dialog reaches of the main frame; each may stay empty.
    struct Host {
        std::function<void()> closeData;                // the frame's close-data command
        std::function<void(float gain)> setAudioGain;   // G.711 sample multiplier
        std::function<void()> repaintGsensor;           // the G-sensor window, when shown
        std::function<void()> redrawViews;              // the shown pictures and the lists' texts
        // Reads, off the window thread, what the lists' texts need under the time shown and
        // date form chosen, before OK stores anything; false when the reading was cancelled or
        // its recordings went away: OK then stores nothing and the dialog stays.
        std::function<bool(int displayTime, int dateFormat)> readListLines;
        std::function<void(bool on)> enableDefaultFrame; // the tool menu's default-layout button
        // Told of a language change, in this order: tool menu, map, G-sensor, event search,
        // external data, recording list; 0 for one that does not exist.
        std::function<std::vector<platform::HWND>()> reloadTextReceivers;
        std::function<CInfoSetting::WindowLayout()> currentLayout;  // the windows as they are
    };

    // Control ids: the object name of each control is its id.
    enum ControlId {
        ID_GROUP = 1221, ID_LANGUAGE_LABEL = 1227, ID_LANGUAGE = 1161, ID_PASSWORD_GROUP = 1296,
        ID_PASSWORD_LABEL = 1230, ID_PASSWORD = 1304, ID_DATE_LABEL = 1249, ID_DATE = 1163,
        ID_TIME_LABEL = 1228, ID_TIME = 1162, ID_UNIT_LABEL = 1314, ID_UNIT = 1105,
        ID_SPEEDSOURCE_LABEL = 1316, ID_SPEEDSOURCE = 1106, ID_MAXGROUP = 1315, ID_MAXSPEED_LABEL = 1251,
        ID_MAXSPEED = 1305, ID_MAXG_LABEL = 1252, ID_MAXG = 1165, ID_MAXRPM_LABEL = 1253, ID_MAXRPM = 1166,
        ID_AUDIOGAIN_LABEL = 1250, ID_AUDIOGAIN = 1164, ID_DEINTERLACE_LABEL = 1254, ID_DEINTERLACE = 1168,
        ID_DISPLAYTIME_LABEL = 1561, ID_DISPLAYTIME = 1560, ID_SMART_LABEL = 1255, ID_SMART = 1169,
        ID_LAYOUT = 1167, ID_SAVELAYOUT = 1349, ID_INTERLOCK = 1351, ID_SOFTEN = 1354, ID_OK = 1, ID_CANCEL = 2,
    };

    CDlgViewerSetting(CInfoSetting& settings, Host host, QWidget* parent = nullptr);

    QComboBox* List(int id) const;
    QWidget* Control(int id) const;

    void OnLanguageChange();
    void OnLayoutTypeChange();
    void OnChangePassword();
    void OnSaveLayout();

public slots:
    // Stores the options; an empty or zero speed maximum is refused first.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;
    // The password dialog, run modally over this one.
    virtual void RunSetPassword();

private:
    void Fill();
    void SetCaptions();
    // The lists whose items follow the language, emptied and filled again.
    void FillLanguageLists();
    void ApplyLanguage(int language);
    void LabelPasswordButton();
    void Saved(bool ok);

    CInfoSetting& m_settings;
    Host m_host;
    bool m_filled = false;
};
