// Memory of the history: runs the memory probes and relates the growth of their resident
// memory to the characters they stored.
#include "figures.h"

#include <QProcess>

#include <cstdio>

namespace {

constexpr int PROBE_TIMEOUT_MS = 120000;
constexpr double GOAL_BYTES = 1.5;

// Runs one probe and adds its figure; what names the way the pictures came.
void probe_figure(const char* path, const char* what, const char* figure, Summary& summary)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QString::fromUtf8(path), {});
    if (!probe.waitForFinished(PROBE_TIMEOUT_MS) || probe.exitCode() != 0) {
        probe.kill();
        probe.waitForFinished();
        std::printf("memory (%s): the probe failed\n", what);
        summary.add("%s: failed", figure);
        return;
    }
    const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(' ');
    const long long pictures = fields.value(0).toLongLong();
    const double characters = fields.value(1).toDouble();
    const double bytes = fields.value(2).toDouble();
    std::printf("memory (%s): %lld pictures, %.0f characters stored, "
                "resident memory grew %.1f MB\n",
                what, pictures, characters, bytes / 1e6);
    if (characters <= 0)
        return;
    const double per_character = bytes / characters;
    if (per_character > GOAL_BYTES)
        summary.add("%s: %.2f bytes, goal of %.1f missed", figure, per_character, GOAL_BYTES);
    else
        summary.add("%s: %.2f bytes", figure, per_character);
}

} // namespace

void memory_figures(Summary& summary)
{
    probe_figure(MEMORY_PROBE_PATH, "filed directly", "memory per stored character", summary);
    probe_figure(BURST_MEMORY_PROBE_PATH, "one burst through a socket",
                 "memory per stored character (socket burst)", summary);
}
