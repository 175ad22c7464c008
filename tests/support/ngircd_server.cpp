/*
 * Runs real ngircd processes for tests, alone or linked in a line. A start writes a fresh
 * configuration into the object's temporary folder, lets ngircd check it, then launches the server
 * and waits for its ports. Ports and options stay with the object, so a server stopped or killed
 * comes back where its peers expect it. The network class builds its servers in line order, as
 * each needs the port of the one before, then polls with throwaway clients until every server
 * counts the whole network.
 */
#include "ngircd_server.h"

#include "raw_irc_client.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr int START_TIMEOUT_MS = 5000;

// Looks along PATH first, then in the sbin folders, which an ordinary user's PATH often leaves
// out. Empty when neither search finds the program.
QString ngircd_program()
{
    const QString found = QStandardPaths::findExecutable(QStringLiteral("ngircd"));
    if (!found.isEmpty())
        return found;
    return QStandardPaths::findExecutable(
        QStringLiteral("ngircd"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/local/sbin")});
}

// Registration reports the size of the network (251) without the delay ngircd puts on a
// client's commands, so each round registers a fresh client under a nick never used before.
bool network_has_servers(quint16 port, int count)
{
    // Static, so the count runs on over all servers and rounds of this process: lk1, lk2 and so
    // on. Linked servers share one set of nicks, so a repeated one could clash with a probe not
    // yet gone.
    static int probes = 0;
    RawIrcClient probe;
    if (!probe.connect(port) || !probe.register_nick(QStringLiteral("lk%1").arg(++probes)))
        return false;
    // The words on both sides pin the whole number: " on 2 servers" does not match "on 12
    // servers".
    const QString size = QStringLiteral(" on %1 servers").arg(count);
    for (const QString& text : probe.lines()) {
        const IrcLine line = cut_line(text);
        if (line.command == u"251" && line.trailing.contains(size))
            return true;
    }
    return false;
}

QString server_name(int i)
{
    return QStringLiteral("s%1.test.local").arg(i);
}

// Link i joins servers i - 1 and i, so both ends get the same password from the same number.
QString link_password(int link)
{
    return QStringLiteral("tekuri-link-%1").arg(link);
}

} // namespace

NgircdServer::NgircdServer(NgircdOptions options) : m_options(std::move(options)) {}

bool NgircdServer::available()
{
    return !ngircd_program().isEmpty();
}

bool NgircdServer::start()
{
    if (!available())
        return fail(QStringLiteral("ngircd is not installed"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());

    // Started as root, ngircd switches to "nobody", which must still reach the folder
    // and write its PID file.
    const QDir dir(m_dir.path());
    // Group and others get only the execute bit: they can pass through the folder to a path they
    // know, but not list it.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ExeGroup | QFile::ExeOther);
    if (!dir.mkpath(QStringLiteral("run")) || !dir.mkpath(QStringLiteral("include")))
        return fail(QStringLiteral("cannot create folders in ") + dir.path());
    QFile::setPermissions(dir.filePath(QStringLiteral("run")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                              QFile::ReadOther | QFile::WriteOther | QFile::ExeOther);

    // Chosen only once: after stop() or kill() the port is not 0, so the restarted server listens
    // where the peers' configurations point.
    if (m_port == 0)
        m_port = free_loopback_port();
    if (m_options.tls && m_tls_port == 0)
        m_tls_port = free_loopback_port();
    const QString config_path = dir.filePath(QStringLiteral("ngircd.conf"));
    QFile config_file(config_path);
    if (!config_file.open(QIODevice::WriteOnly) || config_file.write(config().toUtf8()) < 0)
        return fail(QStringLiteral("cannot write ") + config_path);
    // Closing flushes the buffered text, which the separate ngircd process must find on disk.
    config_file.close();

    // A dry run with -t turns a bad option into a readable failure; the merged channels put
    // ngircd's error output into it.
    QProcess check;
    check.setProcessChannelMode(QProcess::MergedChannels);
    check.start(ngircd_program(), {QStringLiteral("-t"), QStringLiteral("-f"), config_path});
    if (!check.waitForFinished(START_TIMEOUT_MS) || check.exitCode() != 0)
        return fail(QStringLiteral("configuration refused:\n") +
                    QString::fromLocal8Bit(check.readAll()));

    // With -n ngircd stays in the foreground, so the process held here is the server itself and
    // gets the signals of stop() and kill().
    const std::optional<QString> failure = m_process.start_listening(
        ngircd_program(), {QStringLiteral("-n"), QStringLiteral("-f"), config_path}, ports(),
        START_TIMEOUT_MS);
    return failure ? fail(*failure) : true;
}

QList<quint16> NgircdServer::ports() const
{
    return m_options.tls ? QList<quint16>{m_port, m_tls_port} : QList<quint16>{m_port};
}

bool NgircdServer::stop()
{
    return m_process.stop(START_TIMEOUT_MS) || fail(QStringLiteral("ngircd ignored SIGTERM"));
}

// Waits for the process to end, so that a following start() can take the same ports.
void NgircdServer::kill()
{
    m_process.process().kill();
    m_process.process().waitForFinished(START_TIMEOUT_MS);
}

bool NgircdServer::wait_for_servers(int count, int timeout_ms)
{
    return QTest::qWaitFor([&] { return network_has_servers(m_port, count); }, timeout_ms);
}

// Each setting belongs to the section header last written, so the order of the appends matters.
QString NgircdServer::config() const
{
    const QDir dir(m_dir.path());
    QString text = QStringLiteral("[Global]\n"
                                  "Name = %1\n"
                                  "Info = tekuri test server\n"
                                  "AdminInfo1 = test\n"
                                  "AdminInfo2 = test\n"
                                  "AdminEMail = test@test.local\n"
                                  "Listen = 127.0.0.1\n"
                                  "Ports = %2\n"
                                  "PidFile = %3\n")
                       .arg(m_options.name)
                       .arg(m_port)
                       .arg(dir.filePath(QStringLiteral("run/ngircd.pid")));
    // A MotdFile that does not exist makes ngircd answer 422 in place of the MOTD; leaving it
    // out would fall back to the system's file.
    text +=
        m_options.motd
            ? QStringLiteral("MotdPhrase = Welcome to the test server\n")
            : QStringLiteral("MotdFile = %1\n").arg(dir.filePath(QStringLiteral("missing.motd")));
    // Still in [Global], so it must come before [Limits] is opened.
    if (!m_options.password.isEmpty())
        text += QStringLiteral("Password = %1\n").arg(m_options.password);
    // MaxConnectionsIP = 0 lifts the limit per address, needed as all clients and probes come from
    // 127.0.0.1.
    text += QStringLiteral("[Limits]\n"
                           "MaxNickLength = %1\n"
                           "MaxConnectionsIP = 0\n"
                           // The lowest ngircd takes, so that a test sees the server's PING.
                           "PingTimeout = 5\n"
                           // Also the lowest: a restarted server's links come back within seconds.
                           "ConnectRetry = 5\n"
                           "[Options]\n"
                           "IncludeDir = %2\n"
                           "DNS = no\n"
                           "Ident = no\n"
                           "PAM = no\n"
                           "RequireAuthPing = %3\n")
                .arg(m_options.max_nick_length)
                .arg(dir.filePath(QStringLiteral("include")))
                .arg(m_options.require_auth_ping ? "yes" : "no");
    // Goes into [Options], the section still open here.
    if (!m_options.cloak_host.isEmpty())
        text += QStringLiteral("CloakHost = %1\n").arg(m_options.cloak_host);
    // Without DH parameters, ngircd built with GnuTLS makes its own at start, which is slow.
    if (m_options.tls)
        text += QStringLiteral("[SSL]\n"
                               "CertFile = %1\n"
                               "KeyFile = %2\n"
                               "DHFile = %3\n"
                               "Ports = %4\n")
                    .arg(m_options.tls->files.certificate, m_options.tls->files.key,
                         m_options.tls->dh_parameters, QString::number(m_tls_port));
    for (const LinkPeer& link : m_options.links) {
        text += QStringLiteral("[Server]\n"
                               "Name = %1\n"
                               "Host = 127.0.0.1\n"
                               "MyPassword = %2\n"
                               "PeerPassword = %2\n")
                    .arg(link.name, link.password);
        // Only one end of a link gets a port and connects; the other waits as passive.
        text += link.port > 0 ? QStringLiteral("Port = %1\n").arg(link.port)
                              : QStringLiteral("Passive = yes\n");
    }
    return text;
}

// Returns false so that callers can record the reason and leave in one expression.
bool NgircdServer::fail(const QString& why)
{
    m_failure = why;
    return false;
}

// Holds empty pointers at first: size() is right at once, but server() may be used only after
// start() has made that server.
NgircdNetwork::NgircdNetwork(int servers) : m_servers(servers) {}

// Each server is made once the one before it listens, since it connects to that port.
bool NgircdNetwork::start()
{
    // With three servers, server 1 connects to server 0 with tekuri-link-1 and waits for server 2
    // with tekuri-link-2, the password server 2 then uses.
    for (int i = 0; i < size(); ++i) {
        NgircdOptions options;
        options.name = server_name(i);
        if (i > 0)
            options.links.append({server_name(i - 1), server(i - 1).port(), link_password(i)});
        if (i + 1 < size())
            options.links.append({server_name(i + 1), 0, link_password(i + 1)});
        m_servers[i] = std::make_unique<NgircdServer>(options);
        if (!server(i).start()) {
            m_failure = server(i).failure();
            return false;
        }
    }
    // Listening does not mean linked: the servers join up only after their starts have returned.
    return wait_linked();
}

bool NgircdNetwork::wait_linked(int timeout_ms)
{
    // One deadline covers all servers: if the first takes 10 s of 30, the rest share 20. Each is
    // asked, since news of a far server reaches them at different times.
    QDeadlineTimer deadline(timeout_ms);
    for (int i = 0; i < size(); ++i) {
        if (!server(i).wait_for_servers(size(), int(deadline.remainingTime()))) {
            m_failure =
                QStringLiteral("%1 does not count %2 servers").arg(server(i).name()).arg(size());
            return false;
        }
    }
    return true;
}
