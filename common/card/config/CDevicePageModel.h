#pragma once
// The Device page's model: section DEVICE of setting.ini (camera title, warning sound, power
// connection and power-off delay, e-call thresholds, G-sensor presets and custom thresholds) and
// the self-adjust marker selfadj.ini beside it. The window binds its controls to the members
// below, calls a handler after the user changed a control, and then shows the members again.
// Qt Core only; everything runs on the user-interface thread.

#include "IConfigPage.h"
#include "PageControls.h"

#include <QList>
#include <array>

class IPowerTypeSink;
class ISecondCameraSink;
class IVideoTypeSink;

class CDevicePageModel : public IConfigPage {
public:
    // Where the power and e-call areas sit: power type 3, 2, or any other.
    enum class PowerLayout { Accessory, Pulse, Standard };

    struct Axes {
        ConfigField x, y, z;
    };

    // `vendor` is the edition number (0, 11 or 22): it names the accessory power item, shows the
    // harsh-driving block and decides how GS_HIGHIMPACT_ONLY is written.
    explicit CDevicePageModel(int vendor);

    // Pages told the power type after every load and change (the Event and DMS4 pages), and
    // pages that hold second-camera controls. Not owned; they outlive this model.
    void AddPowerTypeSink(IPowerTypeSink* sink);
    void AddSecondCameraSink(ISecondCameraSink* sink);
    void SetVideoTypeSink(IVideoTypeSink* sink);

    void LoadConfig(const QString& settingPath) override;
    bool SaveConfig(const QString& settingPath) override;

    // The rules, as the handlers and the reader run them.
    void ApplySensorMode(int custom);
    void ApplySimpleMode(int simple);
    void ApplyPowerType(int powerType);

    // Handlers: the control's new state is the argument.
    void OnPresetClicked();
    void OnCustomClicked();
    void OnSimpleModeClicked(bool checked);
    void OnSensitivityChange(int index);
    void OnZAxisClicked(bool checked);
    void OnHighImpactOnlyClicked(bool checked);
    void OnPowerTypeChange(int index);
    // Dormant: no control the user can operate sends them. Camera 0 is the internal camera, 1
    // the second camera.
    void OnCameraClicked(int camera, bool checked);
    // True when the window should give the pulse-count field the focus.
    bool OnPulseTypeChange(int pulseType);
    void OnVideoTypeChange(int index);

    int Vendor() const { return m_vendor; }

    // Camera.
    ConfigCheck internalCamera; // carries CH0_ENABLE; never shown
    ConfigField cameraTitle;
    int cameraTitleLimit = 0; // typing limit the reader sets; a longer stored title stays whole
    ConfigCheck externalCamera; // never shown
    ConfigField externalTitle;  // never shown
    ConfigList warningSound;

    // Power.
    ConfigList powerType;
    PowerLayout powerLayout = PowerLayout::Accessory;
    ConfigControl powerOffDelay; // the group with its labels and the hours and minutes lists
    ConfigList hours, minutes, seconds; // seconds is never shown
    ConfigControl pulseBlocks; // the pulse and RPM blocks, never placed
    ConfigField pulseCount;
    ConfigList videoType; // never shown, no items

    // E-call thresholds (the Z row's labels follow its field), in mg; the page shows their
    // range and keeps the fields to it, the file takes them as typed.
    static constexpr FieldRange kECallRange{0, 4000};
    Axes eCall;

    // G-sensor.
    ConfigCheck preset, custom;
    ConfigCheck simpleMode;
    ConfigList sensitivity;           // with its label
    std::array<ConfigList, 3> axisSensitivity; // ACCSENX, ACCSENY, ACCSENZ, with their labels
    ConfigControl customLabels; // "HIGHIMPACT", "TRHESHOLD", "HERTZ" and the X and Y column labels
    ConfigControl zColumnLabel;
    Axes threshold, hertz;
    ConfigControl harshLabels; // the eight labels of the harsh blocks
    ConfigField harshAccThreshold, harshAccHertz, harshTurnThreshold, harshTurnHertz;
    ConfigCheck speedGSensor, zAxis, highImpactOnly;
    ConfigCheck selfAdjust; // never shown; every load sets it

private:
    void EnableHarsh(bool enable);
    void SelectAxisLevels();

    int m_vendor;
    QList<IPowerTypeSink*> m_powerSinks;
    QList<ISecondCameraSink*> m_cameraSinks;
    IVideoTypeSink* m_videoSink = nullptr;
};
