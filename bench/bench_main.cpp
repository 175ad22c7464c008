// Runs the Google Benchmarks, then the measurements of whole scenarios, and ends with the
// summary lines.
#include "figures.h"
#include "private_x_server.h"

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

// BENCH_SCENARIOS="memory pacing" runs only the scenario measurements named; unset, all run.
bool chosen(const char* scenario)
{
    const QByteArray names = qgetenv("BENCH_SCENARIOS");
    return names.isEmpty() || names.split(' ').contains(scenario);
}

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

const char* goal_note(bool met, const char* goal)
{
    static char note[64];
    if (met)
        return "";
    std::snprintf(note, sizeof note, "  (goal %s missed)", goal);
    return note;
}

void Summary::print() const
{
    for (const std::string& line : m_lines)
        std::printf("%s\n", line.c_str());
}

int main(int argc, char** argv)
{
    // The windows are measured on a private X server, as the user sees them; without Xvfb, or
    // with a platform named, they paint where that platform lets them.
    PrivateXServer x_server;
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM") && !x_server.start()) {
        std::printf("no Xvfb: the windows are measured offscreen\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A line of its own for the colour reset the console reporter leaves behind.
    std::printf("\n");

    Summary summary;
    if (chosen("replay"))
        replay_figures(reporter.ms, summary);
    if (chosen("scroll")) {
        scroll_figures(reporter.ms, summary);
        scroll_window_figures(summary);
        store_scroll_figures(summary);
    }
    if (chosen("names"))
        names_figures(reporter.ms, summary);
    if (chosen("reception"))
        reception_figures(summary);
    if (chosen("memory"))
        memory_figures(summary);
    if (chosen("attack"))
        attack_figures(summary);
    if (chosen("pacing"))
        pacing_figures(summary);
    if (chosen("desktop"))
        desktop_figures(summary);
    if (chosen("network"))
        network_figures(summary);
    std::printf("\n");
    summary.print();
    return 0;
}
