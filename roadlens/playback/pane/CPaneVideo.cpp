/*
 * Shows one channel's video in a widget. Records arrive on the interface thread through ShowFrame
 * or SeekFrame and go to a sequence decoder created on first use, and the decoded picture
 * reference is kept under m_lock with its conversion. RequestRedraw snapshots settings, zoom and
 * overlay data into a RenderInput and sets m_state to 2. A render thread started on first show or
 * wait runs RenderLoop: it composes the pane on a CPaneSurface with CPaneTextCache texts, stores
 * the result in m_surface and queues update(), and paintEvent only draws that surface. m_state is
 * 0 when idle, 1 while a pass draws and 2 when a pass is requested; m_redrawAfterPass asks for one
 * more pass when a request lands during one.
 */
#include "CPaneVideo.h"

#include "roadlens/app/ApplyPrivacyMask.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/DateTimeText.h"
#include "DroppedFiles.h"
#include "roadlens/app/QV_PrivacyMask.h"
#include "roadlens/codec/CCodecModule.h"
#include "roadlens/store/RecordingLayout.h"
#include "common/core/TimeBase.h"
#include "common/core/TraceLog.h"
#include "common/core/Language.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QFontMetrics>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QShowEvent>
#include <QUrl>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace {

// Shared by every pane: render threads read it and SetPlaceholder replaces it, so both go through
// PlaceholderLock.
QImage& Placeholder()
{
    static QImage image;
    return image;
}

std::mutex& PlaceholderLock()
{
    static std::mutex m;
    return m;
}

// Colour of the overlay texts and of the decoder error message.
const QColor kOverlayColour(105, 210, 255);

} // namespace

// Everything one pass needs, taken on the interface thread when a pass is requested, so the
// render thread never reads settings or the record while they change.
struct CPaneVideo::RenderInput {
    // Copied from m_noPicture under the lock in RequestRedraw; true by default, so a pane with no
    // record draws black.
    bool noPicture = true;
    int width = 0, height = 0;
    // Taken by the render thread with the pass: the picture record, when it is of this size.
    bool hasPicture = false;
    CCodecH264::DecodedPicture frame;
    CCodecH264::Conversion conversion;
    int clientWidth = 0, clientHeight = 0;
    int ratioMode = 0;
    bool soften = false;
    bool mirrored = false;
    bool pcMask = false, recordingMask = false;
    // Filled only for a channel in range with settings present.
    QV_PrivacyMask mask, backupMask;
    PaneZoom zoom;
    OverlayInput overlay;
    QString decoderError; // shown instead of pictures
};

CPaneVideo::CPaneVideo(int channel, QWidget* parent, CInfoSetting* settings)
    : QWidget(parent), m_channel(channel), m_settings(settings ? settings : CInfoSetting::Current()),
      m_input(std::make_unique<RenderInput>())
{
    // paintEvent always covers the whole rect, with the surface or with black, so Qt need not
    // clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAcceptDrops(true);
    setObjectName(QStringLiteral("PaneVideo"));
    m_texts = PaneTexts::Load();
    const CFontTable fonts;
    m_fontA = fonts.Get(FontFace::Dotum, 16, true);
    m_fontB = fonts.Get(FontFace::Status, 16, true);
    {
        const QFontMetrics fm(m_fontB);
        int label = 0;
        // The widest of the three axis labels sets where the sensor value columns go.
        for (const char* name : {"X :", "Y :", "Z :"})
            label = std::max(label, fm.horizontalAdvance(QString::fromLatin1(name)));
        std::tie(m_valueRight, m_secondRight) = SensorColumns(label, fm.horizontalAdvance(QStringLiteral("-0.000")));
    }
    // A channel outside [0, CHANNEL_SLOTS) or missing settings leave m_mirror as initialised.
    if (m_settings && channel >= 0 && channel < CHANNEL_SLOTS)
        m_mirror = m_settings->mirror[size_t(channel)] != 0;
    m_run = true;
}

CPaneVideo::~CPaneVideo()
{
    if (m_sequence)
        m_sequence->SetIndex(nullptr);
    {
        // m_hold is cleared too, so a thread parked in a held pass wakes and sees m_run false.
        std::lock_guard lock(m_lock);
        m_run = false;
        m_hold = false;
    }
    m_wake.notify_all();
    // Only StartRenderLocked starts the thread, so a pane never shown or waited on has nothing to
    // join.
    if (m_render.joinable())
        m_render.join();
}

void CPaneVideo::SetHost(Host host)
{
    m_host = std::move(host);
    if (m_sequence)
        m_sequence->SetClockModeQuery(m_host.clockMode);
}

ISequenceDecoder* CPaneVideo::Decoder()
{
    // Creation is tried once; after a failure every later call returns null without retrying, and
    // m_decoderError keeps the reason.
    if (m_sequence || m_decoderTried)
        return m_sequence.get();
    m_decoderTried = true;
    std::unique_ptr<ISequenceDecoder> sequence = CCodecModule::CreateSequenceDecoder(m_channel, &m_decoderError);
    if (!sequence) {
        RequestRedraw(); // shows why
        return nullptr;
    }
    // One converter for Picture on the interface thread and one for the render thread, each used
    // by its own thread.
    auto still = CCodecModule::CreatePictureConverter(nullptr);
    auto render = CCodecModule::CreatePictureConverter(nullptr);
    if (m_settings)
        sequence->SetDeinterlaceSetting(m_settings->deinterlace);
    sequence->SetClockModeQuery(m_host.clockMode);
    // The worker's pictures are taken on the interface thread; a call queued to a deleted pane
    // is dropped by Qt.
    sequence->SetReadyCallback([this] { QMetaObject::invokeMethod(this, [this] { OnSequenceReady(); }, Qt::QueuedConnection); });
    {
        // The render thread reads m_renderConverter under m_lock, so the converters are set under
        // it.
        std::lock_guard lock(m_lock);
        m_stillConverter = std::move(still);
        m_renderConverter = std::move(render);
    }
    m_sequence = std::move(sequence);
    return m_sequence.get();
}

void CPaneVideo::SetPlaceholder(const QImage& image)
{
    std::lock_guard lock(PlaceholderLock());
    Placeholder() = image;
}

void CPaneVideo::SetIndex(CInfoFrameIdx* index)
{
    // The decoder drops its work on the old index: a picture pending there never comes.
    m_picturePending = false;
    // Dropping an index needs no decoder.
    if (ISequenceDecoder* sequence = index ? Decoder() : m_sequence.get())
        sequence->SetIndex(index);
}

int CPaneVideo::RatioMode() const
{
    // 0 when the host gives no ratio query.
    return m_host.ratioMode ? m_host.ratioMode() : 0;
}

void CPaneVideo::SetPictureSize(int width, int height)
{
    // The render pass holds its own reference, so the record may change under the lock at once.
    std::lock_guard lock(m_lock);
    // m_frame is dropped as it is of the old size; RenderLoop also compares m_width and m_height
    // with the request's size before taking a picture.
    m_width = width;
    m_height = height;
    m_frame.reset();
}

void CPaneVideo::ShowFrame(QByteArrayView payload, const QV_FrameIdx* entry)
{
    Present(payload, entry, false);
}

void CPaneVideo::SeekFrame(QByteArrayView payload, const QV_FrameIdx* entry)
{
    Present(payload, entry, true);
}

void CPaneVideo::Present(QByteArrayView payload, const QV_FrameIdx* entry, bool seek)
{
    // A record with no index entry or a null payload is ignored entirely.
    if (!entry || payload.isNull())
        return;
    const QV_FrameHeader& h = entry->header;
    // Above x2 only key pictures are decoded; a record passed over leaves the picture and its
    // texts as they are, so the counter never names a picture that is not shown.
    const double speed = m_host.speed ? m_host.speed() : 1.0;
    // A seek is always decoded, whatever the speed.
    if (!seek && speed > 2.0 && h.pictureKind != FRAME_KIND_I)
        return;
    // The record is taken before any decoder check, so the overlay names it even when no picture
    // follows.
    m_record = *entry;
    ISequenceDecoder* sequence = Decoder();
    // With an indexed decoder the total is the decoder's picture count; otherwise it is the
    // highest video ordinal seen so far.
    m_channelTotal = sequence && sequence->HasIndex() ? sequence->PictureCount()
                                                      : std::max(m_channelTotal, entry->videoOrdinal);
    if (!sequence)
        return;
    // Nothing is sized from a record the decoder would refuse.
    if (!CCodecH264::SizeAllowed(h.width, h.height)) {
        Trace(*entry);
        Reset();
        return;
    }
    {
        std::lock_guard lock(m_lock);
        m_noPicture = false;
    }
    // Only a change of size resets the picture and rebuilds the resolution label.
    if (h.width != m_width || h.height != m_height) {
        SetPictureSize(h.width, h.height);
        m_resolution = ResolutionLabel(h.width, h.height);
        if ((m_host.debug && m_host.debug()))
            m_resolution += QString::asprintf(" Original : %d X %d ", int(h.width), int(h.height));
    }
    const ISequenceDecoder::Outcome outcome = seek ? sequence->Seek(payload, *entry) : sequence->Decode(payload, *entry);
    // Set on every outcome, so a new record clears the pending flag left by an earlier one.
    m_picturePending = outcome == ISequenceDecoder::Outcome::Pending;
    switch (outcome) {
    case ISequenceDecoder::Outcome::Shown:
        // A picture shown out of order is not counted as skipped by OnFrameDecoded.
        m_pendingBackward = sequence->ShownOutOfOrder();
        OnFrameDecoded(h.pictureKind);
        // OnFrameDecoded has taken its own reference when it keeps the picture, so the decoder's
        // hold can go.
        sequence->ReleasePicture();
        break;
    case ISequenceDecoder::Outcome::Waiting:
        break;
    case ISequenceDecoder::Outcome::Pending:
        // A seek's picture comes from the worker: meanwhile the landing's texts show over black.
        if (seek)
            RequestRedraw();
        break;
    case ISequenceDecoder::Outcome::Failed:
        Trace(*entry);
        Reset();
        break;
    }
}

void CPaneVideo::OnSequenceReady()
{
    // Without a decoder the ready call counts as Waiting and nothing follows.
    const ISequenceDecoder::Outcome outcome = m_sequence ? m_sequence->TakeReady() : ISequenceDecoder::Outcome::Waiting;
    if (outcome == ISequenceDecoder::Outcome::Pending)
        return;
    if (std::exchange(m_picturePending, false) && outcome != ISequenceDecoder::Outcome::Shown) {
        // The worker gave the picture up: the pane paints what it shows instead, so a wait for
        // the picture learns that none comes.
        RequestRedraw();
        return;
    }
    if (outcome != ISequenceDecoder::Outcome::Shown)
        return;
    // A worker's picture is treated as out of order, so it is never counted as skipped.
    m_pendingBackward = true;
    OnFrameDecoded(FRAME_KIND_P);
    m_sequence->ReleasePicture();
}

void CPaneVideo::Trace(const QV_FrameIdx& entry) const
{
    // Seconds and milliseconds combine into one count: 12 s and 340 ms give 12340.
    const SYSTEMTIME t = MsToSystemTime(qint64(entry.header.seconds) * 1000 + entry.header.milliseconds);
    // Hundredths of a second: 340 ms prints as 34.
    const QString when = FormatDate(t) + QString::asprintf("%.2d:%.2d:%.2d.%.2d", t.wHour, t.wMinute, t.wSecond,
                                                            t.wMilliseconds / 10);
    TraceLog(LogLocation(__LINE__, "PaneVideo"), "*******Decode Error!!(FATAL) ch: %d time: %s ", m_channel,
             when.toUtf8().constData());
}

int CPaneVideo::OnFrameDecoded(int kind)
{
    // A kind of 0 resets the pane instead of showing a picture.
    if (kind == 0) {
        Reset();
        return 1;
    }
    // The skip count is traced and restarted once it passes 100.
    if (m_skipCount > 100) {
        TraceLog(LogLocation(__LINE__, "PaneVideo"), "FATAL ERROR SKIPCOUNT MAX !!!!! CH:%d SKIP:%d", m_channel,
                 m_skipCount);
        m_skipCount = 0;
    }
    // A pane with no area keeps its old picture; nothing is kept or redrawn.
    if (width() <= 0 || height() <= 0)
        return 1;
    // Converted only when drawn or asked for, with the adjustments and mirror of this moment.
    const CCodecH264::Conversion conversion =
        m_sequence ? m_sequence->CurrentConversion(m_mirror ? 1 : 0) : CCodecH264::Conversion{};
    std::unique_lock lock(m_lock);
    // A picture that comes while a pass draws misses that pass, yet it is kept and drawn next:
    // the last one before play stops, or a step right after, is the one of the pane's record.
    const bool skipped = m_state == 1 && !m_pendingBackward;
    // Kept only once a size is known; otherwise m_frame keeps what it had.
    if (m_width > 0 && m_sequence && m_sequence->Picture()) {
        m_frame = m_sequence->Picture();
        m_conversion = conversion;
    }
    if (m_state == 1)
        m_redrawAfterPass = true; // the pass draws its own copy; this picture comes next
    else
        m_state = 2;
    lock.unlock();
    // A key picture restarts the count before its own skip is added, so a skipped key picture
    // leaves the count at 1.
    if (kind == FRAME_KIND_I)
        m_skipCount = 0;
    if (skipped)
        ++m_skipCount;
    RequestRedraw();
    return 1;
}

void CPaneVideo::Reset()
{
    if (m_sequence)
        m_sequence->Reset();
    m_picturePending = false;
    {
        // A pass in flight is left to end: the redraw below follows it.
        std::lock_guard lock(m_lock);
        // A zero size makes HasPicture false and RenderLoop draw no picture until a record sets a
        // size again.
        m_width = m_height = 0;
        m_frame.reset();
        m_noPicture = true;
    }
    // The brightness and contrast texts stop showing.
    m_brightnessShown = m_contrastShown = false;
    ResetZoom();
    RequestRedraw();
}

void CPaneVideo::ClearPicture()
{
    // Unlike Reset, this keeps the picture size and zoom, so a following record of the same size
    // needs no resize.
    if (m_sequence)
        m_sequence->Clear();
    m_picturePending = false;
    {
        std::lock_guard lock(m_lock);
        m_frame.reset();
        m_noPicture = true;
    }
    RequestRedraw();
}

bool CPaneVideo::HasPicture() const
{
    std::lock_guard lock(m_lock);
    return !m_noPicture && m_width > 0;
}

QSize CPaneVideo::PictureSize() const
{
    std::lock_guard lock(m_lock);
    return {m_width, m_height};
}

// Converts on the calling thread with the still converter from a copy taken under the lock. A
// missing converter, a reference not of that size or a failed conversion gives a black image of
// the picture's size.
QImage CPaneVideo::Picture() const
{
    CCodecH264::DecodedPicture frame;
    CCodecH264::Conversion conversion;
    IPictureConverter* converter = nullptr;
    int w = 0, h = 0;
    {
        std::lock_guard lock(m_lock);
        if (m_noPicture || m_width <= 0)
            return {};
        frame = m_frame;
        conversion = m_conversion;
        converter = m_stillConverter.get();
        w = m_width;
        h = m_height;
    }
    QImage image(w, h, QImage::Format_BGR888);
    if (!converter || !converter->HasSize(frame, w, h)
        || !converter->ConvertKept(frame, conversion, image.bits(), int(image.bytesPerLine())))
        image.fill(Qt::black);
    return image;
}

// kRatioFit fills the client area; every other mode letterboxes the picture size into it.
PaneRect CPaneVideo::DestinationFor(int cw, int ch, int ratioMode) const
{
    if (ratioMode == kRatioFit)
        return {0, 0, cw, ch};
    return GetLetterboxRect(cw, ch, m_width, m_height, ratioMode);
}

// Runs on the interface thread without m_lock; the fields guarded by the lock are added by
// RequestRedraw under it.
void CPaneVideo::FillRenderInput(RenderInput& in) const
{
    in.clientWidth = width();
    in.clientHeight = height();
    in.decoderError = m_decoderError;
    in.ratioMode = RatioMode();
    in.mirrored = m_mirror != 0;
    in.zoom = m_zoom;
    in.soften = m_settings && m_settings->imagesOften;
    // Masks are read only for an in-range channel with settings; otherwise both stay off.
    const bool maskable = m_channel >= 0 && m_channel < CHANNEL_SLOTS && m_settings;
    in.pcMask = maskable && m_settings->mosaicPcSetting;
    // The recording mask needs the setting, the host's query and a true answer from it.
    in.recordingMask = maskable && m_settings->mosaicBackup && m_host.recordingMask && m_host.recordingMask();
    if (maskable) {
        in.mask = QV_PrivacyMask::FromTable(m_settings->mosaic, m_channel);
        in.backupMask = QV_PrivacyMask::FromTable(m_settings->backupMosaic, m_channel);
    }
    OverlayInput& o = in.overlay;
    o.entry = m_record;
    o.channelTotal = m_channelTotal;
    if (m_settings && m_channel >= 0 && m_channel < CHANNEL_SLOTS)
        o.cameraTitle = m_settings->cameraTitles[size_t(m_channel)];
    if (o.cameraTitle.isEmpty())
        o.cameraTitle = QStringLiteral("CAM%1").arg(m_channel + 1);
    o.resolutionLabel = m_resolution;
    o.debug = (m_host.debug && m_host.debug());
    // The overlay is laid out for the unzoomed picture area.
    const PaneRect dest = DestinationFor(in.clientWidth, in.clientHeight, in.ratioMode);
    o.destWidth = dest.width;
    o.destHeight = dest.height;
    o.clockMs = m_host.clock ? m_host.clock() : 0;
    o.zoomFactor = m_zoom.factor;
    o.valueRight = m_valueRight;
    o.secondRight = m_secondRight;
    o.brightness = m_sequence ? m_sequence->GetBrightness() : 0;
    o.contrast = m_sequence ? m_sequence->GetContrast() : 0;
    o.brightnessShown = m_brightnessShown;
    o.contrastShown = m_contrastShown;
    o.speedDisplay = m_settings ? m_settings->speedDisplay : 0;
    o.useMile = m_settings ? m_settings->useMile : 0;
}

void CPaneVideo::RequestRedraw()
{
    // The input is filled outside the lock, then moved in under it together with the size and
    // state the render thread reads.
    RenderInput in;
    FillRenderInput(in);
    {
        std::lock_guard lock(m_lock);
        in.noPicture = m_noPicture;
        in.width = m_width;
        in.height = m_height;
        *m_input = std::move(in);
        // A request during a pass asks for one more pass, as RenderLoop sets m_state itself when
        // the pass ends.
        if (m_state == 1)
            m_redrawAfterPass = true;
        else
            m_state = 2;
        // A hidden pane stores the input but starts no thread; showEvent starts it later, and it
        // finds m_state at 2.
        if (isVisible())
            StartRenderLocked();
    }
    // Wakes RenderLoop and any caller in WaitRendered.
    m_wake.notify_all();
}

void CPaneVideo::StartRenderLocked()
{
    // Started once; the thread then runs until the destructor clears m_run.
    if (!m_render.joinable())
        m_render = std::thread([this] { RenderLoop(); });
}

void CPaneVideo::showEvent(QShowEvent* e)
{
    QWidget::showEvent(e);
    std::lock_guard lock(m_lock);
    StartRenderLocked();
}

bool CPaneVideo::WaitRendered(int timeoutMs)
{
    std::unique_lock lock(m_lock);
    StartRenderLocked();
    // True once no pass runs or is requested; starting the thread here lets a hidden pane be
    // waited on.
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_state == 0 && !m_redrawAfterPass; });
}

QImage CPaneVideo::RenderedSurface() const
{
    std::lock_guard lock(m_lock);
    // A shared copy of the last composed surface.
    return m_surface;
}

bool CPaneVideo::PictureDrawn() const
{
    std::lock_guard lock(m_lock);
    return m_surfacePicture;
}

bool CPaneVideo::PicturePending() const
{
    if (m_picturePending)
        return true;
    // A decoded picture is on the screen only once a pass has drawn it and the window painted
    // that; one handed before replaces it unseen (a loaded machine). A window that is not
    // exposed (minimized) paints nothing, so nothing waits for it.
    const QWindow* shown = window()->windowHandle();
    // Nothing waits on a hidden pane or on a window that is not exposed.
    if (!isVisible() || !shown || !shown->isExposed())
        return false;
    std::lock_guard lock(m_lock);
    // Still pending while a pass runs, is requested or has not been painted; with no render thread
    // nothing is coming.
    return m_render.joinable() && (m_state != 0 || m_redrawAfterPass || !m_surfacePainted);
}

bool CPaneVideo::PictureComing() const
{
    if (!isVisible())
        return false;
    if (m_picturePending)
        return true;
    std::lock_guard lock(m_lock);
    // A picture is coming when a sized, shown picture reference is kept or one is pending from the
    // worker.
    return !m_noPicture && m_width > 0 && m_frame;
}

void CPaneVideo::HoldRenderPass(bool hold)
{
    {
        std::lock_guard lock(m_lock);
        // A hold takes effect in the next pass: RenderLoop parks after copying the input and
        // before composing.
        m_hold = hold;
    }
    m_wake.notify_all();
}

bool CPaneVideo::WaitPassHeld(int timeoutMs)
{
    std::unique_lock lock(m_lock);
    StartRenderLocked();
    // True once RenderLoop is parked inside a held pass.
    return m_wake.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return m_passHeld; });
}

void CPaneVideo::RenderLoop()
{
    // Both belong to the render thread alone and live as long as the loop.
    CPaneSurface surfaces;
    CPaneTextCache texts(m_fontA, m_fontB, kOverlayColour);
    std::unique_lock lock(m_lock);
    while (m_run) {
        // Waits for a request (state 2) or for the destructor.
        m_wake.wait(lock, [&] { return !m_run || m_state == 2; });
        if (!m_run)
            break;
        m_state = 1;
        RenderInput in = *m_input;
        // The picture is used only when its size still matches the size captured with the request;
        // a size changed since then gives a black pass.
        in.hasPicture = !m_noPicture && m_width > 0 && m_width == in.width && m_height == in.height;
        IPictureConverter* converter = m_renderConverter.get();
        // HasSize checks the reference against the size before it is copied; otherwise in.frame
        // stays empty and DrawPicture leaves the surface black.
        if (in.hasPicture && converter && converter->HasSize(m_frame, m_width, m_height)) {
            in.frame = m_frame;
            in.conversion = m_conversion;
        }
        // The input and picture are already taken, so a held pass draws the state of this moment.
        if (m_hold) {
            m_passHeld = true;
            m_wake.notify_all();
            m_wake.wait(lock, [&] { return !m_hold || !m_run; });
            m_passHeld = false;
        }
        // Compose runs without the lock so the interface thread can keep handing pictures
        // meanwhile.
        lock.unlock();
        QImage surface = Compose(in, converter, surfaces, texts);
        const bool picture = in.frame && !in.noPicture && !surface.isNull();
        in.frame.reset(); // the record's last reference may go with the pass, outside the lock
        lock.lock();
        m_surface = std::move(surface);
        m_surfacePicture = picture;
        m_surfacePainted = false;
        // A request that came during the pass starts the next one straight away.
        m_state = m_redrawAfterPass ? 2 : 0;
        m_redrawAfterPass = false;
        m_wake.notify_all();
        // Queued to the interface thread, where paintEvent takes m_surface.
        QMetaObject::invokeMethod(this, [this] { update(); }, Qt::QueuedConnection);
    }
}

QImage CPaneVideo::Compose(const RenderInput& in, IPictureConverter* converter, CPaneSurface& surfaces,
                           CPaneTextCache& texts) const
{
    const int W = in.clientWidth, H = in.clientHeight;
    // A pane with no area gives a null surface, which paintEvent shows as black.
    if (W <= 0 || H <= 0)
        return {};
    QImage& surface = surfaces.Next(QSize(W, H));
    if (in.noPicture || !in.hasPicture) {
        surface.fill(Qt::black);
        QPainter p(&surface);
        // The lock is held while the placeholder is drawn, as SetPlaceholder may replace it
        // meanwhile.
        std::lock_guard lock(PlaceholderLock());
        const QImage& ph = Placeholder();
        if (!in.decoderError.isEmpty()) {
            p.setPen(kOverlayColour);
            p.setFont(m_fontB);
            p.drawText(QRect(0, 0, W, H).adjusted(8, 8, -8, -8), Qt::AlignCenter | Qt::TextWordWrap, in.decoderError);
        } else if (!ph.isNull()) {
            // Centred: a 100-wide placeholder in a 640-wide pane starts at x 270.
            p.drawImage((W - ph.width()) / 2, (H - ph.height()) / 2, ph);
        }
        p.end(); // a copy of an image still painted on would be a deep one
        return surface;
    }
    QRect dest;
    // Zoom takes precedence over the ratio mode; its screen rect may reach past the surface, which
    // sends DrawPicture down its painter path.
    if (in.zoom.factor > 1) {
        const PaneRect r = in.zoom.ScreenRect();
        dest = QRect(r.x, r.y, r.width, r.height);
    } else if (in.ratioMode == kRatioFit) {
        dest = QRect(0, 0, W, H);
    } else {
        const PaneRect lb = GetLetterboxRect(W, H, in.width, in.height, in.ratioMode);
        dest = QRect(lb.x, lb.y, lb.width, lb.height);
    }
    // A picture of the size not decoded yet stays black; the masks cover their cells on the
    // pass's surface, the picture record stays clean.
    CPaneSurface::MaskPicture mask;
    if (in.pcMask || in.recordingMask)
        mask = [&in](QImage& shown, const QRect& at, const uint8_t* bgr, int w, int h) {
            if (in.pcMask)
                CoverPrivacyMask(shown, at, bgr, w, h, in.mask, in.mirrored);
            if (in.recordingMask)
                CoverPrivacyMask(shown, at, bgr, w, h, in.backupMask, in.mirrored);
        };
    // Without a render converter the pane shows black under the texts.
    if (converter)
        surfaces.DrawPicture(*converter, in.frame, QSize(in.width, in.height), in.conversion, dest, in.soften, mask);
    else
        surface.fill(Qt::black);
    QPainter p(&surface);
    // The texts are drawn on every pass, over the picture and its masks.
    for (const OverlayItem& item : BuildOverlayItems(in.overlay, m_texts, W, H))
        texts.Draw(p, item);
    p.setPen(Qt::black);
    p.setBrush(Qt::NoBrush);
    // A one-pixel black border frames the pane.
    p.drawRect(0, 0, W - 1, H - 1);
    p.end();
    return surface;
}

void CPaneVideo::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    QImage surface;
    bool picture = false;
    {
        std::lock_guard lock(m_lock);
        // Marks the surface as seen, which PicturePending waits for.
        surface = m_surface;
        picture = m_surfacePicture;
        m_surfacePainted = true;
    }
    if (surface.isNull()) {
        p.fillRect(rect(), Qt::black);
        return;
    }
    // Scaled to the widget's rect in case the widget resized after the pass.
    p.drawImage(rect(), surface);
    emit SurfacePainted(picture);
}

void CPaneVideo::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    // A zoom is dropped on resize because its rect belongs to the old size.
    if (m_zoom.factor > 1)
        ResetZoom();
    RequestRedraw();
}

// --- Menu, zoom, mirror, adjustments and dropped files.

void CPaneVideo::SetMenuPoint(const QPoint& pt)
{
    m_zoom.menuX = pt.x();
    m_zoom.menuY = pt.y();
}

void CPaneVideo::mouseReleaseEvent(QMouseEvent* e)
{
    if (e->button() != Qt::RightButton)
        return;
    SetMenuPoint(e->position().toPoint());
    QMenu* menu = BuildMenu(this);
    // The menu deletes itself when closed.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(e->globalPosition().toPoint());
}

QMenu* CPaneVideo::BuildMenu(QWidget* parent)
{
    auto* menu = new QMenu(parent);
    // Each action's id goes to OnCommand when it is triggered.
    auto item = [&](QMenu* m, const QString& text, int id, bool checked, bool checkable = true) {
        QAction* a = m->addAction(text);
        a->setData(id);
        a->setCheckable(checkable);
        a->setChecked(checked);
        connect(a, &QAction::triggered, this, [this, id] { OnCommand(id); });
        return a;
    };
    QMenu* ratio = menu->addMenu(GetLangString("PullDownMenu", "DISPRATIO", "Display Ratio"));
    const int mode = RatioMode();
    item(ratio, GetLangString("PullDownMenu", "ORIGINAL", "Original"), kCmdOriginal, mode == 0);
    item(ratio, GetLangString("PullDownMenu", "TV", "TV(4:3)"), kCmdTv, mode == 1);
    item(ratio, GetLangString("PullDownMenu", "FITTOWINDOW", "Fit To Window"), kCmdFit, mode == 2);
    menu->addSeparator();
    QMenu* zoom = menu->addMenu(GetLangString("PullDownMenu", "ZOOM", "Zoom"));
    const int z = m_zoom.factor;
    // 1x is checked for any factor other than 2, 4 or 8.
    item(zoom, QStringLiteral("1x"), kCmdZoom1, z != 2 && z != 4 && z != 8);
    item(zoom, QStringLiteral("2x"), kCmdZoom2, z == 2);
    item(zoom, QStringLiteral("4x"), kCmdZoom4, z == 4);
    item(zoom, QStringLiteral("8x"), kCmdZoom8, z == 8);
    menu->addSeparator();
    item(menu, GetLangString("PullDownMenu", "MIRROR", "Mirror"), kCmdMirror, m_mirror != 0);
    menu->addSeparator();
    QMenu* mosaic = menu->addMenu(GetLangString("PullDownMenu", "MOSAIC", "Mosaic"));
    item(mosaic, GetLangString("PullDownMenu", "PCSETTING", "PC Setting"), kCmdMaskPc, m_settings && m_settings->mosaicPcSetting);
    item(mosaic, GetLangString("PullDownMenu", "BACKUP", "Backup"), kCmdMaskBackup, m_settings && m_settings->mosaicBackup);
    menu->addSeparator();
    QMenu* bright = menu->addMenu(GetLangString("PullDownMenu", "BRIGHTNESS", "Brightness"));
    item(bright, QStringLiteral("+2     Alt+B"), kCmdBrightUp, false, false);
    // A disabled line showing the current value.
    item(bright, QStringLiteral("%1 : %2").arg(m_texts.brightness).arg(Brightness()), 32817, false, false)
        ->setEnabled(false);
    item(bright, QStringLiteral("-2      Alt+V"), kCmdBrightDown, false, false);
    QMenu* contrast = menu->addMenu(GetLangString("PullDownMenu", "CONTRAST", "Contrast"));
    item(contrast, QStringLiteral("+2     Alt+C"), kCmdContrastUp, false, false);
    item(contrast, QStringLiteral("%1 : %2").arg(m_texts.contrast).arg(Contrast()), 32820, false, false)
        ->setEnabled(false);
    item(contrast, QStringLiteral("-2      Alt+X"), kCmdContrastDown, false, false);
    return menu;
}

bool CPaneVideo::CanZoomTo(int factor) const
{
    bool noPicture;
    {
        std::lock_guard lock(m_lock);
        noPicture = m_noPicture;
    }
    return CanZoom(m_zoom, factor, noPicture, RatioMode(), width(), height(),
                   GetLetterboxRect(width(), height(), m_width, m_height, RatioMode()));
}

void CPaneVideo::ResetZoom()
{
    m_zoom.Reset();
    // Every opening resets the zoom: a zoom the settings hold already (a missing key reads as
    // this one) is not written again, as each write replaces the settings file on the window thread.
    const std::array<int, 12> zoom = m_zoom.ToArray();
    // Writes only for a channel inside the settings' zoom table and only when the stored value
    // differs.
    if (m_settings && m_channel >= 0 && m_channel < int(m_settings->zoom.size())
        && m_settings->zoom[size_t(m_channel)] != zoom)
        m_settings->SaveZoom(m_channel, zoom);
}

void CPaneVideo::OnMirror()
{
    m_mirror = !m_mirror;
    if (m_settings && m_channel >= 0 && m_channel < CHANNEL_SLOTS)
        m_settings->SaveMirror(m_channel, m_mirror);
    {
        // The record is converted mirrored, or no longer mirrored, from now on.
        std::lock_guard lock(m_lock);
        // Flips the kept picture's conversion as well, so the picture already decoded redraws
        // mirrored without a new decode.
        m_conversion.mirror = m_conversion.mirror ? 0 : 1;
    }
    RequestRedraw();
}

void CPaneVideo::OnCommand(int command)
{
    switch (command) {
    case kCmdOriginal:
    case kCmdTv:
    case kCmdFit:
        if (m_host.displayRatio)
            m_host.displayRatio(command - kCmdOriginal);
        break;
    case kCmdZoom1:
        ResetZoom();
        RequestRedraw();
        break;
    case kCmdZoom2:
    case kCmdZoom4:
    case kCmdZoom8: {
        const int factor = command == kCmdZoom2 ? 2 : command == kCmdZoom4 ? 4 : 8;
        // A refused zoom leaves the zoom and the settings as they were.
        if (!CanZoomTo(factor))
            break;
        m_zoom.previous = m_zoom.factor;
        m_zoom.factor = factor;
        ComputeZoomRect(m_zoom, RatioMode(), width(), height(),
                        GetLetterboxRect(width(), height(), m_width, m_height, RatioMode()));
        if (m_settings)
            m_settings->SaveZoom(m_channel, m_zoom.ToArray());
        RequestRedraw();
        break;
    }
    case kCmdMirror:
        OnMirror();
        break;
    case kCmdMaskPc:
    case kCmdMaskBackup:
        if (m_settings) {
            // Toggles and saves the setting itself; the next pass reads the new flag.
            int& flag = command == kCmdMaskPc ? m_settings->mosaicPcSetting : m_settings->mosaicBackup;
            flag = !flag;
            m_settings->SaveOptions();
        }
        RequestRedraw();
        break;
    case kCmdBrightUp:
    case kCmdBrightDown:
        SetBrightness(PictureStep(Brightness(), command == kCmdBrightUp));
        break;
    case kCmdContrastUp:
    case kCmdContrastDown:
        SetContrast(PictureStep(Contrast(), command == kCmdContrastUp));
        break;
    default:
        break;
    }
}

int CPaneVideo::PictureStep(int value, bool up)
{
    // Steps of 2 within -50..50: 49 up gives 50, and -50 down stays -50.
    return std::clamp(value + (up ? 2 : -2), -50, 50);
}

void CPaneVideo::SetBrightness(int value)
{
    if (m_sequence)
        m_sequence->SetBrightness(value);
    // The overlay shows the value only while it is not 0, from the next redraw on.
    m_brightnessShown = value != 0;
}

void CPaneVideo::SetContrast(int value)
{
    if (m_sequence)
        m_sequence->SetContrast(value);
    m_contrastShown = value != 0;
}

void CPaneVideo::DropFiles(const QStringList& paths)
{
    const DropResult r = ClassifyDroppedFiles(paths, [](const QString& p) { return QFileInfo::exists(p); });
    // Supported files go to the host; the unsupported message shows only when nothing was queued.
    if (!r.queued.isEmpty()) {
        if (m_host.openFiles)
            m_host.openFiles(r.queued);
    } else if (r.unsupported && m_host.showMessage) {
        m_host.showMessage(GetLangString(QStringLiteral("Message"), QStringLiteral("NOTSUPPORTFILE"),
                                         QStringLiteral("NOTSUPPORTFILE")));
    }
}

void CPaneVideo::dragEnterEvent(QDragEnterEvent* e)
{
    // Any drag carrying URLs is accepted; sorting happens on drop.
    if (e->mimeData()->hasUrls())
        e->acceptProposedAction();
}

void CPaneVideo::dropEvent(QDropEvent* e)
{
    QStringList paths;
    // Only local file URLs are kept.
    for (const QUrl& url : e->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    DropFiles(paths);
    e->acceptProposedAction();
}
