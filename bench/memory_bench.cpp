// Memory of the history: runs the memory probe and relates the growth of its resident memory
// to the characters it stored.
#include "figures.h"

#include <QProcess>

#include <cstdio>

namespace {
constexpr int PROBE_TIMEOUT_MS = 120000;
}

void memory_figures(Summary& summary)
{
    QProcess probe;
    probe.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    probe.start(QStringLiteral(MEMORY_PROBE_PATH), {});
    if (!probe.waitForFinished(PROBE_TIMEOUT_MS) || probe.exitCode() != 0) {
        probe.kill();
        probe.waitForFinished();
        std::printf("memory: the probe failed\n");
        return;
    }
    const QList<QByteArray> fields = probe.readAllStandardOutput().trimmed().split(' ');
    const long long pictures = fields.value(0).toLongLong();
    const double characters = fields.value(1).toDouble();
    const double bytes = fields.value(2).toDouble();
    std::printf("memory: %lld pictures, %.0f characters stored, resident memory grew %.1f MB\n",
                pictures, characters, bytes / 1e6);
    if (characters > 0)
        summary.add("memory per stored character: %.2f bytes", bytes / characters);
}
