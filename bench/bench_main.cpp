// Runs the Google Benchmarks, then the measurements of whole scenarios, and ends with the
// summary lines.
#include "figures.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <cstdarg>
#include <cstdio>

namespace {

// Keeps each benchmark's time per iteration in milliseconds for the summary.
class SummaryReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred ||
                (run.run_type == Run::RT_Aggregate && run.aggregate_name != "mean"))
                continue;
            ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    Timings ms;
};

} // namespace

void Summary::add(const char* format, ...)
{
    char line[256];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    m_lines.emplace_back(line);
}

void Summary::print() const
{
    for (const std::string& line : m_lines)
        std::printf("%s\n", line.c_str());
}

int main(int argc, char** argv)
{
    // Text and the main window's menus need fonts and widgets, not a display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A line of its own for the colour reset the console reporter leaves behind.
    std::printf("\n");

    Summary summary;
    replay_figures(reporter.ms, summary);
    scroll_figures(reporter.ms, summary);
    names_figures(reporter.ms, summary);
    reception_figures(summary);
    memory_figures(summary);
    pacing_figures(summary);
    desktop_figures(summary);
    std::printf("\n");
    summary.print();
    return 0;
}
