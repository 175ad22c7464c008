#pragma once

#include <map>
#include <string>
#include <vector>

// Milliseconds per iteration of each Google Benchmark, by function name.
using Timings = std::map<std::string, double>;

// The lines that close a run, one per figure: "name: number" and its unit.
class Summary
{
public:
    // Adds one line, printf style.
    void add(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Prints every line added, in order.
    void print() const;

private:
    std::vector<std::string> m_lines;
};

// "  (goal <goal> missed)" when not met, else nothing; the text lasts until the next call.
const char* goal_note(bool met, const char* goal);

// Each adds its figures to the summary; details go to standard output as they come.
void replay_figures(const Timings& ms, Summary& summary);
void scroll_figures(const Timings& ms, Summary& summary);
void scroll_window_figures(Summary& summary);
void store_scroll_figures(Summary& summary);
void names_figures(const Timings& ms, Summary& summary);
void reception_figures(Summary& summary);
void memory_figures(Summary& summary);
void attack_figures(Summary& summary);
void pacing_figures(Summary& summary);
void desktop_figures(Summary& summary);
void network_figures(Summary& summary);
