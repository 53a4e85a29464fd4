// The search panel on a small generated card: transport buttons by source mode, play
// commands and the speed menu, file-slider seeks, the time strip, volume and sound box,
// capture buttons, presses handed to the main frame, and a seek by date and time.
#include "roadlens/playback/search/CViewFeed.h"
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/playback/search/CPanelSearchInfo.h"
#include "roadlens/playback/search/IPlaybackSound.h"
#include "roadlens/playback/search/ISearchPanelOwner.h"
#include "roadlens/playback/search/PlaybackSpeeds.h"
#include "platform/UserMessages.h"
#include "roadlens/app/CInfoSetting.h"
#include "common/core/TimeBase.h"
#include "roadlens/codec/IVolume.h"
#include "roadlens/control/CMacSliderCtrl.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVCheckBox.h"
#include "roadlens/control/CQVSlideBar.h"
#include "roadlens/media/lists/CRecordingLists.h"
#include "roadlens/media/lists/IRecordingOpener.h"
#include "roadlens/store/IFrameIndexHost.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QTest>
#include <QToolTip>
#include <QMouseEvent>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;

namespace {

// A frame-index host that turns down every password prompt by returning no value, keeps the
// vehicle ID it is given, and hands loaded-index notifications to a CViewFeed whose only non-null
// view is the time-range sink.
class IndexHost : public IFrameIndexHost {
public:
    void ShowProgress(bool, const QString&) override {}
    void SetProgress(int) override {}
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>&) override { return std::nullopt; }
    // Only the first ID is kept; Open compares it once the first recording has loaded.
    void SetRecordIDs(const QString& v, const QString&) override { vehicle = v; }
    void SetRecorderType(quint8) override {}
    void ClearExternalRecord() override {}
    ILoadedIndexSink* LoadedIndexSink() override { return &feed; }
    ITimeRangeSink* sink = nullptr;
    // The lambda reads `sink` each time it is called, so setting `sink` to the panel in init,
    // after this object exists, still reaches the feed.
    CViewFeed feed{[this] { return CViewFeed::Views{nullptr, nullptr, sink}; }};
    QString vehicle;
};

// IsStopped is the inverse of `playing`, so Pause and Stop both leave the sound stopped, and Start
// accepts any source without starting output.
class Sound : public IPlaybackSound {
public:
    bool Start(IAudioFrameSource*, int) override { return true; }
    void Restart() override { playing = true; }
    void Pause() override { playing = false; }
    void Stop() override { playing = false; }
    bool IsPlaying() const override { return playing; }
    bool IsStopped() const override { return !playing; }
    bool playing = false;
};

// A volume on a 0..100 scale where the raw volume and the percent are the same number; `percent`
// starts at -1, so a test can tell whether the panel ever set it.
class Volume : public IVolume {
public:
    int GetVolumePercent() override { return percent; }
    void SetVolumePercent(int p) override { percent = p; }
    bool IsAvailable() const override { return true; }
    void EnableLine() override { muted = false; }
    void DisableLine() override { muted = true; }
    long GetVolumeSteps() const override { return 100; }
    long GetMinimum() const override { return 0; }
    long GetMaximum() const override { return 100; }
    long GetVolume() override { return percent; }
    void SetVolume(long raw) override { percent = int(raw); }
    void SetVolumeCallback(VolumeCallback, void*) override {}
    void SetMuteCallback(MuteCallback, void*) override {}
    // Mute is read and written through the same flag that EnableLine and DisableLine set.
    bool GetMute(bool& m) override
    {
        m = muted;
        return true;
    }
    bool SetMute(bool m) override
    {
        muted = m;
        return true;
    }
    int percent = -1;
    bool muted = false;
};

// Stands in for the main frame and the pane panel.
class Frame : public ISearchPanelOwner, public IRecordingOpener, public CMessageWindow {
public:
    // A fixed client height; the background-press test works out its expected point from this 700.
    int FrameClientHeight() const override { return 700; }
    void OnPanelPress(QPoint p) override { presses << p; }
    // Opens a recording as the main frame does: it stops the panel before pointing the manager at
    // the new path, then goes to that recording's first picture; the recording lists call this
    // when an entry is selected.
    bool OpenRecording(const QString& path, int) override
    {
        panel->OnStop();
        panel->Manager().SetListPath(path);
        return panel->Manager().GotoVideo(0, 0, SYSTEMTIME{});
    }
    void GoToRecordingEnd() override {}
    // Only WM_USER_CAPTURE is kept, with its wParam and lParam stored as a point, so a test can
    // compare the whole sequence of capture commands; every message returns 0.
    LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override
    {
        if (msg == WM_USER_CAPTURE)
            captures << QPoint(int(w), int(l));
        return 0;
    }
    CPanelSearch* panel = nullptr;
    QList<QPoint> presses, captures;
};

// Milliseconds of a SYSTEMTIME, or 0 when the conversion fails, so a bad time shows up as a failed
// comparison rather than an exception.
qint64 Ms(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0); }

} // namespace

// Each test gets a fresh panel and fresh recording lists from init, while the card is generated
// once in initTestCase and shared by every test.
class SearchPanelTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void transportFollowsTheSourceMode();
    void playCommandsAndTheSpeedMenu();
    void fileSliderSeeks();
    void timelineSliderShowsItsPositionWhileDragged();
    void timeStripShowsTheRangeOnceComplete();
    void volumeSoundBoxAndCaptureButtons();
    void pressOnTheBackgroundReachesTheFrame();
    void gotoTimePlaysFromThatSecond();

private:
    void Open();
    CQVButton* B(int id) { return m_panel->Button(id); }

    testenv::ScratchDir m_dir;
    QStringList m_recordings;
    CInfoSetting m_settings;
    IndexHost m_host;
    Sound m_sound;
    Volume m_volume;
    Frame m_frame;
    // Built in init after the panel, because the lists' source-mode lambda reads through m_panel.
    std::unique_ptr<CRecordingLists> m_lists;
    std::unique_ptr<CPanelSearch> m_panel;
};

void SearchPanelTest::initTestCase()
{
    // Restricts FFmpeg's logging to errors.
    av_log_set_level(AV_LOG_ERROR);
    // Two recordings split after a minute: 08:57:30 .. 08:58:30 and 08:58:30 .. 08:58:50.
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    // Five pictures a second: the step test expects 1000 / 5 = 200 ms between neighbouring
    // pictures.
    s.fps = 5;
    s.gop = 5;
    s.durationSeconds = 80;
    s.gpsRate = 1;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString error;
    // The generator's error text becomes the failure message.
    QVERIFY2(cardgen::GenerateCard(s, m_dir.Path() + QStringLiteral("/card"), &error, &manifest), qPrintable(error));
    for (const auto& r : manifest.recordings)
        m_recordings << r.dataPath;
    // Later tests index m_recordings[0] and m_recordings[1], so exactly two recordings are
    // required.
    QCOMPARE(m_recordings.size(), 2);
}

void SearchPanelTest::init()
{
    m_panel = std::make_unique<CPanelSearch>(nullptr, nullptr, nullptr, &m_sound, &m_host, &m_settings);
    m_panel->resize(1000, CPanelSearch::kHeight);
    m_panel->SetOwner(&m_frame);
    m_panel->SetVolume(&m_volume);
    // The frame's message window acts as the pane panel.
    m_panel->SetPanePanel(m_frame.Handle());
    m_panel->show();
    // The feed's time-range sink is the panel, so a loaded index sets the panel's range.
    m_host.sink = m_panel.get();
    m_frame.panel = m_panel.get();
    m_lists = std::make_unique<CRecordingLists>(&m_frame, [this] { return m_panel->Manager().SourceMode(); });
    // Gives the playback clock the same lists that open recordings through the frame.
    m_panel->Playback().SetRecordingLists(m_lists.get());
}

void SearchPanelTest::cleanup()
{
    m_panel.reset();
    m_lists.reset();
    // The frame outlives the tests, so its recorded presses and captures are cleared for the next
    // one.
    m_frame.presses.clear();
    m_frame.captures.clear();
}

// As the main frame loads a file list: source mode 2, then the first recording.
void SearchPanelTest::Open()
{
    // The mode is set on the manager and also sent to the panel window, so the manager and the
    // buttons both see mode 2 before the list opens its first recording.
    m_panel->Manager().SetSourceMode(2);
    SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, 2, 0);
    m_lists->SetFileArray(m_recordings);
    // FillFileList returns how many entries it listed; ShowList then opens the first through
    // Frame::OpenRecording, which loads the index and reports the vehicle ID to IndexHost.
    QCOMPARE(m_lists->FillFileList({}), 2);
    QVERIFY(m_lists->ShowList(IRecordingLists::LIST_FILES));
    QCOMPARE(m_host.vehicle, QStringLiteral("B-RL 2024"));
}

void SearchPanelTest::transportFollowsTheSourceMode()
{
    // The seven buttons that are enabled only in source mode 2.
    const int transport[] = {CPanelSearch::ID_PREV_FRAME, CPanelSearch::ID_PLAY_BACKWARD, CPanelSearch::ID_STOP,
                             CPanelSearch::ID_PLAY_FORWARD, CPanelSearch::ID_NEXT_FRAME, CPanelSearch::ID_STILL,
                             CPanelSearch::ID_RECORD_START};
    // -1 checks the panel before any mode message; 2, 0, 2 then show the buttons following each
    // change in both directions.
    for (int mode : {-1, 2, 0, 2}) {
        if (mode >= 0)
            SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_SOURCE_MODE, WPARAM(mode), 0);
        const bool on = mode == 2;
        for (int id : transport)
            QVERIFY2(B(id)->isEnabled() == on, qPrintable(QStringLiteral("%1 in mode %2").arg(id).arg(mode)));
        // With nothing playing, the speed button stays disabled at "x 1" in every mode.
        QVERIFY(!B(CPanelSearch::ID_SPEED)->isEnabled());
        QCOMPARE(B(CPanelSearch::ID_SPEED)->SubText(), QStringLiteral("x 1"));
        QVERIFY(!B(CPanelSearch::ID_RECORD_STOP)->isVisible());
        QCOMPARE(m_panel->TimeStrip()->isVisible(), on);
        QVERIFY(m_panel->FileSlider()->isVisible());
    }
}

void SearchPanelTest::playCommandsAndTheSpeedMenu()
{
    Open();
    CQVButton* speed = B(CPanelSearch::ID_SPEED);
    CMgrPlayback& clock = m_panel->Playback();
    // A speed chosen while stopped changes only the label.
    SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 6, 0);
    // Row 6 is labelled "x 0.5", yet the clock's speed stays 0 because nothing plays.
    QCOMPARE(speed->SubText(), QStringLiteral("x 0.5"));
    QCOMPARE(clock.Speed(), 0.0f);
    QVERIFY(!speed->isEnabled());

    QTest::mouseClick(B(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    QCOMPARE(clock.Speed(), 1.0f);
    QVERIFY(speed->isEnabled());
    // While playing forward, each of the nine menu rows changes the clock's speed and the label
    // together, without leaving forward play.
    for (int row = 0; row < 9; ++row) {
        SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, WPARAM(row), 0);
        QCOMPARE(clock.Speed(), SpeedForRow(row));
        QCOMPARE(speed->SubText(), SpeedText(SpeedForRow(row)));
        QVERIFY(speed->isEnabled());
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    }
    // Backward at x8, then forward: forward at x1 with label "x 1".
    SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 2, 0);
    // Row 2, shown as x8 in the comment above, is in force when backward play starts; pressing
    // forward afterwards returns to x1.
    QTest::mouseClick(B(CPanelSearch::ID_PLAY_BACKWARD), Qt::LeftButton);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_BACKWARD));
    QTest::mouseClick(B(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    QCOMPARE(clock.Speed(), 1.0f);
    QCOMPARE(speed->SubText(), QStringLiteral("x 1"));
    // The timer really runs: the picture moves on.
    const qint64 before = Ms(clock.Position());
    // QTRY_VERIFY runs the event loop until its timeout, so the panel's real timer can move the
    // position.
    QTRY_VERIFY(Ms(clock.Position()) > before);

    // Stop and the frame steps reset the speed button.
    for (int id : {CPanelSearch::ID_STOP, CPanelSearch::ID_NEXT_FRAME, CPanelSearch::ID_PREV_FRAME}) {
        QTest::mouseClick(B(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
        SendMessage(m_panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 1, 0);
        QTest::mouseClick(B(id), Qt::LeftButton);
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
        QVERIFY(!speed->isEnabled());
        QCOMPARE(speed->SubText(), QStringLiteral("x 1"));
    }
    // Stopped, a step moves one picture (5 a second).
    const qint64 at = Ms(clock.Position());
    QTest::mouseClick(B(CPanelSearch::ID_NEXT_FRAME), Qt::LeftButton);
    // One step forward is one picture, 200 ms at 5 pictures a second, and a step back returns to
    // exactly the same time.
    QCOMPARE(Ms(clock.Position()), at + 200);
    QTest::mouseClick(B(CPanelSearch::ID_PREV_FRAME), Qt::LeftButton);
    QCOMPARE(Ms(clock.Position()), at);
}

void SearchPanelTest::fileSliderSeeks()
{
    Open();
    CMacSliderCtrl* slider = m_panel->FileSlider();
    const qint64 start = m_panel->RangeStart();
    QVERIFY(start > 0);
    // The slider counts whole seconds of the range, so a range of 80000 ms would give a maximum of
    // 80.
    QCOMPARE(slider->maximum(), int((m_panel->RangeEnd() - start) / 1000));
    const HWND panel = m_panel->CMessageWindow::Handle();

    // Dragging while playing seeks without stopping.
    m_panel->OnPlayForward();
    slider->setValue(10);
    SendMessage(panel, WM_USER_SLIDER_DRAG, 0, 0);
    QCOMPARE(m_panel->Playback().Mode(), int(CMgrPlayback::PLAY_FORWARD));
    qint64 p = Ms(m_panel->Playback().Position());
    // Value 10 asks for second 10; the position may settle on a picture in the second before,
    // hence the bounds just above 9000 ms and up to 10999 ms after the start.
    QVERIFY2(p > start + 9000 && p <= start + 10999, qPrintable(QString::number(p - start)));

    // A press stops first.
    slider->setValue(20);
    SendMessage(panel, WM_USER_SLIDER_JUMP, 0, 0);
    QCOMPARE(m_panel->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));
    p = Ms(m_panel->Playback().Position());
    QVERIFY2(p > start + 19000 && p <= start + 20999, qPrintable(QString::number(p - start)));
    // The middle text ends with the time elapsed since the range start, here 20 seconds.
    QCOMPARE(m_panel->TimeStrip()->MiddleText().right(8), QStringLiteral(" (00:20)"));

    // Released at its end: the end second, from its first millisecond.
    m_panel->OnPlayForward();
    slider->setValue(slider->maximum());
    // The end value maps to the first millisecond of the last second, and releasing the slider
    // stops playback.
    QCOMPARE(m_panel->SliderTime().wMilliseconds, 0);
    emit slider->sliderReleased();
    QCOMPARE(m_panel->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));

    // The slider follows the picture; outside source mode 2 nothing seeks.
    m_panel->Manager().GotoVideo(0, 0, MsToSystemTime(start + 5999));
    // A seek to 5999 ms after the start leaves the slider at the whole seconds of the position
    // actually reached, which is 5 if the picture falls in that second.
    QCOMPARE(slider->value(), int((Ms(m_panel->Playback().Position()) - start) / 1000));
    // Outside source mode 2, a slider jump leaves the position as it was.
    SendMessage(panel, WM_USER_SOURCE_MODE, 0, 0);
    const qint64 kept = Ms(m_panel->Playback().Position());
    slider->setValue(25);
    SendMessage(panel, WM_USER_SLIDER_JUMP, 0, 0);
    QCOMPARE(Ms(m_panel->Playback().Position()), kept);
}

void SearchPanelTest::timelineSliderShowsItsPositionWhileDragged()
{
    // Sends a mouse event at `x`, halfway down the widget; a move event carries NoButton as its
    // button but the held buttons in `buttons`.
    auto send = [](QWidget* w, QEvent::Type type, int x, Qt::MouseButtons buttons) {
        const QPoint local(x, w->height() / 2);
        QMouseEvent e(type, local, w->mapToGlobal(local), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton,
                      buttons, Qt::NoModifier);
        QApplication::sendEvent(w, &e);
    };
    // Both sliders get the same drag, each shown alone; only the timeline slider should show a
    // tooltip, and that tooltip holds its value.
    for (CMacSliderCtrl* slider : {m_panel->TimelineSlider(), m_panel->FileSlider()}) {
        const bool tips = slider == m_panel->TimelineSlider();
        m_panel->FileSlider()->setVisible(!tips);
        m_panel->TimelineSlider()->setVisible(tips);
        QToolTip::hideText();
        QTRY_VERIFY(!QToolTip::isVisible());
        const QRect channel = slider->ChannelRect();
        // The press is at a quarter of the channel, followed by moves to a third and to two
        // thirds.
        send(slider, QEvent::MouseButtonPress, channel.left() + channel.width() / 4, Qt::LeftButton);
        for (int x : {channel.left() + channel.width() / 3, channel.left() + channel.width() * 2 / 3}) {
            send(slider, QEvent::MouseMove, x, Qt::LeftButton);
            QCOMPARE(QToolTip::isVisible(), tips);
            if (tips)
                QCOMPARE(QToolTip::text(), QString::number(slider->value()));
        }
        QVERIFY(slider->value() > 0);
        send(slider, QEvent::MouseButtonRelease, channel.left() + channel.width() * 2 / 3, Qt::NoButton);
        QTRY_VERIFY(!QToolTip::isVisible());
    }
}

void SearchPanelTest::timeStripShowsTheRangeOnceComplete()
{
    CPanelSearchInfo strip;
    const qint64 start = *SystemTimeToMs(SYSTEMTIME{2024, 5, 0, 14, 8, 0, 0, 0});
    strip.SetRange(start, start + (75 * 60 + 30) * 1000);
    // A range alone does not complete the strip; it also needs a current time.
    QVERIFY(!strip.Complete());
    strip.SetCurrent(start + 65000);
    QVERIFY(strip.Complete());
    // 75 minutes 30 seconds of range, (75 * 60 + 30) * 1000 ms, is shown as "75:30", and 65000 ms
    // of progress as "01:05".
    QVERIFY(strip.RightText().endsWith(QStringLiteral(" (75:30)")));
    QVERIFY(strip.MiddleText().endsWith(QStringLiteral(" (01:05)")));
    // Reset clears the range, so a later current time alone does not complete the strip.
    strip.Reset();
    QVERIFY(!strip.Complete());
    strip.SetCurrent(start + 1000);
    QVERIFY(!strip.Complete());
    // A range from 0 is no range.
    strip.SetRange(0, start);
    strip.SetCurrent(start);
    QVERIFY(!strip.Complete());
}

void SearchPanelTest::volumeSoundBoxAndCaptureButtons()
{
    Open();
    const HWND panel = m_panel->CMessageWindow::Handle();
    CQVSlideBar* bar = m_panel->VolumeBar();
    bar->SetPos(70);
    // WM_USER_SLIDE_END applies its lParam as the volume only when wParam points at the panel's
    // volume bar; any other pointer is ignored.
    SendMessage(panel, WM_USER_SLIDE_END, reinterpret_cast<WPARAM>(bar), 70);
    QCOMPARE(m_volume.percent, 70);
    SendMessage(panel, WM_USER_SLIDE_END, reinterpret_cast<WPARAM>(&m_volume), 10); // not the bar
    QCOMPARE(m_volume.percent, 70);
    // Each click on the sound box toggles mute.
    QTest::mouseClick(m_panel->SoundBox(), Qt::LeftButton);
    QVERIFY(m_volume.muted);
    QTest::mouseClick(m_panel->SoundBox(), Qt::LeftButton);
    QVERIFY(!m_volume.muted);

    // Recording starts only while playing.
    QTest::mouseClick(B(CPanelSearch::ID_RECORD_START), Qt::LeftButton);
    QVERIFY(m_frame.captures.isEmpty());
    QVERIFY(B(CPanelSearch::ID_RECORD_START)->isVisible());
    m_panel->OnPlayForward();
    QTest::mouseClick(B(CPanelSearch::ID_RECORD_START), Qt::LeftButton);
    QVERIFY(!B(CPanelSearch::ID_RECORD_START)->isVisible());
    QVERIFY(B(CPanelSearch::ID_RECORD_STOP)->isVisible());
    QTest::mouseClick(B(CPanelSearch::ID_RECORD_STOP), Qt::LeftButton);
    QTest::mouseClick(B(CPanelSearch::ID_STILL), Qt::LeftButton);
    // Record start sent (1, 1), record stop (1, 0) and the still picture (0, 0), in that order.
    QCOMPARE(m_frame.captures, (QList<QPoint>{{1, 1}, {1, 0}, {0, 0}}));
    QVERIFY(B(CPanelSearch::ID_RECORD_START)->isVisible());
}

void SearchPanelTest::pressOnTheBackgroundReachesTheFrame()
{
    // A press on bare panel background goes to the owner, keeping x and putting y at 90 above the
    // bottom of the 700-high client area, which gives 610.
    QTest::mousePress(m_panel.get(), Qt::LeftButton, {}, QPoint(270, 10));
    QTest::mouseRelease(m_panel.get(), Qt::LeftButton, {}, QPoint(270, 10));
    QCOMPARE(m_frame.presses, QList<QPoint>{QPoint(270, 700 - 90)});
}

void SearchPanelTest::gotoTimePlaysFromThatSecond()
{
    Open();
    // Playback runs before each seek, and GotoTime leaves it stopped.
    m_panel->OnPlayForward();
    // Within the listed recording; the position settles on a picture of the second before at
    // most.
    const struct {
        int recording, minute, second;
    } cases[] = {{0, 58, 5}, {1, 58, 35}};
    for (const auto& c : cases) {
        // The list path is set first, and the loaded index must afterwards report that same path.
        m_panel->Manager().SetListPath(m_recordings[c.recording]);
        QVERIFY(m_panel->GotoTime(nullptr, 2024, 5, 14, 8, c.minute, c.second, 0xFF, 0));
        const SYSTEMTIME p = m_panel->Playback().Position();
        QCOMPARE(int(p.wMinute), c.minute);
        // The position may land on a picture in the second before the one asked for.
        QVERIFY2(p.wSecond == c.second || p.wSecond == c.second - 1, qPrintable(QString::number(p.wSecond)));
        QCOMPARE(m_panel->Manager().Index().GetFilePath(), m_recordings[c.recording]);
        QCOMPARE(m_panel->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));
    }
    // 09:30 is after both recordings end, so the seek fails.
    QVERIFY(!m_panel->GotoTime(nullptr, 2024, 5, 14, 9, 30, 0, 0xFF, 0));
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    SearchPanelTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "SearchPanelTest.moc"
