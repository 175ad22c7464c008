/*
 * Runs the receiver as a child process and turns its standard output into a joined flag and a list
 * of filings. start() waits while events run, so that read(), connected in the constructor, can
 * hand complete lines to take(), which sets the flag.
 */
#include "soak_receiver_process.h"

#include "bench_client.h"

namespace {

constexpr int JOIN_TIMEOUT_MS = 15000;
constexpr int STOP_TIMEOUT_MS = 5000;

} // namespace

SoakReceiverProcess::SoakReceiverProcess()
{
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { read(); });
}

SoakReceiverProcess::~SoakReceiverProcess()
{
    if (m_process.state() == QProcess::NotRunning)
        return;
    m_process.terminate();
    if (!m_process.waitForFinished(STOP_TIMEOUT_MS)) {
        m_process.kill();
        m_process.waitForFinished();
    }
}

bool SoakReceiverProcess::start(quint16 port)
{
    m_process.start(QStringLiteral(SOAK_RECEIVER_PATH), {QString::number(port)});
    // An exit also ends the wait, so the flag is tested again to tell joining from an early exit.
    return BenchClient::run_until([this] { return m_joined || !running(); }, JOIN_TIMEOUT_MS) &&
           m_joined;
}

void SoakReceiverProcess::read()
{
    m_partial += m_process.readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype end; (end = m_partial.indexOf('\n', start)) >= 0; start = end + 1)
        take(m_partial.mid(start, end - start));
    // Output can stop in mid-line: after "joined\nab", take() gets "joined" and "ab" stays for the
    // next read.
    m_partial.remove(0, start);
}

// "joined", or "<nick> <digest> <pictures> <stored characters> <resident bytes>"
void SoakReceiverProcess::take(const QByteArray& line)
{
    if (line == "joined") {
        m_joined = true;
        return;
    }
    const QList<QByteArray> fields = line.split(' ');
    if (fields.size() != 5)
        return;
    m_filings.push_back({QString::fromUtf8(fields[0]), fields[1], fields[2].toInt(),
                         fields[3].toLongLong(), fields[4].toLongLong()});
}
