#pragma once
// The main frame's driving-log analysis: command 180 opens the analysis window on the
// recording root, WM_USER_EDA_LOAD runs a load behind the modal loading dialog.
//
// The loading thread fills a fresh analysis data object, never the one the windows paint;
// when it is done without a cancel, the interface thread swaps it in, sends the route to the
// map and starts the day graph over. A cancelled load is dropped whole. A load that left out
// logs it could not read names them and why in a box, so that its figures are never taken for
// the whole selection's. A load whose card was taken out meanwhile (told by the mount that holds
// the logs' folder and its file system's identity, read on the loading thread before and after)
// keeps nothing, and the box says that the card was removed; so does a card that went since its
// logs were listed, and the list is emptied. The thread is joined before the handler returns.
// Interface thread only, except where stated.

#include "roadlens/EDR/DriveLogLoad.h"
#include "platform/MessageWindow.h"
#include "platform/VolumeInfo.h"

#include <QString>
#include <functional>
#include <memory>
#include <thread>

class CAnalysisWindows;
class CDlgEDALoading;
class CEDAData;
class CInfoSetting;
class COpenMedia;
class CSideWindows;
class IRouteSink;
class QWidget;

class CEdaLoading {
public:
    static constexpr int ID_DRIVELOG = 180;

    CEdaLoading(CAnalysisWindows& analysis, COpenMedia& media, CSideWindows& sideWindows, CInfoSetting& settings);
    ~CEdaLoading();

    // Where the route of a finished load goes (the analysis map); null or empty: nowhere.
    std::function<IRouteSink*()> routeSink;
    // With both a card and a disk root known the user picks one; false when the choice was
    // not ended with OK. Empty: a two-choice message box.
    std::function<bool(const QString& card, const QString& disk, QString& chosen)> chooseRoot;
    // A disk root, when one is known besides the card.
    QString diskRoot;
    // Called on the loading thread at each progress step; tests slow a load with it.
    std::function<void(int row)> beforeRow;
    // Tells the user what stopped a load; empty: a message box.
    std::function<void(const QString&)> showMessage;
    // Where a card is told by its mount; null: not asked. Must outlive this object.
    const platform::IVolumeInfo* volumes = nullptr;

    void SetFrame(QWidget* frame) { m_frame = frame; }
    // Command 180; 0.
    platform::LRESULT OnOpenAnalysis();
    // WM_USER_EDA_LOAD; 0.
    platform::LRESULT OnEdaLoad();
    // Called by the loading dialog as it opens: starts the loading thread.
    void StartEDALoading(CDlgEDALoading& dialog);
    // A file system mounted at `mountPoint` went away: when the analysis lists logs on it, they
    // and the data shown go (a listing or a load going on keeps nothing); true then. The caller
    // tells the user.
    bool OnCardRemoved(const QString& mountPoint);

private:
    CAnalysisWindows& m_analysis;
    COpenMedia& m_media;
    CSideWindows& m_sideWindows;
    CInfoSetting& m_settings;
    QWidget* m_frame = nullptr;
    std::thread m_thread;
    std::unique_ptr<CEDAData> m_fresh;
    DriveLogLoadReport m_report; // written by the loading thread, read after it is joined
    bool m_cardGone = false;     // as m_report
    bool m_removedWhileLoading = false; // the card went while a load ran; interface thread only
};
