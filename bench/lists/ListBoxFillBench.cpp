// Filling the owner-drawn list box with 30,000 recording lines as the recording list panel does
// (the old items dropped, the lines added at once with their numbers, the first one selected,
// the list laid out as it shows) and an item at a time, and writing every line again as a
// change of the date form does, against a plain QListWidget given the same lines at once,
// measured in the same run. Offscreen.
#include "roadlens/control/CQVListBox.h"
#include "roadlens/media/lists/RecordingListText.h"
#include "bench/support/RatioReporter.h"

#include <QApplication>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <string>
#include <sys/resource.h>

namespace {

constexpr int kLines = 30000;

const QStringList& Lines()
{
    static QStringList lines;
    if (lines.isEmpty())
        for (int i = 0; i < kLines; ++i) {
            SYSTEMTIME t{};
            t.wYear = 2024;
            t.wMonth = 5;
            t.wDay = quint16(1 + i / 1440);
            t.wHour = quint16(i / 60 % 24);
            t.wMinute = quint16(i % 60);
            lines << FormatRecordingItem(i + 1, t, 0);
        }
    return lines;
}

// The list shown and laid out, as the panel shows it.
template <typename List>
void LayOut(List& list)
{
    list.doItemsLayout();
    QCoreApplication::processEvents();
}

void BM_PlainListWidget(benchmark::State& state)
{
    QListWidget list;
    list.resize(256, 600);
    list.show();
    for (auto _ : state) {
        list.clear();
        list.addItems(Lines());
        list.setCurrentRow(0);
        LayOut(list);
    }
}

// Arg 1: at once (AddItems), as the panel fills; 0: an item at a time (AddItem).
void BM_ListBoxFill(benchmark::State& state)
{
    CQVListBox list;
    list.resize(256, 600);
    list.show();
    QList<int> values;
    for (int i = 0; i < Lines().size(); ++i)
        values << i;
    for (auto _ : state) {
        const QSignalBlocker quiet(list);
        list.FreeItemData();
        list.clear();
        if (state.range(0) == 1) {
            list.AddItems(Lines(), values);
            list.FinishAdding(); // the whole fill, the slices it leaves for later included
        } else {
            for (int i = 0; i < Lines().size(); ++i)
                list.SetItemValue(list.AddItem(Lines()[i]), i);
        }
        list.setCurrentRow(0);
        LayOut(list);
    }
}

void BM_ListBoxRetext(benchmark::State& state)
{
    CQVListBox list;
    list.resize(256, 600);
    list.show();
    list.AddItems(Lines());
    LayOut(list);
    for (auto _ : state) {
        list.SetItemTexts(Lines());
        LayOut(list);
    }
}

BENCHMARK(BM_PlainListWidget)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ListBoxFill)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->MinTime(1);
BENCHMARK(BM_ListBoxRetext)->Unit(benchmark::kMillisecond)->MinTime(1);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double plain = reporter.times["BM_PlainListWidget"];
    if (plain > 0) {
        std::printf("ratio list box fill of %d lines at once / plain list widget: %.2f\n", kLines,
                    reporter.times["BM_ListBoxFill/1"] / plain);
        std::printf("ratio list box fill of %d lines one at a time / plain list widget: %.2f\n", kLines,
                    reporter.times["BM_ListBoxFill/0"] / plain);
        std::printf("ratio list box retext of %d lines / plain list widget fill: %.2f\n", kLines,
                    reporter.times["BM_ListBoxRetext"] / plain);
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak resident memory: %.1f MB\n", usage.ru_maxrss / 1024.0);
    benchmark::Shutdown();
    return 0;
}
