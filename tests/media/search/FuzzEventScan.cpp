// Feeds arbitrary bytes as the index of a generated recording, whose data file is whole, to the
// event search: its light load and its scan for every condition, once over all time and once
// over the second the damaged index says the recording starts in (a second load into reused
// elements).
#include "roadlens/media/search/CEventSearch.h"
#include "common/core/TimeBase.h"
#include "roadlens/store/CInfoFrameIdx.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>

namespace {

struct Sink : CEventSearch::ISink {
    void SetProgressRange(int) override {}
    void SetProgressPos(int) override {}
    void ClearListSelection(int) override {}
    void LoadingFinished() override {}
    void AddResultLine(const EventHit&) override { ++hits; }
    int hits = 0;
};

QTemporaryDir* g_dir = nullptr;
QString g_dataPath;
QString g_indexPath;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // Rebuilt indexes go to a temporary folder of this process only: making an index clears it.
    g_dir = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/rl-fuzz-event-XXXXXX"));
    const QString temp = g_dir->filePath(QStringLiteral("tmp"));
    QDir().mkpath(temp);
    qputenv("TMPDIR", QFile::encodeName(temp));

    QDirIterator it(QStringLiteral(RL_SEED_CARD), {QStringLiteral("*.mdt")}, QDir::Files, QDirIterator::Subdirectories);
    if (!it.hasNext()) {
        std::fprintf(stderr, "no recording in %s: build the seeds first\n", RL_SEED_CARD);
        std::exit(1);
    }
    const QFileInfo source(it.next());
    const QString card = g_dir->filePath(QStringLiteral("card"));
    QDir().mkpath(card);
    g_dataPath = card + QLatin1Char('/') + source.fileName();
    g_indexPath = g_dataPath.left(g_dataPath.size() - 3) + QStringLiteral("mdx");
    if (!QFile::copy(source.filePath(), g_dataPath)) {
        std::fprintf(stderr, "cannot copy %s\n", qPrintable(source.filePath()));
        std::exit(1);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QFile f(g_indexPath);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || f.write(reinterpret_cast<const char*>(data), qint64(size)) != qint64(size))
        return 0;
    f.close();

    CEventSearch search(nullptr);
    CEventSearch::Request request;
    request.from = SYSTEMTIME{1990, 1, 1, 1, 0, 0, 0, 0};
    request.to = SYSTEMTIME{2099, 12, 4, 31, 23, 59, 59, 0};
    request.conditions = EventConditions{0xFFFF, 0xFFFF, 0x000F, 0x0F};
    request.sourceMode = 2;
    request.files = QStringList{g_dataPath};
    const std::atomic<int> cancel{0};
    Sink all;
    search.Run(request, all, cancel);

    const CInfoFrameIdx* index = search.Index(0);
    if (index && index->Count() > 0) {
        request.from = MsToSystemTime(index->StartTime());
        request.to = request.from;
        Sink second;
        search.Run(request, second, cancel);
    }
    return 0;
}
