// Roadlens started on a generated card with a recording named on the command line, played
// through the search panel: opened stopped with its first picture on the pane, forward at x1 with sound into
// a PulseAudio null sink, x8 on key pictures, backward, a slider seek, frame steps, continuous
// play into the next recording at the same speed and direction, and the transport following
// the source. A screenshot of the window while it plays is kept as an artefact. A recording
// whose data file is cut plays up to the cut and says so. Backward play stepped up through x2
// to x32 shows every key picture the clock passes, with its counter and the bar. Backward play
// into the previous recording starts at its last picture and shows each one before it in turn.
#include "support/PulseServer.h"
#include "frame/ShellFixture.h"
#include "tools/cardgen/CCardGenerator.h"
#include "platform/UserMessages.h"
#include "common/core/Language.h"
#include "common/core/TimeBase.h"
#include "roadlens/control/CMacSliderCtrl.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVInfobar.h"
#include "roadlens/frame/CMainFrame.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/playback/search/CWaveOutSound.h"
#include "roadlens/playback/search/IVideoPaneSink.h"
#include "roadlens/playback/search/PlaybackSpeeds.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTest>
#include <set>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;

namespace {
qint64 Ms(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0); }
qint64 TimeOf(const QV_FrameIdx& e) { return qint64(e.header.seconds) * 1000 + e.header.milliseconds; }

// Stands between the manager and the main window's pane: hands every record on and notes what
// the pane shows and counts right after it.
class PaneWatch : public IVideoPaneSink {
public:
    struct Handed {
        qint64 time;
        bool key;
        int ordinal; // of the record handed
        int shown;   // the pane's picture then, as an ordinal
        int counter; // the ordinal its counter shows
        int before;  // the pane's picture when the record came
    };
    PaneWatch(IVideoPaneSink& sink, const CPaneVideo& pane) : m_sink(sink), m_pane(pane) {}
    void ShowFrame(const QV_FrameIdx& e, QByteArrayView payload, int total) override
    {
        const int before = m_pane.ShownPosition() + 1;
        m_sink.ShowFrame(e, payload, total);
        handed.push_back({TimeOf(e), e.header.IsKeyPicture(), e.videoOrdinal, m_pane.ShownPosition() + 1,
                          m_pane.CurrentRecord().videoOrdinal, before});
    }
    void SeekFrame(const QV_FrameIdx& e, QByteArrayView payload, int total) override { m_sink.SeekFrame(e, payload, total); }
    void Reset() override { m_sink.Reset(); }
    void ShowNoPicture() override { m_sink.ShowNoPicture(); }
    void DetachIndex() override { m_sink.DetachIndex(); }
    bool PicturePending() const override { return m_sink.PicturePending(); }
    std::vector<Handed> handed;

private:
    IVideoPaneSink& m_sink;
    const CPaneVideo& m_pane;
};

// A small silent card of plain pictures, one folder.
cardgen::Scenario PlainScenario(int fps, int gop, int seconds)
{
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = fps;
    s.gop = gop;
    s.durationSeconds = seconds;
    s.eventCount = 0;
    s.audio = false;
    s.picture = cardgen::PictureSource::Plain;
    s.layout = cardgen::Layout::Flat;
    return s;
}
} // namespace

class PlaybackEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void playsACardFromTheCommandLine();
    void playsACutRecordingUpToTheCut();
    void fastBackwardShowsEveryKeyPicture();
    void backwardIntoThePreviousRecordingStartsAtItsLastPicture();
};

void PlaybackEndToEndTest::playsACardFromTheCommandLine()
{
    av_log_set_level(AV_LOG_ERROR);
    PulseServer pulse;
    QString why;
    const bool sound = pulse.Start(why);
    if (!sound)
        qWarning("no PulseAudio null sink, sound is not checked: %s", qPrintable(why));

    Shell shell;
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    s.gop = 5;
    s.durationSeconds = 80; // two recordings: a minute and 20 s
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QVERIFY2(cardgen::GenerateCard(s, shell.Folder() + QStringLiteral("/card"), &why, &manifest), qPrintable(why));
    QCOMPARE(manifest.recordings.size(), size_t(2));
    const QString first = manifest.recordings[0].dataPath, second = manifest.recordings[1].dataPath;

    QVERIFY(shell.Start({first}));
    CMainFrame* frame = shell.Frame();
    CPanelSearch* panel = frame->SearchPanel();
    QVERIFY(panel);
    CMgrPlayback& clock = panel->Playback();
    CMgrLocalSearch& manager = panel->Manager();
    auto button = [&](int id) { return panel->Button(id); };

    // Opened, stopped, at the first picture, with the transport ready.
    QTRY_COMPARE(manager.Index().GetFilePath(), first);
    QCOMPARE(manager.SourceMode(), 2);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    QCOMPARE(Ms(clock.Position()), manager.Index().StartTime());
    QCOMPARE(panel->InfoBar()->vehicleText, QStringLiteral("B-RL 2024"));
    QVERIFY(button(CPanelSearch::ID_PLAY_FORWARD)->isEnabled());
    QVERIFY(!button(CPanelSearch::ID_SPEED)->isEnabled());
    const qint64 start = Ms(clock.Position());
    // The first picture is on the pane.
    CPaneVideo* pane = frame->PanePanel()->Pane(0);
    QTRY_VERIFY(pane->HasPicture());
    QCOMPARE(Ms(MsToSystemTime(qint64(pane->CurrentRecord().header.seconds) * 1000 +
                               pane->CurrentRecord().header.milliseconds)),
             start);

    // x1 forward, with sound.
    QTest::mouseClick(button(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    QTRY_VERIFY(Ms(clock.Position()) >= start + 1000);
    if (sound)
        QTRY_VERIFY(frame->Sound()->IsPlaying());
    const QString shots = testenv::ArtifactsFolder();
    if (!shots.isEmpty() && QDir().mkpath(shots))
        frame->grab().save(shots + QStringLiteral("/playback-playing.png"));

    // x8: key pictures only, the first of each second; no sound.
    SendMessage(panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 2, 0);
    QCOMPARE(clock.Speed(), 8.0f);
    QVERIFY(!frame->Sound()->IsPlaying());
    const qint64 before8 = Ms(clock.Position());
    QTRY_VERIFY(Ms(clock.Position()) >= before8 + 4000);
    QCOMPARE(clock.Position().wMilliseconds % 1000, 0);

    // Backward.
    QTest::mouseClick(button(CPanelSearch::ID_PLAY_BACKWARD), Qt::LeftButton);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_BACKWARD));
    const qint64 beforeBack = Ms(clock.Position());
    QTRY_VERIFY(Ms(clock.Position()) < beforeBack);

    // Drag and release the file slider: stopped at the second chosen.
    CMacSliderCtrl* slider = panel->FileSlider();
    slider->setValue(30);
    SendMessage(panel->CMessageWindow::Handle(), WM_USER_SLIDER_DRAG, 0, 0);
    emit slider->sliderReleased();
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    const qint64 seek = Ms(clock.Position()) - manager.Index().StartTime();
    QVERIFY2(seek > 29000 && seek <= 30999, qPrintable(QString::number(seek)));

    // Frame steps: one picture (200 ms) each way.
    const qint64 at = Ms(clock.Position());
    QTest::mouseClick(button(CPanelSearch::ID_NEXT_FRAME), Qt::LeftButton);
    QCOMPARE(Ms(clock.Position()), at + 200);
    QTest::mouseClick(button(CPanelSearch::ID_PREV_FRAME), Qt::LeftButton);
    QCOMPARE(Ms(clock.Position()), at);

    // Both recordings in the list, continuous play on: x2 forward from near the end of the
    // first goes on in the second at x2 forward.
    frame->QueueFilesToOpen(QStringList{first, second});
    PostMessage(frame->Handle(), WM_USER_OPEN_FILES, 2, 0);
    QTRY_COMPARE(int(frame->RecordingListPanel()->Model().Items(IRecordingLists::LIST_FILES).size()), 2);
    QTRY_COMPARE(manager.Index().GetFilePath(), first);
    frame->RecordingListPanel()->OnContinuousPlay();
    slider->setValue(slider->maximum() - 2);
    SendMessage(panel->CMessageWindow::Handle(), WM_USER_SLIDER_JUMP, 0, 0);
    QTest::mouseClick(button(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
    SendMessage(panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 4, 0);
    QTRY_COMPARE_WITH_TIMEOUT(manager.Index().GetFilePath(), second, 10000);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    QCOMPARE(clock.Speed(), 2.0f);
    QCOMPARE(button(CPanelSearch::ID_SPEED)->SubText(), QStringLiteral("x 2"));
    QVERIFY(button(CPanelSearch::ID_SPEED)->isEnabled());

    // Closing the data disables the transport.
    frame->OnCloseData();
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    QCOMPARE(manager.SourceMode(), 0);
    for (int id : {CPanelSearch::ID_PLAY_FORWARD, CPanelSearch::ID_PLAY_BACKWARD, CPanelSearch::ID_STOP,
                   CPanelSearch::ID_NEXT_FRAME, CPanelSearch::ID_PREV_FRAME})
        QVERIFY(!button(id)->isEnabled());
    frame->close();
}

void PlaybackEndToEndTest::playsACutRecordingUpToTheCut()
{
    av_log_set_level(AV_LOG_ERROR);
    Shell shell;
    cardgen::Scenario s;
    s.width = 352;
    s.height = 240;
    s.fps = 5;
    s.gop = 5;
    s.durationSeconds = 30;
    s.eventCount = 0;
    s.audio = false;
    s.layout = cardgen::Layout::Flat;
    s.variants.truncated = true;
    cardgen::CardManifest manifest;
    QString why;
    QVERIFY2(cardgen::GenerateCard(s, shell.Folder() + QStringLiteral("/card"), &why, &manifest), qPrintable(why));
    const QString path = manifest.recordings.at(0).dataPath;

    QVERIFY(shell.Start({path}));
    CMainFrame* frame = shell.Frame();
    CPanelSearch* panel = frame->SearchPanel();
    CMgrPlayback& clock = panel->Playback();
    CMgrLocalSearch& manager = panel->Manager();
    QTRY_COMPARE(manager.Index().GetFilePath(), path);
    // The last picture the cut file holds whole ends the recording; its index went on after it.
    const qint64 lastWhole = manager.Index().EndTime();
    const qint64 cut = manager.Index().CutShortAt();
    QVERIFY(cut > lastWhole - 1000);
    for (const QV_FrameIdx& e : manager.Index().Entries())
        QVERIFY(qint64(e.header.payloadOffset) + e.header.payloadSize <= QFileInfo(path).size());

    // Played at x1 from two seconds before the cut: stopped at the last whole picture, the
    // clock and the texts with it, the transport reset, and the bar says why.
    QVERIFY(manager.GotoVideo(0, 0, MsToSystemTime(lastWhole - 2000)));
    QTest::mouseClick(panel->Button(CPanelSearch::ID_PLAY_FORWARD), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(clock.Mode(), int(CMgrPlayback::PLAY_STOP), 10000);
    CPaneVideo* pane = frame->PanePanel()->Pane(0);
    QTRY_VERIFY(pane->HasPicture());
    const QV_FrameIdx shown = pane->CurrentRecord();
    QCOMPARE(qint64(shown.header.seconds) * 1000 + shown.header.milliseconds, lastWhole);
    QCOMPARE(Ms(clock.Position()), lastWhole);
    // The clock stops at once; the transport is reset by the end of play it posts.
    QTRY_VERIFY(!panel->Button(CPanelSearch::ID_SPEED)->isEnabled());
    const QString cutText = GetLangString(QStringLiteral("Message"), QStringLiteral("CUTSHORT"), QString());
    QVERIFY(!cutText.isEmpty());
    QCOMPARE(panel->InfoBar()->notice, cutText);

    // The slider reaches no further than the last whole picture: let go at its end, it shows
    // that picture's second without a message.
    shell.messages.clear();
    CMacSliderCtrl* slider = panel->FileSlider();
    QCOMPARE(slider->maximum(), int((lastWhole - manager.Index().StartTime()) / 1000));
    slider->setValue(slider->maximum());
    SendMessage(panel->CMessageWindow::Handle(), WM_USER_SLIDER_JUMP, 0, 0);
    QVERIFY(shell.messages.isEmpty());
    QVERIFY(pane->HasPicture());
    QVERIFY(Ms(clock.Position()) <= lastWhole && Ms(clock.Position()) > lastWhole - 2000);
    const QString shots = testenv::ArtifactsFolder();
    if (!shots.isEmpty() && QDir().mkpath(shots))
        frame->grab().save(shots + QStringLiteral("/playback-cut-recording.png"));
    frame->close();
}

void PlaybackEndToEndTest::fastBackwardShowsEveryKeyPicture()
{
    av_log_set_level(AV_LOG_ERROR);
    Shell shell;
    // One-minute recordings at 15 pictures a second, key pictures 1, 2 and 3 s apart.
    QStringList paths;
    for (int gop : {15, 30, 45}) {
        const cardgen::Scenario s = PlainScenario(15, gop, 60);
        cardgen::CardManifest manifest;
        QString why;
        QVERIFY2(cardgen::GenerateCard(s, shell.Folder() + QStringLiteral("/card%1").arg(gop), &why, &manifest),
                 qPrintable(why));
        paths << manifest.recordings.at(0).dataPath;
    }
    QVERIFY(shell.Start({paths[0]}));
    CMainFrame* frame = shell.Frame();
    CPanelSearch* panel = frame->SearchPanel();
    CMgrPlayback& clock = panel->Playback();
    CMgrLocalSearch& manager = panel->Manager();
    CPaneVideo* pane = frame->PanePanel()->Pane(0);
    QTRY_COMPARE(manager.Index().GetFilePath(), paths[0]);
    QVERIFY(manager.Pane(0));
    PaneWatch watch(*manager.Pane(0), *pane);
    // The pane's own link again before the watch goes, however the test ends.
    // The frame's close at the end takes the panel and its manager with it.
    struct Restore {
        QPointer<CPanelSearch> panel;
        IVideoPaneSink* link;
        ~Restore()
        {
            if (panel)
                panel->Manager().SetPane(0, link);
        }
    } restore{panel, manager.Pane(0)};
    manager.SetPane(0, &watch);
    auto speedRow = [&](float speed) {
        for (int row = 0; row < 8; ++row)
            if (SpeedForRow(row) == speed)
                return row;
        return -1;
    };

    for (int k = 0; k < paths.size(); ++k) {
        const QString& path = paths[k];
        const qint64 spacing = 1000 * (k + 1);
        if (manager.Index().GetFilePath() != path) {
            frame->QueueFilesToOpen({path});
            PostMessage(frame->Handle(), WM_USER_OPEN_FILES, 2, 0);
            QTRY_COMPARE(manager.Index().GetFilePath(), path);
        }
        std::vector<qint64> keys;
        for (const QV_FrameIdx& e : manager.Index().Entries())
            if (e.header.IsKeyPicture())
                keys.push_back(TimeOf(e));
        QVERIFY(manager.GotoVideo(0, 0, MsToSystemTime(manager.Index().StartTime() + 50000)));

        // Backward, then the speed stepped up as the speed menu steps it, without a stop: x2
        // for a second of recording, then x4, x8 and x32 for three key-picture intervals each,
        // then down to x2 and x1 again.
        QTest::mouseClick(panel->Button(CPanelSearch::ID_PLAY_BACKWARD), Qt::LeftButton);
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_BACKWARD));
        for (float speed : {2.0f, 4.0f, 8.0f, 32.0f, 2.0f, 1.0f}) {
            const QByteArray trace = QStringLiteral("%1 s apart, x%2").arg(k + 1).arg(double(speed)).toUtf8();
            SendMessage(panel->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, WPARAM(speedRow(speed)), 0);
            QCOMPARE(clock.Speed(), speed);
            watch.handed.clear();
            const qint64 from = Ms(clock.Position());
            const qint64 run = speed > 2 ? 3 * spacing : 1000;
            QTRY_VERIFY2_WITH_TIMEOUT(clock.Clock() <= from - run && !watch.handed.empty(), trace.constData(), 20000);
            // Nothing runs from here to the next speed: the clock stays where it is.
            QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_BACKWARD));
            const qint64 to = clock.Clock();
            const PaneWatch::Handed last = watch.handed.back();
            if (speed > 2) {
                // Every key picture the clock passed, in order; each the pane's picture and its
                // counter's as it came.
                std::vector<qint64> passed, handed;
                for (auto it = keys.rbegin(); it != keys.rend(); ++it)
                    if (*it >= to && *it < from)
                        passed.push_back(*it);
                std::set<int> shown;
                for (const PaneWatch::Handed& h : watch.handed) {
                    handed.push_back(h.time);
                    QVERIFY2(h.key && h.shown == h.ordinal && h.counter == h.ordinal, trace.constData());
                    shown.insert(h.shown);
                }
                QVERIFY2(handed == passed, trace.constData());
                QCOMPARE(shown.size(), passed.size());
                QVERIFY2(passed.size() >= 3, trace.constData());
            } else {
                // The picture goes on with the clock, a second behind it at most.
                QVERIFY2(last.time >= to && last.time - to <= 1000 + 67, trace.constData());
            }
            // The bar, the picture's counter and the position on the same picture.
            QCOMPARE(Ms(clock.Position()), last.time);
            QCOMPARE(TimeOf(panel->CurrentRecord()), last.time);
            QCOMPARE(pane->CurrentRecord().videoOrdinal, last.ordinal);
        }
        QTest::mouseClick(panel->Button(CPanelSearch::ID_STOP), Qt::LeftButton);
    }
    frame->close();
}

void PlaybackEndToEndTest::backwardIntoThePreviousRecordingStartsAtItsLastPicture()
{
    av_log_set_level(AV_LOG_ERROR);
    Shell shell;
    const struct {
        int fps, gop;
    } cases[] = {{15, 15}, {15, 30}, {30, 60}};
    for (const auto& c : cases) {
        const QByteArray trace = QStringLiteral("%1/s, key pictures every %2").arg(c.fps).arg(c.gop).toUtf8();
        const cardgen::Scenario s = PlainScenario(c.fps, c.gop, 70); // two recordings
        cardgen::CardManifest manifest;
        QString why;
        QVERIFY2(cardgen::GenerateCard(s, shell.Folder() + QStringLiteral("/card%1_%2").arg(c.fps).arg(c.gop), &why,
                                       &manifest),
                 qPrintable(why));
        QVERIFY(manifest.recordings.size() >= 2);
        const QString first = manifest.recordings[0].dataPath, second = manifest.recordings[1].dataPath;
        if (!shell.Frame())
            QVERIFY(shell.Start({first}));
        CMainFrame* frame = shell.Frame();
        CPanelSearch* panel = frame->SearchPanel();
        CMgrPlayback& clock = panel->Playback();
        CMgrLocalSearch& manager = panel->Manager();
        CPaneVideo* pane = frame->PanePanel()->Pane(0);
        frame->QueueFilesToOpen(QStringList{first, second});
        PostMessage(frame->Handle(), WM_USER_OPEN_FILES, 2, 0);
        QTRY_COMPARE(int(frame->RecordingListPanel()->Model().Items(IRecordingLists::LIST_FILES).size()), 2);
        QTRY_COMPARE(manager.Index().GetFilePath(), first);
        const int pictures = manager.Index().VideoTotal(0);
        if (!frame->RecordingListPanel()->Model().ContinuousPlay())
            frame->RecordingListPanel()->OnContinuousPlay();
        QVERIFY(frame->RecordingListPanel()->Model().Select(IRecordingLists::LIST_FILES, 1));
        QTRY_COMPARE(manager.Index().GetFilePath(), second);

        // Backward at x1 from the first picture of the second recording.
        PaneWatch watch(*manager.Pane(0), *pane);
        struct Restore {
            CMgrLocalSearch& manager;
            IVideoPaneSink* link;
            ~Restore() { manager.SetPane(0, link); }
        } restore{manager, manager.Pane(0)};
        manager.SetPane(0, &watch);
        QTest::mouseClick(panel->Button(CPanelSearch::ID_PLAY_BACKWARD), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(manager.Index().GetFilePath(), first, 10000);
        watch.handed.clear(); // the first recording's own pictures from here on
        QTRY_VERIFY2_WITH_TIMEOUT(watch.handed.size() >= size_t(c.fps), trace.constData(), 20000);
        QTest::mouseClick(panel->Button(CPanelSearch::ID_STOP), Qt::LeftButton);
        QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));

        // The last picture was on the pane before any other came, and each picture handed after
        // it came when the one before it in the recording was on the pane: none was handed over
        // one not yet shown, twice or out of order.
        int expected = pictures;
        for (const PaneWatch::Handed& h : watch.handed) {
            QVERIFY2(h.before == expected && h.ordinal < expected, trace.constData());
            expected = h.ordinal;
        }
        QCOMPARE(watch.handed.front().ordinal, pictures - 1);
    }
    shell.Frame()->close();
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    QApplication::setQuitOnLastWindowClosed(false);
    PlaybackEndToEndTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PlaybackEndToEndTest.moc"
