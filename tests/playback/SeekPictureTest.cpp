// Every seek by time shows the true picture at its landing, on the real program: the jump keys,
// a pick in the event list window, Go to video in the event search and the file slider, each
// stopped and playing, on a card whose recordings have 30-picture groups and on one whose
// recordings have one key picture each. After the seek a step each way and play show true
// pictures too. A true picture is the one a decoder makes going forward from the group's key
// picture to that record.
#include "frame/ShellFixture.h"
#include "tools/cardgen/CCardGenerator.h"
#include "platform/UserMessages.h"
#include "common/core/TimeBase.h"
#include "roadlens/codec/CCodecH264.h"
#include "roadlens/control/CMacSliderCtrl.h"
#include "roadlens/control/CQVButton.h"
#include "roadlens/control/CQVListBox.h"
#include "roadlens/frame/CCommandHandler.h"
#include "roadlens/frame/CMainFrame.h"
#include "roadlens/frame/CPlaybackHandler.h"
#include "roadlens/media/lists/CDlgEventList.h"
#include "roadlens/media/lists/CDlgSDList.h"
#include "roadlens/media/search/CDlgSearchEvent.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/search/CPanelSearch.h"
#include "roadlens/store/RecordingLayout.h"
#include "support/TestEnv.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QPushButton>
#include <QTimeEdit>
#include <QTest>
#include <QTreeWidget>
#include <cstring>

extern "C" {
#include <libavutil/log.h>
}

using namespace platform;

namespace {

qint64 Ms(const SYSTEMTIME& t) { return SystemTimeToMs(t).value_or(0); }
qint64 TimeOf(const QV_FrameIdx& e) { return qint64(e.header.seconds) * 1000 + e.header.milliseconds; }

// Normal recordings of two minutes with events in them, and the event recordings; small
// pictures, no sound. `gop` 0: one key picture a recording.
struct Card {
    bool Make(const QString& folder, int gop)
    {
        cardgen::Scenario s;
        s.width = 352;
        s.height = 240;
        s.fps = 10;
        s.gop = gop > 0 ? gop : 36000;
        s.gpsRate = 1;
        s.audio = false;
        s.externalType = 0;
        s.durationSeconds = 150;
        s.splitMinutes = 2;
        s.eventCount = 2;
        s.picture = cardgen::PictureSource::Plain;
        root = folder;
        QString error;
        if (!cardgen::GenerateCard(s, folder, &error, &manifest)) {
            qWarning("%s", qPrintable(error));
            return false;
        }
        for (const auto& r : manifest.recordings)
            (r.event ? event : normal) << r.dataPath;
        return !normal.isEmpty() && !event.isEmpty();
    }
    QString root;
    cardgen::CardManifest manifest;
    QStringList normal, event;
};

// The picture a decoder going forward from the key picture of the record's group makes of it,
// as the pane's still shows it; null when the group has no key picture.
QImage TruePicture(const CInfoFrameIdx& index, const QV_FrameIdx& record)
{
    const std::vector<QV_FrameIdx>& entries = index.Entries();
    int at = -1;
    for (int i = 0; i < int(entries.size()) && at < 0; ++i)
        if (entries[size_t(i)].header.type == FRAME_VIDEO && entries[size_t(i)].header.channel == 0 &&
            entries[size_t(i)].header.payloadOffset == record.header.payloadOffset)
            at = i;
    int first = at;
    while (first >= 0 && !(entries[size_t(first)].header.type == FRAME_VIDEO &&
                           entries[size_t(first)].header.channel == 0 &&
                           entries[size_t(first)].header.pictureKind == FRAME_KIND_I))
        --first;
    if (at < 0 || first < 0)
        return {};
    CCodecH264 codec;
    QByteArray bytes;
    for (int i = first; i <= at; ++i) {
        const QV_FrameHeader& h = entries[size_t(i)].header;
        if (h.type != FRAME_VIDEO || h.channel != 0)
            continue;
        if (!index.ReadPayloadCopy(i, bytes) ||
            !codec.Decode(0, h.width, h.height, reinterpret_cast<const uint8_t*>(bytes.constData()), int(bytes.size())))
            return {};
    }
    QImage image(record.header.width, record.header.height, QImage::Format_BGR888);
    QByteArray packed(qsizetype(image.width()) * image.height() * 3, '\0');
    if (!codec.ConvertPicture(0, reinterpret_cast<uint8_t*>(packed.data()), size_t(packed.size())))
        return {};
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), packed.constData() + qsizetype(y) * image.width() * 3, size_t(image.width()) * 3);
    return image;
}

} // namespace

class SeekPictureTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void everySeekShowsTheTruePicture_data();
    void everySeekShowsTheTruePicture();
    void aJumpShowsTheTransportStopped();

private:
    void LoadCard(const Card& card);
    // The pane shows the true picture of the record the manager shows; `what` names the step.
    bool ShowsTruePicture(const char* what);
    void Seek(const QString& path);
    void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(m_frame, key, modifiers);
    }
    CPanelSearch* Search() const { return m_frame->SearchPanel(); }
    CPaneVideo* Pane() const { return m_frame->PanePanel()->Pane(0); }

    testenv::ScratchDir m_dir;
    Card m_groups, m_oneKey;
    std::unique_ptr<Shell> m_shell;
    CMainFrame* m_frame = nullptr;
};

void SeekPictureTest::initTestCase()
{
    av_log_set_level(AV_LOG_ERROR);
    QVERIFY(m_groups.Make(m_dir.File("groups"), 30));
    QVERIFY(m_oneKey.Make(m_dir.File("one-key"), 0));
}

void SeekPictureTest::init()
{
    m_shell = std::make_unique<Shell>();
    QVERIFY(m_shell->Start());
    m_frame = m_shell->Frame();
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
}

void SeekPictureTest::cleanup()
{
    QVERIFY2(m_shell->messages.isEmpty(), qPrintable(m_shell->messages.join('\n')));
    m_frame->close();
    m_shell.reset();
}

void SeekPictureTest::LoadCard(const Card& card)
{
    // As the card chooser hands a card over.
    m_frame->Choosers().ReadCardTitles(card.root);
    QVERIFY(m_frame->Playback().LoadCard(card.root, QString(), card.normal, card.event));
    QTRY_COMPARE(Search()->Manager().Index().GetFilePath(), card.normal.front());
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));
}

bool SeekPictureTest::ShowsTruePicture(const char* what)
{
    const CMgrLocalSearch& manager = Search()->Manager();
    const QV_FrameIdx record = manager.CurrentRecord();
    const QImage expected = TruePicture(manager.Index(), record);
    if (expected.isNull()) {
        qWarning("%s: no true picture for the record at %lld", what, TimeOf(record));
        return false;
    }
    const bool same = QTest::qWaitFor(
        [&] {
            return Pane()->CurrentRecord().header.payloadOffset == record.header.payloadOffset &&
                   Pane()->Picture() == expected;
        },
        10000);
    if (!same)
        qWarning("%s: the pane does not show the true picture of the %s-frame at %lld", what,
                 record.header.pictureKind == FRAME_KIND_I ? "I" : "P", TimeOf(record));
    return same;
}

void SeekPictureTest::everySeekShowsTheTruePicture_data()
{
    QTest::addColumn<bool>("oneKey");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("playing");
    for (bool oneKey : {false, true})
        for (const char* path : {"jump keys", "event list", "go to video", "slider"})
            for (bool playing : {false, true})
                QTest::addRow("%s, %s, %s", oneKey ? "one key picture" : "30-picture groups", path,
                              playing ? "playing" : "stopped")
                    << oneKey << QString::fromLatin1(path) << playing;
}

void SeekPictureTest::Seek(const QString& path)
{
    CMgrLocalSearch& manager = Search()->Manager();
    const qint64 start = manager.Index().StartTime();
    if (path == QLatin1String("jump keys")) {
        // 30 s on, then 5 s back: both land inside the recording, away from its first picture.
        Press(Qt::Key_Right, Qt::ControlModifier);
        QVERIFY(ShowsTruePicture("jump forward"));
        Press(Qt::Key_Left, Qt::AltModifier);
    } else if (path == QLatin1String("event list")) {
        CDlgSDList* lists = m_frame->RecordingListPanel();
        QTest::mouseClick(lists->Button(CDlgSDList::ID_TRGLIST), Qt::LeftButton);
        CDlgEventList* events = m_frame->EventListWindow();
        QVERIFY(events->isVisible());
        CQVListBox* lines = events->List();
        int row = -1;
        for (int i = 0; i < lines->count() && row < 0; ++i)
            if (lines->GetItemValue(i) > 0)
                row = i;
        QVERIFY2(row >= 0, "the recording holds an event");
        lines->setCurrentRow(row);
    } else if (path == QLatin1String("go to video")) {
        CDlgSearchEvent* search = m_frame->EventSearchWindow();
        m_frame->Commands().OnCommand(CCommandHandler::ID_EVENTSEARCH);
        QVERIFY(search->isVisible());
        const SYSTEMTIME from = MsToSystemTime(start - 60000), to = MsToSystemTime(start + 3600000);
        search->DateEdit(CDlgSearchEvent::ID_FROM_DATE)->setDate(QDate(from.wYear, from.wMonth, from.wDay));
        search->TimeEdit(CDlgSearchEvent::ID_FROM_TIME)->setTime(QTime(from.wHour, from.wMinute, from.wSecond));
        search->DateEdit(CDlgSearchEvent::ID_TO_DATE)->setDate(QDate(to.wYear, to.wMonth, to.wDay));
        search->TimeEdit(CDlgSearchEvent::ID_TO_TIME)->setTime(QTime(to.wHour, to.wMinute, to.wSecond));
        search->ResetConditions();
        QTest::mouseClick(search->CheckBox(CDlgSearchEvent::ID_EVENT_SWITCH), Qt::LeftButton);
        search->OnSearch();
        QTreeWidget* rows = search->ResultList();
        QVERIFY(rows->topLevelItemCount() > 0);
        // The last hit: in a recording loaded again, seldom on a key picture.
        rows->setCurrentItem(rows->topLevelItem(rows->topLevelItemCount() - 1));
        QTest::mouseClick(search->Button(CDlgSearchEvent::ID_GOTOVIDEO), Qt::LeftButton);
    } else {
        CMacSliderCtrl* slider = Search()->FileSlider();
        // A second whose first picture is no key picture (groups start every third second).
        int second = slider->maximum() * 2 / 3;
        if (second % 3 == 0)
            ++second;
        slider->setValue(second);
        SendMessage(Search()->CMessageWindow::Handle(), WM_USER_SLIDER_DRAG, 0, 0);
        emit slider->sliderReleased();
    }
}

void SeekPictureTest::everySeekShowsTheTruePicture()
{
    QFETCH(bool, oneKey);
    QFETCH(QString, path);
    QFETCH(bool, playing);
    LoadCard(oneKey ? m_oneKey : m_groups);
    CMgrPlayback& clock = Search()->Playback();
    CMgrLocalSearch& manager = Search()->Manager();
    QVERIFY(ShowsTruePicture("opened"));
    if (playing) {
        const qint64 from = Ms(clock.Position());
        Press(Qt::Key_Space);
        QTRY_VERIFY(Ms(clock.Position()) >= from + 200); // two pictures on: it plays
    }

    Seek(path);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_STOP));
    QVERIFY(manager.CurrentRecord().header.pictureKind != FRAME_KIND_I || path == QLatin1String("go to video"));
    QVERIFY(ShowsTruePicture("landing"));
    // The keys go to the main window again, as after a click on it.
    m_frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_frame));

    // Steps both ways.
    const qint64 landing = TimeOf(manager.CurrentRecord());
    Press(Qt::Key_Right);
    QCOMPARE(TimeOf(manager.CurrentRecord()), landing + 100);
    QVERIFY(ShowsTruePicture("step forward"));
    Press(Qt::Key_Left);
    Press(Qt::Key_Left);
    QCOMPARE(TimeOf(manager.CurrentRecord()), landing - 100);
    QVERIFY(ShowsTruePicture("step backward"));

    // Play goes on from the landing with decoded pictures; stopped, a step shows a true one.
    const int before = Pane()->ShownPosition();
    Press(Qt::Key_Space);
    QCOMPARE(clock.Mode(), int(CMgrPlayback::PLAY_FORWARD));
    QTRY_VERIFY(Pane()->ShownPosition() >= before + 3);
    Press(Qt::Key_Space);
    Press(Qt::Key_Right);
    QVERIFY(ShowsTruePicture("step after play"));
}

void SeekPictureTest::aJumpShowsTheTransportStopped()
{
    LoadCard(m_groups);
    CQVButton* speed = Search()->Button(CPanelSearch::ID_SPEED);
    Press(Qt::Key_Space);
    QVERIFY(speed->isEnabled());
    SendMessage(Search()->CMessageWindow::Handle(), WM_USER_PLAY_SPEED, 4, 0);
    QCOMPARE(speed->SubText(), QStringLiteral("x 2"));
    Press(Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(Search()->Playback().Mode(), int(CMgrPlayback::PLAY_STOP));
    QVERIFY(!speed->isEnabled());
    QCOMPARE(speed->SubText(), QStringLiteral("x 1"));
}

QTEST_MAIN(SeekPictureTest)
#include "SeekPictureTest.moc"
