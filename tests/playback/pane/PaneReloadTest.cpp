// A real pane fed by the local search manager while recordings are opened one after another:
// a backward step starts the pane's previous-group worker, and the next recording is opened at
// once. The pane must have let go of the index before the index is emptied or loaded (checked
// when the load begins), and show the new recording's first picture afterwards.
#include "tools/cardgen/CCardGenerator.h"
#include "roadlens/playback/search/CMgrLocalSearch.h"
#include "roadlens/playback/search/CMgrPlayback.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/search/IPlaybackSound.h"
#include "roadlens/frame/CVideoPaneLink.h"
#include "roadlens/store/IFrameIndexHost.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QTest>
#include <memory>

namespace {

struct Card {
    testenv::ScratchDir dir;
    QStringList paths;
};

const Card& Generated()
{
    static std::unique_ptr<Card> card;
    if (!card) {
        card = std::make_unique<Card>();
        cardgen::Scenario s;
        s.durationSeconds = 100; // two recordings split at the minute
        s.width = 352;
        s.height = 240;
        s.fps = 10;
        s.gop = 10;
        s.audio = false;
        s.eventCount = 0;
        s.externalType = 0;
        s.gpsRate = 1;
        s.layout = cardgen::Layout::Flat;
        s.splitMinutes = 1;
        cardgen::CardManifest manifest;
        QString error;
        if (cardgen::GenerateCard(s, card->dir.Path(), &error, &manifest))
            for (const auto& r : manifest.recordings)
                card->paths << r.dataPath;
        else
            qWarning() << "card generation failed:" << error;
    }
    return *card;
}

class NoSound : public IPlaybackSound {
public:
    bool Start(IAudioFrameSource*, int) override { return false; }
    void Restart() override {}
    void Pause() override {}
    void Stop() override {}
    bool IsPlaying() const override { return false; }
    bool IsStopped() const override { return true; }
};

// Counts the loads that began while the pane still held the index.
class WatchingHost : public IFrameIndexHost {
public:
    explicit WatchingHost(const CPaneVideo*& pane) : m_pane(pane) {}
    void ShowProgress(bool show, const QString&) override
    {
        if (!show)
            return;
        ++loads;
        if (m_pane && m_pane->HasIndex())
            ++attachedAtLoad;
    }
    void SetProgress(int) override {}
    std::optional<int> AskRecordingPassword(const std::function<bool(int)>&) override { return std::nullopt; }
    void SetRecordIDs(const QString&, const QString&) override {}
    void SetRecorderType(quint8) override {}
    void ClearExternalRecord() override {}
    int loads = 0, attachedAtLoad = 0;

private:
    const CPaneVideo*& m_pane;
};

} // namespace

class PaneReloadTest : public QObject {
    Q_OBJECT
private slots:
    void openingAfterABackwardStepWaitsForTheWorker()
    {
        const Card& card = Generated();
        QVERIFY2(card.paths.size() >= 2, "two recordings");
        const CPaneVideo* watched = nullptr;
        WatchingHost host(watched);
        CMgrLocalSearch manager(&host);
        NoSound sound;
        CMgrPlayback clock(manager, &sound);
        manager.SetPlayback(&clock);
        CPaneVideo pane(0);
        pane.resize(352, 240);
        watched = &pane;
        CVideoPaneLink link(pane, manager.Index());
        manager.SetPane(0, &link);
        manager.SetSourceMode(2);

        const int rounds = 40;
        for (int round = 0; round < rounds; ++round) {
            manager.SetListPath(card.paths[round % 2]);
            QVERIFY2(manager.GotoVideo(0, 0, SYSTEMTIME{}), qPrintable(QStringLiteral("round %1").arg(round)));
            QCOMPARE(pane.ShownPosition(), 0);
            QVERIFY(pane.HasIndex());
            // Into the third group, then one step back: the worker decodes the group before.
            for (int step = 0; step < 25 + round % 7; ++step)
                QVERIFY(manager.NextVideo());
            const int at = pane.ShownPosition();
            QVERIFY(manager.PrevVideo());
            // Decoded at once or handed to the worker, as the measured decode time decides;
            // either way the worker is then busy prefetching when the next recording opens.
            QTRY_COMPARE_WITH_TIMEOUT(pane.ShownPosition(), at - 1, 10000);
        }
        QCOMPARE(host.loads, rounds);
        QCOMPARE(host.attachedAtLoad, 0);

        manager.CloseRecording();
        QVERIFY(!pane.HasIndex());
        QCoreApplication::sendPostedEvents(); // a ready call queued by a stopped worker is harmless
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaneReloadTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PaneReloadTest.moc"
