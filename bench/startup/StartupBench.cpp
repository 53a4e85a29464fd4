// Time from process start to the first paint of the main window, every member created,
// against a bare Qt window program started the same way, alternately, in the same run. Both
// run offscreen in a private home (the main frame's settings are made by its first run and
// read by the later ones). Prints the medians, their ratio, the frame's own share and each
// program's peak resident memory; then, with a generated 1280x720 recording on the command
// line, the time from process start to the first paint of its first picture, against the bare
// window started alternately with it.
//
//   bench_startup [runs]      (default 15)
#include "tools/cardgen/CCardGenerator.h"

extern "C" {
#include <libavutil/log.h>
}

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Sample {
    double ms = -1;
    long peakKiB = 0;
};

Sample StartOnce(const QString& program, const QProcessEnvironment& env, const QStringList& arguments = {},
                 const QByteArray& mark = "painted ")
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::SeparateChannels);
    p.setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer clock;
    clock.start();
    p.start(program, arguments);
    Sample s;
    while (p.waitForReadyRead(30000) || p.bytesAvailable() > 0) {
        const QByteArray line = p.readLine().trimmed();
        if (line.startsWith(mark)) {
            s.ms = double(clock.nsecsElapsed()) / 1e6;
            s.peakKiB = line.mid(mark.size()).toLong();
            break;
        }
        if (p.state() == QProcess::NotRunning)
            break;
    }
    p.waitForFinished(10000);
    return s;
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 15;
    QTemporaryDir home;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.path() + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.path() + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), home.path() + QStringLiteral("/.cache"));

    // One start of each first: the frame's first run writes its settings, and the files of
    // both are in the page cache for the runs that count.
    StartOnce(QStringLiteral(MAIN_FRAME), env);
    StartOnce(QStringLiteral(BARE_WINDOW), env);

    std::vector<double> bare, frame;
    long barePeak = 0, framePeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample b = StartOnce(QStringLiteral(BARE_WINDOW), env);
        const Sample f = StartOnce(QStringLiteral(MAIN_FRAME), env);
        if (b.ms < 0 || f.ms < 0) {
            std::fprintf(stderr, "a program did not paint (run %d)\n", i + 1);
            return 1;
        }
        bare.push_back(b.ms);
        frame.push_back(f.ms);
        barePeak = std::max(barePeak, b.peakKiB);
        framePeak = std::max(framePeak, f.peakKiB);
    }
    const double b = Median(bare), f = Median(frame);
    std::printf("start to first paint, median of %d runs, offscreen\n", runs);
    std::printf("  bare Qt window   %8.1f ms   peak %6ld KiB\n", b, barePeak);
    std::printf("  main frame       %8.1f ms   peak %6ld KiB\n", f, framePeak);
    std::printf("  ratio %.2f (goal: at most 2.5), the frame's own share %.1f ms\n", f / b, f - b);

    // A recording given on the command line, as a file manager opens one.
    av_log_set_level(AV_LOG_ERROR);
    cardgen::Scenario s;
    s.durationSeconds = 10;
    s.width = 1280;
    s.height = 720;
    s.fps = 30;
    s.gop = 30;
    s.eventCount = 0;
    s.layout = cardgen::Layout::Flat;
    cardgen::CardManifest manifest;
    QString error;
    QTemporaryDir card;
    if (!cardgen::GenerateCard(s, card.path(), &error, &manifest) || manifest.recordings.empty()) {
        std::fprintf(stderr, "card generation failed: %s\n", qPrintable(error));
        return 1;
    }
    const QStringList recording{manifest.recordings.front().dataPath};
    StartOnce(QStringLiteral(MAIN_FRAME), env, recording, "picture ");
    // Against the bare window started alternately with these runs: a machine whose load
    // changes between the two parts moves both figures alike.
    std::vector<double> picture, pictureBare;
    long picturePeak = 0;
    for (int i = 0; i < runs; ++i) {
        const Sample b = StartOnce(QStringLiteral(BARE_WINDOW), env);
        const Sample p = StartOnce(QStringLiteral(MAIN_FRAME), env, recording, "picture ");
        if (p.ms < 0) {
            std::fprintf(stderr, "the recording's picture did not show (run %d)\n", i + 1);
            return 1;
        }
        if (b.ms < 0) {
            std::fprintf(stderr, "a program did not paint (run %d)\n", i + 1);
            return 1;
        }
        pictureBare.push_back(b.ms);
        picture.push_back(p.ms);
        picturePeak = std::max(picturePeak, p.peakKiB);
    }
    const double pb = Median(pictureBare), pp = Median(picture);
    std::printf("start to the first picture of a 1280x720 recording on the command line, median of %d runs\n", runs);
    std::printf("  bare Qt window   %8.1f ms\n", pb);
    std::printf("  main frame       %8.1f ms   peak %6ld KiB   (%.2f x the bare window; goal: at most 3)\n", pp,
                picturePeak, pp / pb);
    return 0;
}
