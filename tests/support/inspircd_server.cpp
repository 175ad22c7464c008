/*
 * Runs InspIRCd from a configuration and a MOTD written into a temporary folder, with optional
 * parts switched on by InspircdOptions. start() first settles the ports, then writes the files
 * that name them, then launches the server and waits for its client ports. Ports and folder
 * outlive stop(), so a second start() brings the server back where clients expect it.
 * AthemeServices reads the services port from here and can therefore be started only afterwards.
 */
#include "inspircd_server.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

#include <unistd.h>

namespace {

// Used for shutting down as well: stop() waits this long for the server to exit.
constexpr int START_TIMEOUT_MS = 10000;

QString inspircd_program()
{
    // Looks in these folders and not in PATH, so an sbin folder missing from the user's PATH does
    // not matter. Empty when the program is not found.
    return QStandardPaths::findExecutable(QStringLiteral("inspircd"),
                                          {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                           QStringLiteral("/usr/local/sbin")});
}

} // namespace

InspircdServer::InspircdServer(InspircdOptions options) : m_options(std::move(options)) {}

bool InspircdServer::available()
{
    return !inspircd_program().isEmpty();
}

bool InspircdServer::start()
{
    if (!available())
        return fail(QStringLiteral("inspircd is not installed"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());

    // The server refuses to run as root; started by root it runs as "irc", which must
    // read the folder.
    const QDir dir(m_dir.path());
    // QTemporaryDir creates its folder for the owner alone. Others get read and execute, the
    // latter being needed to open files inside; the mode becomes 0705.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadOther | QFile::ExeOther);
    // 0 means not chosen yet. A port picked by an earlier start() is kept, and all of them must be
    // known before config() writes them down.
    if (m_port == 0)
        m_port = free_loopback_port();
    if (m_options.tls && m_tls_port == 0)
        m_tls_port = free_loopback_port();
    if (m_options.services && m_services_port == 0)
        m_services_port = free_loopback_port();
    const QString config_path = dir.filePath(QStringLiteral("inspircd.conf"));
    QFile config_file(config_path);
    QFile motd(dir.filePath(QStringLiteral("inspircd.motd")));
    if (!config_file.open(QIODevice::WriteOnly) || config_file.write(config().toUtf8()) < 0 ||
        !motd.open(QIODevice::WriteOnly) || motd.write("Welcome to the test server\n") < 0)
        return fail(QStringLiteral("cannot write into ") + dir.path());
    // Both files are closed before the launch so that their buffered text is on disk when the
    // server reads it.
    config_file.close();
    motd.close();

    // --nofork keeps the server in the process that m_process started, so that stop() reaches it.
    // The program stands first in the list only until takeFirst() splits it off.
    QStringList arguments{inspircd_program(), QStringLiteral("--nofork"), QStringLiteral("--nopid"),
                          QStringLiteral("--config=") + config_path};
    QString program = arguments.takeFirst();
    // As root the command becomes "setpriv --reuid=irc --regid=irc --clear-groups
    // /usr/sbin/inspircd --nofork ...". setpriv replaces itself with the server instead of
    // starting a child, so the process to be stopped is still the server.
    if (geteuid() == 0) {
        arguments = QStringList{QStringLiteral("--reuid=irc"), QStringLiteral("--regid=irc"),
                                QStringLiteral("--clear-groups"), program} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    const std::optional<QString> failure =
        m_process.start_listening(program, arguments, ports(), START_TIMEOUT_MS);
    return failure ? fail(*failure) : true;
}

QList<quint16> InspircdServer::ports() const
{
    // These are the ports start() waits for: one without TLS, two with it. The services port is
    // left out, as it takes server links and not clients.
    return m_options.tls ? QList<quint16>{m_port, m_tls_port} : QList<quint16>{m_port};
}

bool InspircdServer::stop()
{
    // On a timeout fail() supplies the false result and the reason; after a clean exit failure()
    // is left as it was.
    return m_process.stop(START_TIMEOUT_MS) || fail(QStringLiteral("inspircd ignored SIGTERM"));
}

QString InspircdServer::config() const
{
    // The base text is enough for a plain server; each option then appends its own modules and
    // tags, independently of the others.
    const QDir dir(m_dir.path());
    // Loopback only; no DNS or ident lookups of clients, so registration starts at once;
    // many connections from one address, as every test client comes from 127.0.0.1.
    QString text =
        QStringLiteral("<server name=\"irc.insp.local\" description=\"tekuri test server\" "
                       "network=\"TekuriTest\" id=\"001\">\n"
                       "<admin name=\"test\" nick=\"test\" email=\"test@test.local\">\n"
                       "<bind address=\"127.0.0.1\" port=\"%1\" type=\"clients\">\n"
                       "<connect allow=\"*\" timeout=\"20\" pingfreq=\"120\" "
                       "hardsendq=\"262144\" softsendq=\"8192\" recvq=\"8192\" "
                       "localmax=\"100\" globalmax=\"100\" resolvehostnames=\"no\" "
                       "useident=\"no\">\n"
                       "<files motd=\"%2\">\n")
            .arg(m_port)
            .arg(dir.filePath(QStringLiteral("inspircd.motd")));
    // TLS gets a second client port beside the plain one. Its bind tag refers to the profile by
    // the name "tekuri", so the two names must stay equal.
    if (m_options.tls)
        text += QStringLiteral("<module name=\"ssl_gnutls\">\n"
                               "<sslprofile name=\"tekuri\" provider=\"gnutls\" certfile=\"%1\" "
                               "keyfile=\"%2\" dhfile=\"%3\">\n"
                               "<bind address=\"127.0.0.1\" port=\"%4\" type=\"clients\" "
                               "sslprofile=\"tekuri\">\n")
                    .arg(m_options.tls->files.certificate, m_options.tls->files.key,
                         m_options.tls->dh_parameters, QString::number(m_tls_port));
    if (m_options.ircv3)
        text += QStringLiteral("<module name=\"cap\">\n<module name=\"ircv3\">\n"
                               "<module name=\"ircv3_servertime\">\n"
                               "<module name=\"ircv3_echomessage\">\n"
                               "<module name=\"ircv3_msgid\">\n");
    // The services link is a server port; only clients probe the other ports.
    if (m_options.services)
        text += QStringLiteral("<module name=\"sasl\">\n<module name=\"services_account\">\n"
                               "<module name=\"spanningtree\">\n"
                               "<bind address=\"127.0.0.1\" port=\"%1\" type=\"servers\">\n"
                               "<link name=\"%2\" ipaddr=\"127.0.0.1\" port=\"%1\" "
                               "allowmask=\"127.0.0.1\" sendpass=\"%3\" recvpass=\"%3\">\n"
                               "<uline server=\"%2\" silent=\"yes\">\n"
                               "<sasl target=\"%2\">\n")
                    .arg(QString::number(m_services_port), QString::fromLatin1(SERVICES_NAME),
                         QString::fromLatin1(LINK_PASSWORD));
    // With killonbadreply a client that answers the PING with the wrong text is disconnected
    // instead of being left waiting.
    if (m_options.wait_pong)
        text += QStringLiteral("<module name=\"conn_waitpong\">\n"
                               "<waitpong sendsnotice=\"no\" killonbadreply=\"yes\">\n");
    return text;
}

bool InspircdServer::fail(const QString& why)
{
    m_failure = why;
    // Always false, so that callers can return the call itself.
    return false;
}
