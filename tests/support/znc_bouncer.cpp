/*
 * Writes a ZNC configuration into a temporary folder and runs the program on it as a child
 * process. start() goes from checks to folder, port, configuration file and, under root, a change
 * of user; a step that fails ends it with the reason kept. The port has to be chosen before
 * config() is called, because the listener section is built from it. The process member is
 * declared after the folder, so ZNC is ended before its files are removed.
 */
#include "znc_bouncer.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

#include <pwd.h>
#include <unistd.h>

namespace {

constexpr int START_TIMEOUT_MS = 10000;
// Used both in the hash and in the Salt line of the configuration; the two must agree or ZNC
// refuses the password.
const QString SALT = QStringLiteral("tekuritestsaltvalue1");
// ZNC refuses to run as root; started by root it runs as this user, who must own its folder.
const char* const UNPRIVILEGED = "nobody";

QString znc_program()
{
    return QStandardPaths::findExecutable(QStringLiteral("znc"));
}

// Changes the owner of this one path, not of what lies within it, so start() calls it for the
// folder, the subfolder and the file.
bool give_to(const QString& path, const passwd& user)
{
    return ::chown(QFile::encodeName(path).constData(), user.pw_uid, user.pw_gid) == 0;
}

} // namespace

ZncBouncer::ZncBouncer(quint16 irc_port, const QString& nick, const QString& channel)
    : m_irc_port(irc_port), m_nick(nick), m_channel(channel)
{
}

bool ZncBouncer::available()
{
    return !znc_program().isEmpty();
}

QString ZncBouncer::server_password()
{
    return QStringLiteral("%1/%2:%3").arg(USER, NETWORK, PASSWORD);
}

bool ZncBouncer::start()
{
    if (!available())
        return fail(QStringLiteral("znc is not installed"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
    const QDir dir(m_dir.path());
    if (!dir.mkpath(QStringLiteral("configs")))
        return fail(QStringLiteral("cannot write into ") + dir.path());
    // A port once chosen is kept, so a repeated start() listens where clients already look.
    if (m_port == 0)
        m_port = free_loopback_port();
    QFile config_file(dir.filePath(QStringLiteral("configs/znc.conf")));
    if (!config_file.open(QIODevice::WriteOnly) || config_file.write(config().toUtf8()) < 0)
        return fail(QStringLiteral("cannot write into ") + dir.path());
    // Closing flushes the buffered text to disk before ZNC reads it.
    config_file.close();

    QString program = znc_program();
    // In the foreground ZNC stays the child that ServerProcess watches and kills; going to the
    // background would look like an early exit.
    QStringList arguments{QStringLiteral("--foreground"), QStringLiteral("--no-color"),
                          QStringLiteral("--datadir"), dir.path()};
    if (geteuid() == 0) {
        const passwd* user = getpwnam(UNPRIVILEGED);
        if (!user || !give_to(dir.path(), *user) || !give_to(dir.filePath("configs"), *user) ||
            !give_to(config_file.fileName(), *user))
            return fail(QStringLiteral("cannot hand the folder to ") + UNPRIVILEGED);
        // setpriv takes the ids first, then the program with its own arguments, and runs it in its
        // own place, so the watched process becomes ZNC.
        arguments = QStringList{QStringLiteral("--reuid=%1").arg(user->pw_uid),
                                QStringLiteral("--regid=%1").arg(user->pw_gid),
                                QStringLiteral("--clear-groups"), program} +
                    arguments;
        program = QStringLiteral("setpriv");
    }
    const std::optional<QString> failure =
        m_process.start_listening(program, arguments, {m_port}, START_TIMEOUT_MS);
    return failure ? fail(*failure) : true;
}

// The password is stored salted and hashed, as ZNC's own --makepass writes it.
QString ZncBouncer::config() const
{
    // The salt follows the password before hashing, and the digest is written in hex.
    const QByteArray hash =
        QCryptographicHash::hash((QString::fromLatin1(PASSWORD) + SALT).toUtf8(),
                                 QCryptographicHash::Sha256)
            .toHex();
    // The first arg call fills %1 with the port; the second fills %2 to %8 in one pass, so a
    // percent sign in a nick or channel is not taken for a place. %5 occurs three times and gets
    // the nick each time.
    return QStringLiteral("Version = 1.8.2\n"
                          "<Listener clients>\n"
                          "\tHost = 127.0.0.1\n\tPort = %1\n\tIPv4 = true\n\tIPv6 = false\n"
                          "\tSSL = false\n"
                          "</Listener>\n"
                          "<User %2>\n"
                          "\t<Pass password>\n"
                          "\t\tMethod = sha256\n\t\tHash = %3\n\t\tSalt = %4\n"
                          "\t</Pass>\n"
                          "\tNick = %5\n\tAltNick = %5_\n\tIdent = %5\n\tRealName = tekuri\n"
                          "\tAutoClearChanBuffer = false\n\tChanBufferSize = 500\n"
                          "\t<Network %6>\n"
                          "\t\tServer = 127.0.0.1 %7\n"
                          "\t\t<Chan %8>\n\t\t</Chan>\n"
                          "\t</Network>\n"
                          "</User>\n")
        .arg(m_port)
        .arg(QString::fromLatin1(USER), QString::fromLatin1(hash), SALT, m_nick,
             QString::fromLatin1(NETWORK), QString::number(m_irc_port), m_channel);
}

// Returns false so that start() can record the reason and leave in one statement.
bool ZncBouncer::fail(const QString& why)
{
    m_failure = why;
    return false;
}
