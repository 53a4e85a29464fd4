#pragma once
// One recorder channel on screen. The player hands it stored video records through ShowFrame;
// the pane's sequence decoder decodes them (true pictures backward too, see CSequenceDecoder)
// and the pane keeps the decoded picture with the conversion of that moment (the picture
// record: clean, mirrored as shown). Its render thread converts the picture straight into a
// surface at the size it is shown (CPaneSurface), draws the on-screen text over it, and the
// window then shows that surface. Picture() converts the record when a still asks for it.
//
// The decoder comes from the codec module (CCodecModule) when the pane first needs it: the first
// record or index it is given waits for the module's load. Without a module the pane shows why
// over black and takes no pictures.
#include "roadlens/codec/IPictureConverter.h"
#include "roadlens/codec/ISequenceDecoder.h"
#include "CPaneSurface.h"
#include "CPaneTextCache.h"
#include "PaneGeometry.h"
#include "PaneOverlay.h"
#include "roadlens/store/QV_FrameIdx.h"

#include <QByteArrayView>
#include <QFont>
#include <QImage>
#include <QWidget>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CInfoFrameIdx;
class CInfoSetting;
class QMenu;

class CPaneVideo : public QWidget {
    Q_OBJECT
public:
    // What the pane reads from its owners; every member may stay empty.
    struct Host {
        std::function<int()> ratioMode;        // pane panel: 0, 1, 2
        std::function<double()> speed;         // playback speed, 1.0 = x1
        std::function<qint64()> clock;         // playback clock, ms since 1970
        CCodecH264::ClockModeQuery clockMode;  // for the automatic deinterlace mode
        std::function<bool()> recordingMask;   // the open recording carries its own mask
        std::function<void(int)> displayRatio; // asks the panel for another ratio mode
        std::function<void(const QStringList&)> openFiles; // dropped recordings, queued
        std::function<void(const QString&)> showMessage;
        std::function<void()> recordingFailed; // a screen recording ended early (after its message)
        std::function<bool()> debug;           // the application's debug flag
    };

    // Menu commands.
    enum Command {
        kCmdOriginal = 32772, kCmdTv = 32773, kCmdFit = 32774, kCmdZoom1 = 32776, kCmdZoom2 = 32777,
        kCmdZoom4 = 32780, kCmdZoom8 = 32779, kCmdMirror = 186, kCmdMaskPc = 32782, kCmdMaskBackup = 32783,
        kCmdBrightUp = 32816, kCmdBrightDown = 32818, kCmdContrastUp = 32819, kCmdContrastDown = 32821,
    };

    // Decoded pictures kept for backward moves.
    static constexpr std::size_t kCacheBudget = ISequenceDecoder::kCacheBudget;

    explicit CPaneVideo(int channel, QWidget* parent = nullptr, CInfoSetting* settings = nullptr);
    ~CPaneVideo() override;

    int Channel() const { return m_channel; }
    void SetHost(Host host);
    static void SetPlaceholder(const QImage& image);

    // The recording the records come from, for group decoding and the channel's total; null
    // when there is none. Stops the decoder's worker and drops its cache: give null before the
    // index is reset or loaded again.
    void SetIndex(CInfoFrameIdx* index);

    // One stored record (payload as stored, entry its index entry). Interface thread only. A
    // record whose size lies outside the decoder's limits is a picture that does not decode.
    void ShowFrame(QByteArrayView payload, const QV_FrameIdx* entry);
    // The record a seek landed on: its true picture whatever was shown before, decoded from its
    // group's key picture (on the decoder's worker when that takes long; shown when ready).
    void SeekFrame(QByteArrayView payload, const QV_FrameIdx* entry);
    // kind 0 resets the pane; else takes the decoded picture. Returns 1.
    int OnFrameDecoded(int kind);
    void Reset();
    void ClearPicture();

    // The picture record.
    bool HasPicture() const;
    // The picture of the record handed last is not on the screen yet: still on the decoder's
    // worker, waiting for the render thread's pass, or drawn and not yet painted.
    bool PicturePending() const;
    QImage Picture() const; // as shown (mirrored when the pane mirrors), no masks or text
    bool IsMirrored() const { return m_mirror != 0; }
    QSize PictureSize() const;
    QV_FrameIdx CurrentRecord() const { return m_record; }

    // Place among the channel's pictures of the picture shown last (0-based), -1 none.
    int ShownPosition() const { return m_sequence ? m_sequence->ShownPosition() : -1; }
    int SkipCount() const { return m_skipCount; }
    bool WaitingForIFrame() const { return m_sequence ? m_sequence->WaitingForKey() : true; }
    QString ResolutionText() const { return m_resolution; }
    const PaneZoom& Zoom() const { return m_zoom; }
    int Brightness() { return m_sequence ? m_sequence->GetBrightness() : 0; }
    int Contrast() { return m_sequence ? m_sequence->GetContrast() : 0; }
    // The decoder holds a recording's index.
    bool HasIndex() const { return m_sequence && m_sequence->HasIndex(); }
    // Why the pane cannot decode (the codec module is missing or does not load); empty while
    // it can or before it first tried.
    QString DecoderError() const { return m_decoderError; }
    // The menu's picture step: 2 up or down within -50..50. Setting a value marks the pane's
    // brightness or contrast as changed while it is not 0.
    static int PictureStep(int value, bool up);
    void SetBrightness(int value);
    void SetContrast(int value);
    bool BrightnessChanged() const { return m_brightnessShown; }
    bool ContrastChanged() const { return m_contrastShown; }

    // Menu and commands.
    QMenu* BuildMenu(QWidget* parent);
    void OnCommand(int command);
    void OnMirror();
    void ResetZoom();
    bool CanZoomTo(int factor) const;
    void SetMenuPoint(const QPoint& p);
    void DropFiles(const QStringList& paths);

    // Draws the current picture again on the next pass; a hidden pane's pass waits until it is
    // shown or waited for.
    void RequestRedraw();
    // Waits until no pass is pending or drawing; false on timeout.
    bool WaitRendered(int timeoutMs);
    // The last surface the render thread made (picture, masks, text).
    QImage RenderedSurface() const;
    // True when that surface holds a decoded picture.
    bool PictureDrawn() const;
    // A shown pane has a decoded picture for the screen (SurfacePainted(true) follows, or has
    // followed), or its decoder's worker is still on the one a seek asked for.
    bool PictureComing() const;
    // Test hook: holds the render thread inside its pass until released.
    void HoldRenderPass(bool hold);
    // Test hook: waits until the render thread sits held inside a pass; false on timeout.
    bool WaitPassHeld(int timeoutMs);

signals:
    // The window put a surface of the render thread on the screen: a decoded picture (picture),
    // or the placeholder, black or why the pane cannot decode.
    void SurfacePainted(bool picture);

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void showEvent(QShowEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    struct RenderInput;

    // A picture the sequence decoder's worker finished.
    void OnSequenceReady();
    // The decoder, made on first use (waiting for the codec module); null without a module.
    ISequenceDecoder* Decoder();
    void Present(QByteArrayView payload, const QV_FrameIdx* entry, bool seek);
    void SetPictureSize(int width, int height);
    int RatioMode() const;
    PaneRect DestinationFor(int cw, int ch, int ratioMode) const;
    void FillRenderInput(RenderInput& in) const;
    void RenderLoop();
    // The render thread starts with the first pass a shown pane needs: a thread started while
    // the codec module loads would wait for the load. Under m_lock.
    void StartRenderLocked();
    // Draws one pass with the render thread's converter into one of its surfaces.
    QImage Compose(const RenderInput& in, IPictureConverter* converter, CPaneSurface& surfaces,
                   CPaneTextCache& texts) const;
    void Trace(const QV_FrameIdx& entry) const;

    const int m_channel;
    CInfoSetting* m_settings;
    Host m_host;
    PaneTexts m_texts;
    QFont m_fontA, m_fontB;
    int m_valueRight = 60, m_secondRight = 104; // sensor value columns for m_fontB

    std::unique_ptr<ISequenceDecoder> m_sequence;
    bool m_decoderTried = false;
    QString m_decoderError;
    QV_FrameIdx m_record;
    int m_mirror = 0;
    int m_channelTotal = 0;
    bool m_brightnessShown = false, m_contrastShown = false;
    int m_skipCount = 0;
    QString m_resolution;
    PaneZoom m_zoom;
    // The picture OnFrameDecoded converts is a backward step's: shown even while a pass draws.
    bool m_pendingBackward = false;
    // The decoder's worker decodes the picture of the record given last.
    bool m_picturePending = false;

    // Picture state, shared with the render thread under m_lock.
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    int m_state = 0; // 0 free, 1 drawing, 2 ready
    bool m_redrawAfterPass = false;
    bool m_noPicture = true;
    int m_width = 0, m_height = 0;
    // The picture record: null while a picture of the size is not decoded yet (shown black).
    CCodecH264::DecodedPicture m_frame;
    CCodecH264::Conversion m_conversion;
    std::unique_ptr<RenderInput> m_input;
    QImage m_surface;
    bool m_surfacePicture = false;
    bool m_surfacePainted = true; // m_surface has reached the screen
    bool m_hold = false;
    bool m_passHeld = false;
    std::atomic<bool> m_run{false};
    std::thread m_render; // under m_lock
    // Convert the picture record for Picture() (on any thread) and for the render thread; made
    // with the decoder, set under m_lock before any picture is kept.
    std::unique_ptr<IPictureConverter> m_stillConverter;
    std::unique_ptr<IPictureConverter> m_renderConverter;
};
