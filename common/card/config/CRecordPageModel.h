#pragma once
// The Record page's model: section RECORD of setting.ini (resolution, frame rate and quality,
// recording mode with pre- and post-event seconds and the normal/event share, overwrite, parking
// mode, audio, the driving log) and the recording-time estimate. It also keeps the controls the
// page never shows but other pages and the main dialog touch: the password field, the
// second-camera block and the legacy "SWITCH", "SDEVENTRECORD" and "DUALREC" boxes. The window
// binds its controls to the members, calls a handler after the user changed a control and shows
// the members again. Qt Core only; everything runs on the user-interface thread.

#include "IConfigPage.h"
#include "ISecondCameraSink.h"
#include "IVideoTypeSink.h"
#include "PageControls.h"

class CRecordPageModel : public IConfigPage, public ISecondCameraSink, public IVideoTypeSink {
public:
    // `vendor` (0, 11 or 22) decides which audio controls are shown and which audio keys are
    // written.
    explicit CRecordPageModel(int vendor);

    void LoadConfig(const QString& settingPath) override;
    bool SaveConfig(const QString& settingPath) override;

    // The rules.
    void FillFrameRates();
    void ApplyAudio();
    void ApplyRecordType(int type);
    void ShowRatio(int position);
    // The hours a card of the chosen size holds at the chosen settings, also shown in
    // `calcResult`; 0 while a list has no selection.
    double OnCalc();

    // Handlers: the control's new state is the argument.
    void OnResolutionChange(int index);
    void OnRecordTypeChange(int index);
    void OnAudioClicked(bool checked);
    void OnAgcClicked(bool checked);
    void OnDrivingLogClicked(bool checked);
    void OnRatioChanged(int position); // the slider moved: kept within 3 to 7, shares shown
    // The hidden password field lost the focus: a text outside 1000 to 9999 is emptied and the
    // message to show is returned (empty when the text is fine); the window shows it and gives
    // the field the focus back.
    QString OnPasswordKillFocus();

    // The second-camera block (never shown) and its video type, from the Device page.
    void EnableSecondCamera(bool enable) override;
    void SetVideoType(int type) override;
    int VideoType() const { return m_videoType; }

    // The legacy event page's alarm-function rule: `thirdItemChosen` when one of its
    // alarm-function lists has its third item selected.
    void ApplyAlarmFunctionRule(bool thirdItemChosen);
    // The legacy boxes the keyboard can still reach.
    void OnSdEventRecordClicked(bool checked);
    void OnDualRecClicked(bool checked);

    // Camera and calculator.
    ConfigList resolution, frameRate, quality;
    ConfigList cardSize;
    ConfigField calcResult;

    // Recording (the labels of the lists follow their lists).
    ConfigList recordType, preEvent, postEvent;
    ConfigControl ratioControls; // the "NORMAL" and "EVENT" labels, both share fields and the slider
    int ratioPosition = 3;
    ConfigField normalShare, eventShare;
    ConfigCheck overwrite, parkMode;

    // Audio.
    ConfigControl audioGroup;
    ConfigCheck audioRecord;
    ConfigList micVolume;
    ConfigCheck panicAudio;
    ConfigCheck agc; // never placed

    // Driving log.
    ConfigCheck drivingLog;
    ConfigList drivingLogSize;
    ConfigCheck drivingOverwrite; // never shown; loaded, never saved from

    // Never shown.
    ConfigField password;
    ConfigControl secondCamera;
    ConfigCheck legacySwitch, legacySdEventRecord, legacyDualRec;

private:
    int m_vendor;
    int m_videoType = 0;
};
