#pragma once
// The console reporter that also keeps each benchmark's real time by its name and arguments
// ("BM_Fill/1"), without the run's options ("/min_time:1.000", "/real_time"...), for the ratios a
// bench prints against its reference.
#include <benchmark/benchmark.h>
#include <algorithm>
#include <map>
#include <string>

class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& r : runs)
            times[NameAndArguments(r.benchmark_name())] = r.GetAdjustedRealTime();
    }
    std::map<std::string, double> times;

private:
    static std::string NameAndArguments(const std::string& name)
    {
        static const char* const options[] = {"/min_time:", "/min_warmup_time:", "/iterations:", "/repeats:",
                                              "/threads:", "/real_time", "/manual_time", "/process_time"};
        std::size_t end = name.size();
        for (const char* option : options)
            end = std::min(end, name.find(option));
        return name.substr(0, end);
    }
};
