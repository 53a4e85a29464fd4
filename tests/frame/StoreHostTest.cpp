// The recording store's host under the main frame, driven on its own with a generated
// password-protected recording: a playback load reports its progress, recorder type and ids
// through the host and feeds the views; the password prompt runs over the main window and
// answers a load on the interface thread and one on a loading thread.
#include "tools/cardgen/CCardGenerator.h"
#include "common/CDlgPassword.h"
#include "roadlens/app/ShowProgress.h"
#include "roadlens/frame/CLongStep.h"
#include "roadlens/frame/COpenMedia.h"
#include "roadlens/frame/CStoreHost.h"
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/store/IRouteSink.h"
#include "roadlens/store/ISensorSink.h"
#include "roadlens/store/ITimeRangeSink.h"
#include "roadlens/store/RecordingPassword.h"
#include "support/TestEnv.h"

#include <QApplication>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <mutex>
#include <thread>

namespace {

constexpr int kPassword = 4821;
constexpr int kRecorderType = 5;

// What the shared progress window is asked to do, from any thread.
class ProgressLog : public IProgressDisplay {
public:
    void QueueShow(const QString& text) override { Add(QStringLiteral("show ") + text); }
    void QueueHide() override { Add(QStringLiteral("hide")); }
    void QueuePos(int percent) override { Add(QStringLiteral("pos %1").arg(percent)); }
    QStringList Calls() const
    {
        std::lock_guard lock(m_mutex);
        return m_calls;
    }

private:
    void Add(const QString& call)
    {
        std::lock_guard lock(m_mutex);
        m_calls << call;
    }
    mutable std::mutex m_mutex;
    QStringList m_calls;
};

// The views the feed reaches.
class Views : public IRouteSink, public ISensorSink, public ITimeRangeSink {
public:
    void ClearRoute() override { ++routeCleared; }
    void AddPathPoint(const SYSTEMTIME&, double, double) override { ++points; }
    void DrawRoute() override { ++routeDrawn; }
    void ClearSamples() override {}
    void AddSample(const QV_FrameIdx&) override { ++samples; }
    void SmoothPulseSpeed() override {}
    void SetTimeRange(qint64 start, qint64 end) override { range = {start, end}; }
    int routeCleared = 0, points = 0, routeDrawn = 0, samples = 0;
    QPair<qint64, qint64> range{-1, -1};
};

} // namespace

class StoreHostTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void playbackLoadReportsThroughTheHost();
    void passwordPrompt_data();
    void passwordPrompt();

private:
    testenv::ScratchDir m_dir;
    QString m_recording;
    cardgen::Scenario m_scenario;
    ProgressLog m_progress;
};

void StoreHostTest::initTestCase()
{
    m_scenario.width = 352;
    m_scenario.height = 240;
    m_scenario.fps = 5;
    m_scenario.gop = 5;
    m_scenario.durationSeconds = 8;
    m_scenario.eventCount = 0;
    m_scenario.audio = false;
    m_scenario.layout = cardgen::Layout::Flat;
    m_scenario.password = kPassword;
    m_scenario.deviceType = kRecorderType;
    cardgen::CardManifest manifest;
    QString why;
    QVERIFY2(cardgen::GenerateCard(m_scenario, m_dir.File(QStringLiteral("card")), &why, &manifest), qPrintable(why));
    QVERIFY(!manifest.recordings.empty());
    m_recording = manifest.recordings.front().dataPath;
    SetProgressDisplay(&m_progress);
}

void StoreHostTest::cleanupTestCase()
{
    SetProgressDisplay(nullptr);
}

// A playback load held by the long step, as the frame runs it: the progress window shows,
// moves and hides; the recorder type and the external record land in what is open, the ids in
// their slot; the route, the sensor samples and the time range reach the views; each report of
// work reaches the long step.
void StoreHostTest::playbackLoadReportsThroughTheHost()
{
    QWidget window;
    COpenMedia media;
    media.externalRecord.deviceType = 3;
    media.externalRecord.data[0] = 0x5A;
    CLongStep longStep;
    int working = 0;
    longStep.onWorking = [&] { ++working; };
    Views views;
    QStringList ids;
    CStoreHost host(window, media, longStep,
                    {[&](const QString& vehicle, const QString& driver) { ids = {vehicle, driver}; }, {},
                     [&] { return CViewFeed::Views{&views, &views, &views}; }});

    SetLastAcceptedRecordingPassword(kPassword); // accepted before: no prompt
    const int before = int(m_progress.Calls().size());
    CInfoFrameIdx index(&host);
    int loaded = 0;
    longStep.Run([&] { loaded = index.LoadIndex(m_recording, 1, 0, FrameIndexOptions{}); });
    QCOMPARE(loaded, 1);

    const QStringList progress = m_progress.Calls().mid(before);
    QVERIFY2(!progress.isEmpty() && progress.first().startsWith(QLatin1String("show")), qPrintable(progress.join(',')));
    QCOMPARE(progress.last(), QStringLiteral("hide"));
    QVERIFY(!progress.filter(QRegularExpression(QStringLiteral("^pos \\d+$"))).isEmpty());
    QVERIFY(working > 0);

    QCOMPARE(int(media.deviceKind), kRecorderType);
    QCOMPARE(media.externalRecord.deviceType, 0);
    QCOMPARE(int(media.externalRecord.data[0]), 0);
    QCOMPARE(ids, (QStringList{m_scenario.vehicleId, m_scenario.driverId}));

    QCOMPARE(views.routeCleared, 1);
    QVERIFY(views.points > 0);
    QCOMPARE(views.routeDrawn, 1);
    QVERIFY(views.samples > 0);
    QCOMPARE(views.range, qMakePair(index.StartTime(), index.EndTime()));
    QVERIFY(index.StartTime() > 0);
}

void StoreHostTest::passwordPrompt_data()
{
    QTest::addColumn<bool>("loadingThread");
    QTest::addColumn<QString>("typed"); // empty: the prompt is cancelled
    QTest::addColumn<int>("loaded");

    QTest::newRow("typed, interface thread") << false << QString::number(kPassword) << 1;
    QTest::newRow("cancelled, interface thread") << false << QString() << 0;
    QTest::newRow("typed, loading thread") << true << QString::number(kPassword) << 1;
    QTest::newRow("cancelled, loading thread") << true << QString() << 0;
}

// The prompt is modal over the main window on the interface thread, whichever thread asks;
// the typed number opens the recording and is remembered, a cancel refuses it.
void StoreHostTest::passwordPrompt()
{
    QFETCH(bool, loadingThread);
    QFETCH(QString, typed);
    QFETCH(int, loaded);

    QWidget window;
    COpenMedia media;
    CLongStep longStep;
    CStoreHost host(window, media, longStep, {});
    SetLastAcceptedRecordingPassword(0);

    // Answers the prompt once it is up; the load waits on it, so nothing here is timed.
    int prompts = 0;
    QWidget* parent = nullptr;
    QThread* promptThread = nullptr;
    QTimer answer;
    answer.setInterval(5);
    QObject::connect(&answer, &QTimer::timeout, [&] {
        auto* prompt = qobject_cast<CDlgPassword*>(QApplication::activeModalWidget());
        if (!prompt || !prompt->isVisible())
            return;
        ++prompts;
        parent = prompt->parentWidget();
        promptThread = prompt->thread();
        if (typed.isEmpty()) {
            prompt->reject();
            return;
        }
        prompt->Field()->setText(typed);
        prompt->accept();
    });
    answer.start();

    CInfoFrameIdx index(&host);
    std::atomic<int> result{-1};
    if (loadingThread) {
        std::thread load([&] { result = index.LoadIndex(m_recording, 1, 0, FrameIndexOptions{}); });
        // Only a guard against a hang: the load ends as soon as the prompt is answered.
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 60000);
        load.join();
    } else {
        result = index.LoadIndex(m_recording, 1, 0, FrameIndexOptions{});
    }
    answer.stop();

    QCOMPARE(prompts, 1);
    QCOMPARE(parent, &window);
    QCOMPARE(promptThread, window.thread());
    QCOMPARE(int(result), loaded);
    if (loaded) {
        QCOMPARE(LastAcceptedRecordingPassword(), kPassword);
    } else {
        QCOMPARE(index.FailureReason(), CInfoFrameIdx::LoadFailure::Refused);
        QCOMPARE(LastAcceptedRecordingPassword(), 0);
    }
}

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Roadlens"));
    StoreHostTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "StoreHostTest.moc"
