/*
 * The search panel widget: it builds the transport, speed, still and record buttons, the sound
 * box, the volume bar, two sliders, the info bar and the time strip, and owns the local search
 * manager and the playback clock, wiring both back to itself. Each button click goes through one
 * lambda to an On* handler that drives m_playback and keeps the speed button's label and enabled
 * state in step with the play mode. Speed menu choices, slider moves, volume and sound box changes
 * arrive as messages through OnMessage. Slider seeks and the time range take effect only in source
 * mode 2, where the file slider counts seconds from the range start and the strip follows the
 * current record.
 */
#include "CPanelSearch.h"

#include "CPanelSearchInfo.h"
#include "ISearchPanelOwner.h"
#include "PlaybackSpeeds.h"
#include "SearchTimeline.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CFontTable.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/app/CSkinFile.h"
#include "common/core/TimeBase.h"
#include "roadlens/codec/IVolume.h"
#include "roadlens/control/CMacSliderCtrl.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVImageList.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/control/CQVSlideBar.h"
#include "roadlens/control/SkinControls.h"

#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <algorithm>
#include <cstring>

using namespace platform;

namespace {
const QColor kTopLine(150, 150, 160);
const QColor kSliderFace(210, 210, 210);
const QString kSpeedOne = QStringLiteral("x 1");
} // namespace

CPanelSearch::CPanelSearch(QWidget* parent, const CSkinFile* skin, const CFontTable* fonts, IPlaybackSound* sound,
                           IFrameIndexHost* indexHost, CInfoSetting* settings)
    : QWidget(parent)
    , CMessageWindow(this)
    , m_manager(indexHost, settings)
    , m_playback(m_manager, sound, settings)
    , m_skin(skin)
    , m_fonts(fonts)
{
    setObjectName(QStringLiteral("PanelSearch"));
    setAttribute(Qt::WA_OpaquePaintEvent);
    // The manager reports to this panel as search panel and info bar, and the clock's ShowSpeed
    // and ResetTransport calls from the end of play land here too.
    m_manager.SetPlayback(&m_playback);
    m_manager.SetSearchPanel(this);
    m_manager.SetInfoBar(this);
    m_playback.SetTransport(this);

    // Arguments are id, skin image index, then x, y, width, height: the five transport buttons sit
    // side by side, 36 px apart from x 23.
    m_transport[0] = MakeButton(ID_PREV_FRAME, 23, 23, 15, 36, 30);
    m_transport[1] = MakeButton(ID_PLAY_BACKWARD, 24, 59, 15, 36, 30);
    m_transport[2] = MakeButton(ID_STOP, 25, 95, 15, 36, 30);
    m_transport[3] = MakeButton(ID_PLAY_FORWARD, 26, 131, 15, 36, 30);
    m_transport[4] = MakeButton(ID_NEXT_FRAME, 27, 167, 15, 36, 30);
    m_speed = MakeButton(ID_SPEED, 31, 131, 62, 72, 22);
    m_still = MakeButton(ID_STILL, 28, 215, 15, 46, 30);
    m_recordStart = MakeButton(ID_RECORD_START, 29, 215, 54, 46, 30);
    // Start and stop recording share one rectangle; only one is visible at a time, swapped by
    // OnRecordStart and OnRecordStop.
    m_recordStop = MakeButton(ID_RECORD_STOP, 30, 215, 54, 46, 30);
    m_recordStop->hide();
    SetSpeedLabel(kSpeedOne);
    SetSpeedEnabled(false);

    m_soundBox = new CQVCheckBox(this);
    m_soundBox->SetControlId(ID_SOUND);
    // Without a skin, or when the skin cannot make the box, it gets a 30 px wide box, which the
    // next lines clip to 29 so that it ends at x 50.
    if (!m_skin || !CreateCheckBox(*m_skin, *m_soundBox, 21, 63, this))
        m_soundBox->setGeometry(21, 63, 30, 20);
    // The volume bar starts at x 50: the box ends before it.
    m_soundBox->resize(std::min(m_soundBox->width(), 50 - 21), m_soundBox->height());
    m_soundBox->show();

    m_volumeBar = new CQVSlideBar(this);
    m_volumeBar->setGeometry(50, 64, 60, 20);
    m_volumeBar->LoadBackBitmap();
    m_volumeBar->LoadThumbBitmap();
    m_volumeBar->minimum = 0;
    m_volumeBar->maximum = 100;
    m_volumeBar->trackWidth = 60;
    m_volumeBar->trackHeight = 20;
    m_volumeBar->backgroundColour = kSearchPanelBackground;
    // The bar runs 0..100 from the middle; its moves come back as WM_USER_SLIDE_MOVE or
    // WM_USER_SLIDE_END to OnMessage.
    m_volumeBar->SetPos(50);

    auto makeSlider = [this](int id) {
        auto* s = new CMacSliderCtrl(this);
        s->setObjectName(QString::number(id));
        // 0..59 is only the start; SetTimeRange widens the file slider to the range in seconds.
        s->setRange(0, 59);
        s->setValue(0);
        s->SetFaceColour(kSliderFace);
        return s;
    };
    m_timelineSlider = makeSlider(ID_TIMELINE_SLIDER);
    m_timelineSlider->SetPositionTip(true);
    m_fileSlider = makeSlider(ID_FILE_SLIDER);
    // Releasing either slider seeks with a stop first; drag messages seek without stopping.
    connect(m_fileSlider, &QAbstractSlider::sliderReleased, this, [this] { OnSliderSeek(true); });
    connect(m_timelineSlider, &QAbstractSlider::sliderReleased, this, [this] { OnSliderSeek(true); });

    m_infoBar = new CQVInfobar(this);
    m_infoBar->setObjectName(QStringLiteral("InfoBar"));
    m_strip = new CPanelSearchInfo(this);
    m_strip->hide();
    if (m_fonts) {
        m_infoBar->SetFonts(m_fonts->Get(FontFace::Dotum, 16, false), m_fonts->Get(FontFace::Status, 16, false),
                            m_fonts->Get(FontFace::Dotum, 13, true));
        m_strip->SetFont16(m_fonts->Get(FontFace::Status, 16, false));
    }

    // Everything stays disabled until OnSourceMode gets a mode other than 0.
    EnableTransport(false);
    // Sound plays from channel 0.
    if (CInfoSetting* s = settings ? settings : CInfoSetting::Current()) {
        // Only with an empty userFile is audioChannel written here; otherwise SaveAudioChannel is
        // called and this code leaves the field as it is.
        if (s->userFile.isEmpty())
            s->audioChannel = 0;
        else
            s->SaveAudioChannel();
    }
}

CPanelSearch::~CPanelSearch()
{
    // Messages are detached first, then the clock stops its timer and sound.
    DetachMessages();
    m_playback.Stop();
}

CQVButton* CPanelSearch::MakeButton(int id, int image, int x, int y, int w, int h)
{
    auto* b = new CQVButton(this);
    b->SetControlId(id);
    // When the skin is missing or fails, the button is placed and shown by hand; the fonts are set
    // either way.
    if (!m_skin || !CreateButton(*m_skin, image, *b, id, x, y, w, h, this)) {
        b->setGeometry(x, y, w, h);
        b->show();
    }
    if (m_fonts)
        b->SetFonts(m_fonts->Get(FontFace::Dotum, 16, false), m_fonts->Get(FontFace::Status, 16, false));
    // The id is captured by value; ids not listed are ignored.
    connect(b, &QAbstractButton::clicked, this, [this, id] {
        switch (id) {
        case ID_PLAY_FORWARD: OnPlayForward(); break;
        case ID_PLAY_BACKWARD: OnPlayBackward(); break;
        case ID_STOP: OnStop(); break;
        case ID_PREV_FRAME: OnPrevFrame(); break;
        case ID_NEXT_FRAME: OnNextFrame(); break;
        case ID_SPEED: OnSpeedButton(); break;
        case ID_STILL: OnStill(); break;
        case ID_RECORD_START: OnRecordStart(); break;
        case ID_RECORD_STOP: OnRecordStop(); break;
        default: break;
        }
    });
    return b;
}

CQVButton* CPanelSearch::Button(int id) const
{
    // Linear search of direct children only; the first match wins and null comes back when no
    // button has the id.
    for (CQVButton* b : findChildren<CQVButton*>(Qt::FindDirectChildrenOnly))
        if (b->ControlId() == id)
            return b;
    return nullptr;
}

void CPanelSearch::SetSpeedLabel(const QString& text)
{
    m_speed->SetSubText(text);
    m_speed->update();
}

void CPanelSearch::SetSpeedEnabled(bool on) { m_speed->setEnabled(on); }

void CPanelSearch::EnableTransport(bool on)
{
    // The record and still buttons go with the five transport buttons; the speed label is reset
    // but the speed button's enabled state is not touched.
    for (QWidget* w : {static_cast<QWidget*>(m_recordStart), static_cast<QWidget*>(m_recordStop),
                       static_cast<QWidget*>(m_still)})
        w->setEnabled(on);
    for (CQVButton* b : m_transport)
        b->setEnabled(on);
    SetSpeedLabel(kSpeedOne);
}

void CPanelSearch::OnPlayForward()
{
    // PlayForward keeps a backward speed, and SetSpeed then forces x1: from backward at x4 the
    // clock restarts at x4 and again at x1, so a click always plays at x1.
    m_playback.PlayForward();
    m_playback.SetSpeed(1.0f);
    SetSpeedLabel(kSpeedOne);
    // The speed button is enabled only if the clock really started.
    SetSpeedEnabled(false);
    if (m_playback.Mode() != CMgrPlayback::PLAY_STOP)
        SetSpeedEnabled(true);
}

void CPanelSearch::OnPlayBackward()
{
    m_playback.PlayBackward();
    m_playback.SetSpeed(1.0f);
    SetSpeedLabel(kSpeedOne);
    SetSpeedEnabled(false);
    if (m_playback.Mode() != CMgrPlayback::PLAY_STOP)
        SetSpeedEnabled(true);
}

// The stop is synchronous, so nothing is waited for afterwards.
void CPanelSearch::OnStop()
{
    SetSpeedLabel(kSpeedOne);
    SetSpeedEnabled(false);
    m_playback.Stop();
}

void CPanelSearch::OnPrevFrame()
{
    m_playback.StepBackward();
    SetSpeedLabel(kSpeedOne);
    SetSpeedEnabled(false);
}

void CPanelSearch::OnNextFrame()
{
    m_playback.StepForward();
    SetSpeedLabel(kSpeedOne);
    SetSpeedEnabled(false);
}

void CPanelSearch::OnSpeedButton()
{
    if (!m_speedMenu)
        return;
    const QPoint topLeft = mapToGlobal(QPoint(0, 0));
    m_speedMenu->SetNotifyWindow(Handle());
    // The menu opens 131 px right of the panel's left and 206 px above its bottom; its choice
    // returns as WM_USER_PLAY_SPEED to this handle.
    m_speedMenu->ShowOrHide(QPoint(topLeft.x() + 131, topLeft.y() + height() - 206));
}

void CPanelSearch::OnStill()
{
    // The capture message takes (0, 0) for a still, (1, 1) to start recording and (1, 0) to stop
    // it.
    if (m_panePanel)
        SendMessage(m_panePanel, WM_USER_CAPTURE, 0, 0);
}

void CPanelSearch::OnRecordStart()
{
    // Recording cannot start while stopped; the buttons are not swapped then.
    if (m_playback.Mode() == CMgrPlayback::PLAY_STOP)
        return;
    m_recordStart->hide();
    m_recordStop->show();
    if (m_panePanel)
        SendMessage(m_panePanel, WM_USER_CAPTURE, 1, 1);
}

void CPanelSearch::OnRecordStop()
{
    m_recordStart->show();
    m_recordStop->hide();
    if (m_panePanel)
        SendMessage(m_panePanel, WM_USER_CAPTURE, 1, 0);
}

void CPanelSearch::OnPlaySpeed(int row)
{
    const float speed = SpeedForRow(row);
    // The label shows the chosen speed even while stopped, but the clock gets it only while
    // playing.
    SetSpeedLabel(SpeedText(speed));
    SetSpeedEnabled(false);
    if (m_playback.Mode() != CMgrPlayback::PLAY_STOP) {
        SetSpeedEnabled(true);
        m_playback.SetSpeed(speed);
    }
}

bool CPanelSearch::GotoTime(const quint8* minuteMarks, int year, int month, int day, int hour, int minute, int second,
                            quint8 kindMask, qint64 serial)
{
    Q_UNUSED(minuteMarks); // the timeline marks are shown by no window
    Q_UNUSED(kindMask);
    SYSTEMTIME t;
    t.wYear = quint16(year);
    t.wMonth = quint16(month);
    t.wDay = quint16(day);
    t.wHour = quint16(hour);
    t.wMinute = quint16(minute);
    t.wSecond = quint16(second);
    // The position is the last millisecond of the chosen second.
    t.wMilliseconds = 999;
    // The index is emptied below; the sound refill thread must not be reading it then.
    m_playback.Stop();
    m_playback.SetPosition(t);
    // Order: stop, set the position, empty the index, then go to the recording.
    m_manager.ResetIndex();
    return m_manager.GotoVideo(serial, 0, t);
}

void CPanelSearch::ClearTimeline()
{
    m_fileSlider->setValue(0);
    m_timelineSlider->setValue(0);
}

SYSTEMTIME CPanelSearch::SliderTime() const
{
    // The time comes from the range start and the file slider's value against its maximum.
    return SliderSeekTime(m_rangeStart, m_fileSlider->value(), m_fileSlider->maximum());
}

void CPanelSearch::OnSliderSeek(bool stopFirst)
{
    if (m_sourceMode != 2)
        return;
    if (stopFirst)
        OnStop();
    const SYSTEMTIME t = SliderTime();
    // The strip is moved before the manager seeks, in milliseconds, 0 when the time does not
    // convert.
    m_strip->SetCurrent(SystemTimeToMs(t).value_or(0));
    m_manager.GotoVideo(0, 0, t);
}

void CPanelSearch::SetCurrentFrame(const QV_FrameIdx& record)
{
    m_currentRecord = record;
    // The file slider follows the playback position, while in mode 2 the strip follows the
    // record's own time: 100 s and 250 ms give 100250.
    const int p = SliderPositionFor(SystemTimeToMs(m_playback.Position()).value_or(0), m_rangeStart);
    if (p != m_fileSlider->value())
        m_fileSlider->setValue(p);
    if (m_sourceMode == 2)
        m_strip->SetCurrent(qint64(record.header.seconds) * 1000 + record.header.milliseconds);
}

void CPanelSearch::ShowFrameInfo(const QV_FrameIdx& record)
{
    // The record is written into the info bar's frame buffer, then the bar is told synchronously
    // to show it.
    record.Write(m_infoBar->frame.data());
    SendMessage(m_infoBar->CMessageWindow::Handle(), WM_USER_INFO_UPDATE, 0, 0);
}

void CPanelSearch::ShowNotice(const QString& text)
{
    // An unchanged notice causes no repaint.
    if (m_infoBar->notice == text)
        return;
    m_infoBar->notice = text;
    m_infoBar->update();
}

void CPanelSearch::ShowSpeed(float speed)
{
    SetSpeedEnabled(true);
    SetSpeedLabel(SpeedText(speed));
}

void CPanelSearch::ResetTransport()
{
    SetSpeedLabel(kSpeedOne);
    SetSpeedEnabled(false);
}

void CPanelSearch::SetTimeRange(qint64 startMs, qint64 endMs)
{
    if (QThread::currentThread() != thread()) {
        // Calls from another thread are queued to the widget's thread with the values captured,
        // and run there later.
        QMetaObject::invokeMethod(this, [this, startMs, endMs] { SetTimeRange(startMs, endMs); }, Qt::QueuedConnection);
        return;
    }
    // The range is always stored but applied to the controls only in mode 2.
    m_rangeStart = startMs;
    m_rangeEnd = endMs;
    if (m_sourceMode != 2)
        return;
    // Signals are blocked during the range change; a range of 0 to 3600000 ms gives 0..3600, and a
    // negative span clamps to 0.
    const QSignalBlocker block(m_fileSlider);
    m_fileSlider->setRange(0, int(std::max<qint64>(0, (endMs - startMs) / 1000)));
    m_strip->SetRange(startMs, endMs);
}

void CPanelSearch::OnSourceMode(int mode)
{
    // The info frame is cleared and repainted at once; the timeline slider is always hidden and
    // the file slider shown.
    m_infoBar->frame.fill(0);
    m_infoBar->repaint();
    m_strip->Reset();
    m_sourceMode = mode;
    m_timelineSlider->hide();
    m_fileSlider->show();
    m_strip->setVisible(mode == 2);
    EnableTransport(mode != 0);
    update();
}

LRESULT CPanelSearch::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam)
{
    switch (msg) {
    case WM_USER_PLAY_SPEED:
        OnPlaySpeed(int(wParam));
        return 0;
    case WM_USER_SOURCE_MODE:
        OnSourceMode(int(wParam));
        return 0;
    case WM_USER_SLIDER_JUMP:
        OnSliderSeek(true);
        return 0;
    case WM_USER_SLIDER_DRAG:
        OnSliderSeek(false);
        return 0;
    case WM_USER_SLIDE_MOVE:
    case WM_USER_SLIDE_END:
        // wParam carries the sending control; only the volume bar's messages set the volume, at
        // its 0..100 position.
        if (reinterpret_cast<CQVSlideBar*>(wParam) == m_volumeBar && m_volume)
            m_volume->SetVolumePercent(m_volumeBar->GetPos());
        return 0;
    case WM_USER_CHECKBOX_CLICK:
        if (reinterpret_cast<CQVCheckBox*>(wParam) == m_soundBox && m_volume) {
            // lParam 1 means the box was checked.
            if (lParam == 1)
                m_volume->EnableLine();
            else
                m_volume->DisableLine();
        }
        return 0;
    default:
        return 0;
    }
}

void CPanelSearch::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), kSearchPanelBackground);
    p.setPen(kTopLine);
    p.drawLine(0, 0, width() - 1, 0);
}

void CPanelSearch::resizeEvent(QResizeEvent*)
{
    const int r = width();
    m_infoBar->setGeometry(283, 4, r - 293, 47);
    m_strip->setGeometry(289, 72, r - 313, 16);
    // The width is at least 648 - 297: a panel 800 wide gives 795 - 297 = 498, one 600 wide gives
    // 351.
    const int sliderWidth = std::max(r - 5, 648) - 14 - 283;
    m_fileSlider->setGeometry(283, 52, sliderWidth, 20);
    m_timelineSlider->setGeometry(283, 52, sliderWidth, 20);
}

void CPanelSearch::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_owner) {
        const QPoint at = event->position().toPoint();
        // The press is moved into the owner's frame client coordinates: with a client height of
        // 700 and kHeight of 100, y 10 becomes 610.
        m_owner->OnPanelPress(QPoint(at.x(), at.y() + m_owner->FrameClientHeight() - kHeight));
    }
    // The event always reaches QWidget as well.
    QWidget::mousePressEvent(event);
}
