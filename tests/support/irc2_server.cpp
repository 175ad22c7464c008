#include "irc2_server.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <unistd.h>

namespace {

constexpr int START_TIMEOUT_MS = 10000;
// Where the server looks for its files, whatever it is told.
const QStringList SERVER_FOLDERS{QStringLiteral("/etc/ircd"), QStringLiteral("/var/run/ircd"),
                                 QStringLiteral("/var/log/ircd")};

// TEKURI_IRCD_IRC2 names the unpacked package's root; by default where `./dev` unpacks it.
QString ircd_program()
{
    QString root = qEnvironmentVariable("TEKURI_IRCD_IRC2");
    if (root.isEmpty())
        root = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
               QStringLiteral("/tekurichat/ircd-irc2");
    const QString program = root + QStringLiteral("/usr/sbin/ircd");
    return QFileInfo(program).isExecutable() ? program : QString();
}

bool write_file(const QString& path, const QByteArray& text)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// M: the server, A: its description, Y: one connection class, I: anyone may connect,
// P: the port, on loopback only.
QByteArray config(quint16 port)
{
    return "M%irc2.test.local%%tekuri test server%%000A\n"
           "A%tekuri test server%test%test%%TekuriTest\n"
           "Y%1%90%%100%512000%5.5%100.100\n"
           "I%*%%%0%1\n"
           "P%127.0.0.1%%%" +
           QByteArray::number(port) + "%\n";
}

} // namespace

bool Irc2Server::available()
{
    return !ircd_program().isEmpty() && geteuid() == 0 &&
           !QStandardPaths::findExecutable(QStringLiteral("unshare")).isEmpty();
}

bool Irc2Server::start()
{
    if (!available())
        return fail(QStringLiteral("ircd-irc2 is not unpacked, or this is not root"));
    if (!m_dir.isValid())
        return fail(QStringLiteral("no temporary folder: ") + m_dir.errorString());
    const QDir dir(m_dir.path());
    m_port = free_loopback_port();
    QStringList own_folders;
    for (const QString& folder :
         {QStringLiteral("etc"), QStringLiteral("run"), QStringLiteral("log")}) {
        dir.mkpath(folder);
        own_folders.append(dir.filePath(folder));
    }
    // The configuration goes through m4, which wants its macro file.
    if (!write_file(dir.filePath(QStringLiteral("etc/ircd.conf")), config(m_port)) ||
        !write_file(dir.filePath(QStringLiteral("etc/ircd.m4")), {}) ||
        !write_file(dir.filePath(QStringLiteral("etc/ircd.motd")), "tekuri test server\n"))
        return fail(QStringLiteral("cannot write into ") + dir.path());

    // -t: in the foreground, -s: no ident lookups by iauth.
    QString script;
    for (qsizetype i = 0; i < SERVER_FOLDERS.size(); ++i)
        script += QStringLiteral("mkdir -p %1 && mount --bind \"$%2\" %1 && ")
                      .arg(SERVER_FOLDERS[i])
                      .arg(i + 1);
    script += QStringLiteral("exec \"$4\" -t -s");
    const std::optional<QString> failure = m_process.start_listening(
        QStringLiteral("unshare"),
        QStringList{QStringLiteral("--mount"), QStringLiteral("--propagation"),
                    QStringLiteral("private"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                    QStringLiteral("sh")} +
            own_folders + QStringList{ircd_program()},
        {m_port}, START_TIMEOUT_MS);
    return failure ? fail(*failure) : true;
}

bool Irc2Server::fail(const QString& why)
{
    m_failure = why;
    return false;
}
