// Roadlens started on a generated card with a recording named on the command line, played
// through the search panel: opened stopped with its first picture on the pane, forward at x1 with sound into
// a PulseAudio null sink, x8 on key pictures, backward, a slider seek, frame steps, continuous
// play into the next recording at the same speed and direction, and the transport following
// the source. A screenshot of the window while it plays is kept as an artefact. A recording
// whose data file is cut plays up to the cut and says so.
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
#include "support/TestEnv.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;

namespace {
qint64 Ms(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0); }
} // namespace

class PlaybackEndToEndTest : public QObject {
    Q_OBJECT

private slots:
    void playsACardFromTheCommandLine();
    void playsACutRecordingUpToTheCut();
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
    QVERIFY(!panel->Button(CPanelSearch::ID_SPEED)->isEnabled());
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
