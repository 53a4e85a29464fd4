// Video panes and the pane panel on recordings made by the card generator: the speed filter,
// the wait for an I-frame, the skip counter, backward steps against the forward decode, an
// oversized record, mirror, masks, and stills.
#include "roadlens/store/CInfoFrameIdx.h"
#include "roadlens/app/CInfoSetting.h"
#include "roadlens/playback/pane/CPaneVideo.h"
#include "roadlens/playback/pane/CPanelPane.h"
#include "roadlens/playback/pane/CPaneTextCache.h"
#include "roadlens/app/DrawOutlineText.h"
#include "roadlens/playback/pane/PaneGeometry.h"
#include "roadlens/app/QV_PrivacyMask.h"
#include "tools/cardgen/CCardGenerator.h"
#include "support/TestEnv.h"
#include "common/core/FailureText.h"
#include "common/core/Language.h"
#include <cerrno>

#include <QApplication>
#include <algorithm>
#include <cstdlib>
#include <QDir>
#include <QImageReader>
#include <QRegularExpression>
#include <QPainter>
#include <QTest>
#include <map>
#include <memory>

namespace {

struct Recording {
    testenv::ScratchDir dir;
    QString dataPath;
};

const Recording& Generated()
{
    static std::unique_ptr<Recording> rec;
    if (!rec) {
        rec = std::make_unique<Recording>();
        cardgen::Scenario s;
        s.durationSeconds = 8;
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
        if (cardgen::GenerateCard(s, rec->dir.Path(), &error, &manifest) && !manifest.recordings.empty())
            rec->dataPath = manifest.recordings.front().dataPath;
        else
            qWarning() << "card generation failed:" << error;
    }
    return *rec;
}

// The channel-0 pictures of a loaded index, by position.
std::vector<int> Pictures(const CInfoFrameIdx& idx)
{
    std::vector<int> out;
    for (int i = 0; i < idx.Count(); ++i) {
        const QV_FrameHeader& h = idx.Entries()[size_t(i)].header;
        if (h.type == 1 && h.channel == 0)
            out.push_back(i);
    }
    return out;
}

// Each picture waits for the pass before, so that none arrives while a pass draws.
void Show(CPaneVideo& pane, CInfoFrameIdx& idx, int entry)
{
    QVERIFY(pane.WaitRendered(2000));
    const QByteArrayView payload = idx.ReadVideoFrame(entry, 0);
    QVERIFY(!payload.isNull());
    pane.ShowFrame(payload, &idx.Entries()[size_t(entry)]);
}

void SaveArtefact(const QImage& image, const QString& name)
{
    const QString folder = testenv::ArtifactsFolder();
    QDir().mkpath(folder);
    image.save(QDir(folder).filePath(name));
}

} // namespace

class PaneTest : public QObject {
    Q_OBJECT
private:
    CInfoFrameIdx m_idx;
    std::vector<int> m_pics;
    double m_speed = 1.0;

    std::unique_ptr<CPaneVideo> MakePane(CInfoSetting* settings = nullptr)
    {
        auto pane = std::make_unique<CPaneVideo>(0, nullptr, settings);
        CPaneVideo::Host host;
        host.speed = [this] { return m_speed; };
        pane->SetHost(host);
        pane->resize(352, 240);
        pane->SetIndex(&m_idx);
        return pane;
    }

private slots:
    void initTestCase()
    {
        const Recording& rec = Generated();
        QVERIFY(!rec.dataPath.isEmpty());
        QCOMPARE(m_idx.LoadIndex(rec.dataPath, 1, 0, FrameIndexOptions{}), 1);
        m_pics = Pictures(m_idx);
        QVERIFY(m_pics.size() >= 30);
        QCOMPARE(int(m_idx.Entries()[size_t(m_pics[0])].header.pictureKind), 2);
    }

    void speedFilterAndWaitForIFrame()
    {
        auto pane = MakePane();
        // A P-frame to a fresh pane is not decoded; the first I-frame is.
        Show(*pane, m_idx, m_pics[1]);
        QImage blank(352, 240, QImage::Format_BGR888);
        blank.fill(Qt::black);
        QCOMPARE(pane->Picture(), blank);
        QVERIFY(pane->WaitingForIFrame());
        Show(*pane, m_idx, m_pics[0]);
        QVERIFY(pane->HasPicture());
        QVERIFY(!pane->WaitingForIFrame());
        QVERIFY(pane->Picture() != blank);
        // x4 passes only I-frames, and a P-frame passed over leaves the counter on the picture
        // shown; x2 passes all.
        m_speed = 4.0;
        Show(*pane, m_idx, m_pics[1]);
        QCOMPARE(pane->ShownPosition(), 0);
        QCOMPARE(pane->CurrentRecord().videoOrdinal, 1);
        Show(*pane, m_idx, m_pics[10]);
        QCOMPARE(pane->ShownPosition(), 10);
        m_speed = 2.0;
        Show(*pane, m_idx, m_pics[11]);
        QCOMPARE(pane->ShownPosition(), 11);
        m_speed = 1.0;
        QCOMPARE(pane->ResolutionText(), QStringLiteral(" - CIF"));
    }

    void eventPhaseChangeWaitsForIFrame()
    {
        CInfoFrameIdx idx(m_idx);
        QCOMPARE(idx.LoadIndex(Generated().dataPath, 1, 0, FrameIndexOptions{}), 1);
        auto& e = idx.Entries();
        // Pre-event from the fourth picture on, post-event from the 15th: 0 -> 1 waits, 1 -> 2 not.
        for (size_t p = 4; p < m_pics.size(); ++p)
            e[size_t(m_pics[p])].header.eventPhase = p < 15 ? 1 : 2;
        CPaneVideo pane(0);
        pane.resize(352, 240);
        pane.SetIndex(&idx);
        for (int p = 0; p < 4; ++p)
            Show(pane, idx, m_pics[size_t(p)]);
        const QImage before = pane.Picture();
        Show(pane, idx, m_pics[4]);
        QVERIFY(pane.WaitingForIFrame());
        QCOMPARE(pane.Picture(), before);
        for (int p = 5; p < 10; ++p)
            Show(pane, idx, m_pics[size_t(p)]);
        QCOMPARE(pane.Picture(), before);
        Show(pane, idx, m_pics[10]); // I-frame
        QVERIFY(!pane.WaitingForIFrame());
        for (int p = 11; p < 16; ++p)
            Show(pane, idx, m_pics[size_t(p)]);
        QVERIFY2(!pane.WaitingForIFrame(), "1 -> 2 keeps decoding");
    }

    void skipCounterWhileDrawing()
    {
        auto pane = MakePane();
        Show(*pane, m_idx, m_pics[0]);
        QVERIFY(pane->WaitRendered(2000));
        pane->HoldRenderPass(true);
        pane->RequestRedraw();
        QVERIFY(pane->WaitPassHeld(2000));
        for (int p = 1; p < 5; ++p)
            pane->ShowFrame(m_idx.ReadVideoFrame(m_pics[size_t(p)], 0), &m_idx.Entries()[size_t(m_pics[size_t(p)])]);
        QCOMPARE(pane->SkipCount(), 4);
        // A dropped I-frame restarts the count at 1.
        pane->ShowFrame(m_idx.ReadVideoFrame(m_pics[10], 0), &m_idx.Entries()[size_t(m_pics[10])]);
        QCOMPARE(pane->SkipCount(), 1);
        pane->HoldRenderPass(false);
        QVERIFY(pane->WaitRendered(2000));
        // The last picture that missed the pass is the one the pane shows and draws next, as a
        // step that comes while the pass after play draws.
        auto reference = MakePane();
        Show(*reference, m_idx, m_pics[10]);
        QVERIFY(reference->WaitRendered(2000));
        QCOMPARE(pane->Picture(), reference->Picture());
        const QRect middle(88, 80, 176, 80);
        QCOMPARE(pane->RenderedSurface().copy(middle), reference->RenderedSurface().copy(middle));
    }

    // A decoded picture counts as pending until a pass has drawn it and the window painted it:
    // backward play waits for it, so a picture handed next cannot replace it unseen.
    void pictureIsPendingUntilPainted()
    {
        auto pane = MakePane();
        pane->show();
        QVERIFY(QTest::qWaitForWindowExposed(pane.get()));
        QVERIFY(QTest::qWaitFor([&] { return !pane->PicturePending(); }, 5000));
        pane->HoldRenderPass(true);
        pane->ShowFrame(m_idx.ReadVideoFrame(m_pics[0], 0), &m_idx.Entries()[size_t(m_pics[0])]);
        QVERIFY(pane->WaitPassHeld(2000));
        QVERIFY2(pane->PicturePending(), "decoded, its pass not done");
        pane->HoldRenderPass(false);
        QVERIFY(pane->WaitRendered(2000));
        QVERIFY(pane->PictureDrawn());
        QVERIFY2(pane->PicturePending(), "drawn, not painted");
        QVERIFY(QTest::qWaitFor([&] { return !pane->PicturePending(); }, 5000));
        // A hidden pane paints nothing: nothing waits for it.
        pane->hide();
        pane->ShowFrame(m_idx.ReadVideoFrame(m_pics[1], 0), &m_idx.Entries()[size_t(m_pics[1])]);
        QVERIFY(!pane->PicturePending());
    }

    // A reset or a clear while a pass draws (a recording opening under a slow first pass) leaves
    // the picture that follows to the next pass: it is drawn, not lost until the next picture.
    void pictureAfterAResetDuringAPassIsDrawn()
    {
        for (const bool clear : {false, true}) {
            auto pane = MakePane();
            QVERIFY(pane->WaitRendered(2000));
            pane->HoldRenderPass(true);
            pane->RequestRedraw();
            QVERIFY(pane->WaitPassHeld(2000));
            if (clear)
                pane->ClearPicture();
            else
                pane->Reset();
            pane->ShowFrame(m_idx.ReadVideoFrame(m_pics[0], 0), &m_idx.Entries()[size_t(m_pics[0])]);
            pane->HoldRenderPass(false);
            QVERIFY2(QTest::qWaitFor([&] { return pane->PictureDrawn(); }, 5000), clear ? "clear" : "reset");
            QVERIFY(pane->WaitRendered(2000));
            auto reference = MakePane();
            Show(*reference, m_idx, m_pics[0]);
            QVERIFY(reference->WaitRendered(2000));
            QCOMPARE(pane->RenderedSurface(), reference->RenderedSurface());
        }
    }

    void backwardStepsMatchForwardDecode()
    {
        CInfoFrameIdx idx(m_idx);
        QCOMPARE(idx.LoadIndex(Generated().dataPath, 1, 0, FrameIndexOptions{}), 1);
        // An event-phase change in the middle of the third group.
        auto& e = idx.Entries();
        for (size_t p = 25; p < m_pics.size(); ++p)
            e[size_t(m_pics[p])].header.eventPhase = 1;
        const int n = int(m_pics.size());

        std::map<int, QImage> forward;
        {
            CPaneVideo ref(0);
            ref.resize(352, 240);
            ref.SetIndex(&idx);
            for (int p = 0; p < n; ++p) {
                Show(ref, idx, m_pics[size_t(p)]);
                if (ref.ShownPosition() == p)
                    forward[p] = ref.Picture();
            }
        }
        QVERIFY2(forward.size() > size_t(n) - 10, qPrintable(QStringLiteral("%1 of %2").arg(forward.size()).arg(n)));
        QVERIFY2(!forward.count(26), "after the phase change forward waits for an I-frame");

        CPaneVideo pane(0);
        pane.resize(352, 240);
        pane.SetIndex(&idx);
        Show(pane, idx, m_pics[size_t(n - 10)]); // the last group's I-frame
        for (int p = n - 9; p < n; ++p)
            Show(pane, idx, m_pics[size_t(p)]);
        int compared = 0;
        for (int p = n - 2; p >= 0; --p) {
            const QImage before = pane.Picture();
            Show(pane, idx, m_pics[size_t(p)]);
            if (forward.count(p)) {
                // On a busy machine the decoder's worker may make the picture: it is waited for.
                QVERIFY2(QTest::qWaitFor([&] { return pane.ShownPosition() == p; }, 5000) && pane.Picture() == forward[p],
                         qPrintable(QStringLiteral("backward picture %1").arg(p)));
                ++compared;
            } else {
                QCOMPARE(pane.Picture(), before); // undecodable pictures are not shown
            }
        }
        QCOMPARE(compared, int(forward.size()) - 1);
        // Forward steps after the backward ones give the true next pictures.
        for (int p = 1; p < 14; ++p) {
            Show(pane, idx, m_pics[size_t(p)]);
            QVERIFY2(QTest::qWaitFor([&] { return pane.ShownPosition() == p; }, 5000) && pane.Picture() == forward[p],
                     qPrintable(QStringLiteral("forward picture %1").arg(p)));
        }
    }

    void oversizedRecordSizesNothing()
    {
        auto pane = MakePane();
        Show(*pane, m_idx, m_pics[0]);
        QVERIFY(pane->HasPicture());
        // A record that claims 65535 x 65535 is a picture that does not decode: the pane resets
        // and no buffer is sized from it.
        QV_FrameIdx e = m_idx.Entries()[size_t(m_pics[10])];
        e.header.width = e.header.height = 65535;
        pane->ShowFrame(m_idx.ReadVideoFrame(m_pics[10], 0), &e);
        QVERIFY(!pane->HasPicture());
        QCOMPARE(pane->PictureSize(), QSize(0, 0));
        QVERIFY(pane->WaitingForIFrame());
        Show(*pane, m_idx, m_pics[10]);
        QVERIFY(pane->HasPicture());
        QCOMPARE(pane->PictureSize(), QSize(352, 240));
    }

    void scaledPictureIsThePictureRecordScaledByThePainter()
    {
        // Shown at other sizes, plain and mirrored, smooth or not, the pane's picture is the picture
        // record drawn scaled into its letterbox (the middle, away from the on-screen text).
        CInfoSetting settings;
        for (const QSize size : {QSize(600, 400), QSize(250, 190)}) {
            for (const bool smooth : {false, true}) {
                settings.imagesOften = smooth;
                auto pane = MakePane(&settings);
                pane->resize(size);
                Show(*pane, m_idx, m_pics[3]);
                for (int mirrored = 0; mirrored < 2; ++mirrored) {
                    if (mirrored)
                        pane->OnMirror();
                    pane->RequestRedraw();
                    QVERIFY(pane->WaitRendered(2000));
                    const PaneRect lb = GetLetterboxRect(size.width(), size.height(), 352, 240, 0);
                    QImage expected(size, QImage::Format_RGB32);
                    expected.fill(Qt::black);
                    {
                        QPainter p(&expected);
                        p.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
                        p.drawImage(QRect(lb.x, lb.y, lb.width, lb.height), pane->Picture());
                    }
                    const QRect middle(lb.x + lb.width / 4, lb.y + lb.height / 3, lb.width / 2, lb.height / 3);
                    QVERIFY2(pane->RenderedSurface().copy(middle) == expected.copy(middle),
                             qPrintable(QStringLiteral("%1x%2 smooth %3 mirrored %4")
                                            .arg(size.width()).arg(size.height()).arg(smooth).arg(mirrored)));
                }
                pane->OnMirror();
            }
        }
    }

    void cachedTextsLookAsDrawnDirectly()
    {
        // Left and right aligned, twice each (the second from the cache), against the outlined
        // text drawn straight onto the surface.
        const QFont a(QStringLiteral("DejaVu Sans"), 16, QFont::Bold), b(QStringLiteral("DejaVu Sans"), 12);
        const QColor colour(105, 210, 255);
        CPaneTextCache cache(a, b, colour);
        const OverlayItem items[] = {{QStringLiteral("CAM1 2024/05/14 08:57:30"), 10, 30, false, OverlayItem::A},
                                     {QStringLiteral("X : -0.125 Wy"), 390, 80, true, OverlayItem::B}};
        for (int pass = 0; pass < 2; ++pass)
            for (const OverlayItem& item : items) {
                QImage cached(400, 100, QImage::Format_RGB32), direct(400, 100, QImage::Format_RGB32);
                cached.fill(Qt::darkGray);
                direct.fill(Qt::darkGray);
                QPainter pc(&cached);
                cache.Draw(pc, item);
                pc.end();
                QPainter pd(&direct);
                DrawOutlineText(pd, item.x, item.y, (item.right ? TA_RIGHT : TA_LEFT) | TA_BASELINE,
                                item.font == OverlayItem::A ? a : b, colour, item.text, 1);
                pd.end();
                int worst = 0, inked = 0;
                for (int y = 0; y < 100; ++y)
                    for (int x = 0; x < 400; ++x) {
                        const QRgb p = cached.pixel(x, y), q = direct.pixel(x, y);
                        worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                          std::abs(qBlue(p) - qBlue(q))});
                        inked += q != QColor(Qt::darkGray).rgb();
                    }
                QVERIFY(inked > 50);
                QVERIFY2(worst <= 8, qPrintable(QStringLiteral("%1: largest difference %2").arg(item.text).arg(worst)));
            }
    }

    void mirrorIsSavedAndMasksStayOffTheRecord()
    {
        CInfoSetting settings;
        settings.Load();
        auto pane = MakePane(&settings);
        pane->show();
        Show(*pane, m_idx, m_pics[0]);
        const QImage clean = pane->Picture();
        pane->OnCommand(CPaneVideo::kCmdMirror);
        QVERIFY(pane->IsMirrored());
        QCOMPARE(pane->Picture(), clean.mirrored(true, false));
        CInfoSetting reread;
        reread.Load();
        QCOMPARE(reread.mirror[0], 1);

        // A mask cell is pixelated on screen only; the picture record stays clean.
        QV_PrivacyMask mask;
        for (int r = 8; r < 24; ++r)
            for (int c = 0; c < 16; ++c)
                mask.SetMasked(r, c, true);
        QVERIFY(mask.ToTable(settings.mosaic, 0));
        settings.mosaicPcSetting = 0;
        pane->RequestRedraw();
        QVERIFY(pane->WaitRendered(2000));
        const QImage unmasked = pane->RenderedSurface();
        pane->OnCommand(CPaneVideo::kCmdMaskPc);
        QCOMPARE(settings.mosaicPcSetting, 1);
        QVERIFY(pane->WaitRendered(2000));
        const QImage masked = pane->RenderedSurface();
        QVERIFY(masked != unmasked);
        QCOMPARE(pane->Picture(), clean.mirrored(true, false));
        // The mask's left half lies on the right of the mirrored picture.
        QCOMPARE(masked.copy(0, 0, 170, 240), unmasked.copy(0, 0, 170, 240));
        SaveArtefact(masked, QStringLiteral("pane_masked_mirrored.png"));
        pane->OnCommand(CPaneVideo::kCmdMaskPc);
        QVERIFY(pane->WaitRendered(2000));
        QCOMPARE(pane->RenderedSurface(), unmasked);
        pane->OnCommand(CPaneVideo::kCmdMirror);
    }

    // Scaled into the pane, the masked picture is the unmasked one outside the cells' places.
    void maskedPictureIsScaledAsTheUnmasked()
    {
        CInfoSetting settings;
        settings.Load();
        QV_PrivacyMask mask;
        for (int r = 8; r < 12; ++r)
            for (int c = 4; c < 8; ++c)
                mask.SetMasked(r, c, true);
        QVERIFY(mask.ToTable(settings.mosaic, 0));
        settings.mosaicPcSetting = 0;
        auto pane = MakePane(&settings);
        CPaneVideo::Host host;
        host.ratioMode = [] { return int(kRatioFit); };
        pane->SetHost(host);
        pane->resize(500, 350);
        pane->show();
        Show(*pane, m_idx, m_pics[0]);
        QVERIFY(pane->WaitRendered(2000));
        const QImage unmasked = pane->RenderedSurface();
        pane->OnCommand(CPaneVideo::kCmdMaskPc);
        QVERIFY(pane->WaitRendered(2000));
        const QImage masked = pane->RenderedSurface();
        QCOMPARE(masked.size(), QSize(500, 350));
        // Source cells 44..87 across and 60..89 down, on the pane with a pixel to spare.
        const QRect cells(44 * 500 / 352 - 1, 60 * 350 / 240 - 1, 44 * 500 / 352 + 3, 30 * 350 / 240 + 3);
        int changed = 0, outside = 0;
        for (int y = 0; y < masked.height(); ++y)
            for (int x = 0; x < masked.width(); ++x)
                if (masked.pixel(x, y) != unmasked.pixel(x, y)) {
                    ++changed;
                    outside += !cells.contains(x, y);
                }
        QVERIFY(changed > 0);
        QCOMPARE(outside, 0);
        SaveArtefact(masked, QStringLiteral("pane_masked_scaled.png"));
    }

    void panelStillsHaveUniqueNames()
    {
        CInfoSetting settings;
        settings.Load();
        testenv::ScratchDir out;
        settings.saveJpgFolder = out.File(QStringLiteral("stills/new"));
        // Nine panes ordered by POSCHANNEL; a repeated value falls back to the identity order.
        settings.paneOrder = {1, 1, 2, 3, 4, 5, 6, 7, 8};
        CPanelPane panel(nullptr, &settings);
        panel.resize(704, 480);
        panel.show();
        QCOMPARE(panel.PaneAtPosition(0), panel.Pane(0));
        CPaneVideo* pane = panel.Pane(0);
        pane->SetIndex(&m_idx);
        for (int p = 0; p < 12; ++p)
            Show(*pane, m_idx, m_pics[size_t(p)]);
        QVERIFY(pane->WaitRendered(2000));
        QVERIFY(panel.Pane(1)->geometry().isEmpty());
        QCOMPARE(pane->geometry(), QRect(0, 0, 704, 480));
        QString error;
        const QString first = panel.SaveStill(&error);
        QVERIFY2(!first.isEmpty(), qPrintable(error));
        const QString second = panel.SaveStill(&error);
        QVERIFY(!second.isEmpty());
        QVERIFY(first != second);
        QVERIFY(QFileInfo(first).fileName().contains(QRegularExpression("^\\d{8}_\\d{6}_Cap( \\(\\d+\\))?\\.jpg$")));
        QImageReader reader(first);
        QCOMPARE(reader.size(), QSize(704, 480));
        SaveArtefact(QImage(first), QStringLiteral("panel_still.png"));
        // Fit To Window from the pane menu reaches every pane through the panel.
        pane->OnCommand(CPaneVideo::kCmdFit);
        QCOMPARE(panel.DisplayRatio(), 2);
        panel.OnSourceMode();
        QVERIFY(!pane->HasPicture());
    }

    // The camera button's still where no file can be made, the folders lying below a regular
    // file: the message says the still was not saved, naming the file and the system's words.
    void panelStillFailureSaysWhy()
    {
        testenv::ScratchDir out;
        QVERIFY(testenv::WriteAll(out.File(QStringLiteral("file")), "x"));
        CInfoSetting settings(CInfoSetting::Locations{QString(), out.File(QStringLiteral("file/Documents")),
                                                      out.File(QStringLiteral("appdata"))});
        settings.saveJpgFolder = out.File(QStringLiteral("file/stills"));
        CPanelPane panel(nullptr, &settings);
        panel.resize(352, 240);
        panel.show();
        QString error;
        QVERIFY(panel.SaveStill(&error).isEmpty());
        QVERIFY2(error.startsWith(GetLangString("Message", "JPGSAVEFAIL", "JPGSAVEFAIL") + '\n' + out.File(QStringLiteral("file/"))),
                 qPrintable(error));
        QVERIFY2(error.endsWith(QStringLiteral(".jpg: ") + SystemWords(ENOTDIR)), qPrintable(error));
    }

    void panelRecordsWhatItShows()
    {
        CInfoSetting settings;
        settings.Load();
        testenv::ScratchDir out;
        settings.saveAviFolder = out.File(QStringLiteral("avi/new"));
        CPanelPane panel(nullptr, &settings);
        panel.resize(352, 240);
        panel.show();
        CPaneVideo* pane = panel.Pane(0);
        pane->SetIndex(&m_idx);
        for (int p = 0; p < 3; ++p)
            Show(*pane, m_idx, m_pics[size_t(p)]);
        QVERIFY(pane->WaitRendered(2000));
        QString error;
        // The stop message while idle starts nothing.
        QVERIFY(panel.OnCapture(1, 0, &error));
        QVERIFY(!panel.IsRecording());
        QVERIFY2(panel.OnCapture(1, 1, &error), qPrintable(error));
        QVERIFY(panel.IsRecording());
        QTest::qWait(400);
        QVERIFY(panel.OnCapture(1, 0, &error));
        QVERIFY(!panel.IsRecording());
        const QStringList files = panel.Recorder().Files();
        QCOMPARE(files.size(), 1);
        QCOMPARE(QFileInfo(files[0]).absolutePath(), settings.saveAviFolder);
        // The first picture of the file is the pane's picture as the panel shows it.
        QFile f(files[0]);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray avi = f.readAll();
        const qsizetype soi = avi.indexOf("\xFF\xD8\xFF");
        QVERIFY(soi > 0);
        const QImage first = QImage::fromData(avi.mid(soi), "JPG");
        QCOMPARE(first.size(), QSize(352, 240));
        const QImage shown = panel.ComposeShown();
        QVERIFY(qAbs(first.pixelColor(176, 120).green() - shown.pixelColor(176, 120).green()) < 24);
    }

    void dropsReachTheOpener()
    {
        QStringList opened;
        QString message;
        CPaneVideo pane(0);
        CPaneVideo::Host host;
        host.openFiles = [&](const QStringList& p) { opened = p; };
        host.showMessage = [&](const QString& m) { message = m; };
        pane.SetHost(host);
        pane.DropFiles({Generated().dataPath, QStringLiteral("/no/such.avi")});
        QCOMPARE(opened, QStringList{Generated().dataPath});
        QVERIFY(message.isEmpty());
        opened.clear();
        pane.DropFiles({QStringLiteral("/no/such.avi")});
        QVERIFY(opened.isEmpty());
        QCOMPARE(message, QStringLiteral("NOTSUPPORTFILE"));
    }
};

int main(int argc, char** argv)
{
    testenv::IsolateHome();
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    PaneTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PaneTest.moc"
