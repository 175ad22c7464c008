/*
 * Runs atheme on a configuration written into a temporary folder and links it to an InspIRCd as
 * its services server. The InspIRCd has to be started first with its services option, because
 * config() reads the link port from it while start() runs. Server name, password and port must
 * agree on both sides of the link, so they are taken from InspircdServer instead of being repeated
 * here. start() succeeds once the program prints its synchronised line; a failure on the way is
 * kept as text for failure().
 */
#include "atheme_services.h"

#include "inspircd_server.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace {

// Covers the link to the server and the burst as well as the launch, since the awaited line is
// printed only after both.
constexpr int START_TIMEOUT_MS = 15000;
// What atheme prints once the server's burst is through: from then on it answers logins.
const QByteArray SYNCHRONISED = "finished synching with uplink";

QString atheme_program()
{
    // With folders given, findExecutable looks in these and not in PATH. The result is empty when
    // none of them holds the program, which is what available() tests.
    return QStandardPaths::findExecutable(QStringLiteral("atheme-services"),
                                          {QStringLiteral("/usr/bin"), QStringLiteral("/usr/sbin"),
                                           QStringLiteral("/usr/local/bin")});
}

// A client service: its nickname, user and description.
QString service(const QString& block, const QString& nick, const QString& real)
{
    // %2 fills both nick and user, so NickServ's user is "NickServ" too. The closing "};" appears
    // once in the text, and config() relies on that to insert more settings before it.
    return QStringLiteral("%1 {\n\tnick = \"%2\";\n\tuser = \"%2\";\n\thost = \"%3\";\n"
                          "\treal = \"%4\";\n};\n")
        .arg(block, nick, QString::fromLatin1(InspircdServer::SERVICES_NAME), real);
}

} // namespace

// The server is held by reference, so it must outlive this object.
AthemeServices::AthemeServices(const InspircdServer& uplink) : m_uplink(uplink) {}

bool AthemeServices::available()
{
    return !atheme_program().isEmpty();
}

bool AthemeServices::start()
{
    if (!available())
        return fail(QStringLiteral("atheme-services is not installed"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
    const QDir dir(m_dir.path());
    const QString config_path = dir.filePath(QStringLiteral("atheme.conf"));
    QFile config_file(config_path);
    if (!config_file.open(QIODevice::WriteOnly) || config_file.write(config().toUtf8()) < 0)
        return fail(QStringLiteral("cannot write into ") + dir.path());
    // Closing flushes what QFile still buffers; otherwise the program could read an incomplete
    // configuration.
    config_file.close();
    // -n keeps the program in the foreground, so it stays the process that m_process started. The
    // data folder, log and pid file are all pointed into the temporary folder. The services
    // connect out to the server and open no port of their own to probe, hence the wait for a
    // printed line.
    const std::optional<QString> failure = m_process.start_saying(
        atheme_program(),
        {QStringLiteral("-n"), QStringLiteral("-c"), config_path, QStringLiteral("-D"), dir.path(),
         QStringLiteral("-l"), dir.filePath(QStringLiteral("atheme.log")), QStringLiteral("-p"),
         dir.filePath(QStringLiteral("atheme.pid"))},
        SYNCHRONISED, START_TIMEOUT_MS);
    return failure ? fail(*failure) : true;
}

// Accounts are registered with NICKSERV REGISTER, no mail asked; nobody is flood-limited, as
// every test client comes from one address.
QString AthemeServices::config() const
{
    QString text;
    for (const char* module :
         {"protocol/inspircd", "backend/opensex", "crypto/pbkdf2v2", "nickserv/main",
          "nickserv/register", "nickserv/identify", "saslserv/main", "saslserv/plain"})
        text += QStringLiteral("loadmodule \"modules/%1\";\n").arg(QString::fromLatin1(module));
    // The numeric 00A has to differ from 001, the id InspircdServer gives its own server, as ids
    // are unique within a network.
    text += QStringLiteral("serverinfo {\n\tname = \"%1\";\n\tdesc = \"tekuri test services\";\n"
                           "\tnumeric = \"00A\";\n\trecontime = 1;\n\tnetname = \"TekuriTest\";\n"
                           "\thidehostsuffix = \"users.test\";\n\tadminname = \"test\";\n"
                           "\tadminemail = \"test@test.local\";\n"
                           "\tregisteremail = \"noreply@test.local\";\n\tauth = none;\n"
                           "\tcasemapping = rfc1459;\n\tloglevel = { error; info; network; };\n"
                           "\tmaxlogins = 5;\n\tmaxusers = 50;\n\tmdlimit = 30;\n"
                           "\temaillimit = 10;\n\temailtime = 300;\n};\n")
                .arg(QString::fromLatin1(InspircdServer::SERVICES_NAME));
    // The port is read at this moment and is still 0 if the server has not been started with
    // services.
    text += QStringLiteral("uplink \"%1\" {\n\thost = \"127.0.0.1\";\n\tpassword = \"%2\";\n"
                           "\tport = %3;\n};\n")
                .arg(QString::fromLatin1(InspircdServer::NAME),
                     QString::fromLatin1(InspircdServer::LINK_PASSWORD),
                     QString::number(m_uplink.services_port()));
    // The end of the block is swapped for two more settings and a new end, so maxnicks and expire
    // land inside the braces, right after the real line.
    text += service(QStringLiteral("nickserv"), QStringLiteral("NickServ"),
                    QStringLiteral("Nickname Services"))
                .replace(QStringLiteral("};\n"),
                         QStringLiteral("\tmaxnicks = 5;\n\texpire = 30;\n};\n"));
    text += service(QStringLiteral("saslserv"), QStringLiteral("SaslServ"),
                    QStringLiteral("SASL Authentication Agent"));
    text +=
        QStringLiteral("general {\n\thelpchan = \"#help\";\n\thelpurl = \"http://localhost/\";\n"
                       "\tflood_msgs = 0;\n\tflood_time = 10;\n\tkline_time = 7;\n"
                       "\tcommit_interval = 5;\n\tdefault_clone_allowed = 100;\n"
                       "\tdefault_clone_warn = 90;\n\tuplink_sendq_limit = 1048576;\n"
                       "\tlanguage = \"en\";\n\tratelimit_uses = 0;\n"
                       "\tratelimit_period = 60;\n};\n");
    return text;
}

bool AthemeServices::fail(const QString& why)
{
    m_failure = why;
    // Returning false lets start() record the reason and leave in one statement.
    return false;
}
