#include "ini_file.h"
#include "ngircd_server.h"
#include "tekuri_client.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>

namespace {

const QString WORD = QStringLiteral("home");
const QList<QPoint> STROKE{{40, 30}, {120, 100}, {220, 40}};
constexpr int INSTALL_TIMEOUT_MS = 60000;

// A user's home and XDG folders, all below one temporary folder.
class UserHome
{
public:
    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    QString config() const { return path(QStringLiteral("config")); }
    // Qt's pictures folder when no user-dirs.dirs names another.
    QString pictures() const { return path(QStringLiteral("home/Pictures")); }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment;
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("cache")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), path(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        return environment;
    }

    bool make() const
    {
        const QDir base(m_dir.path());
        return m_dir.isValid() && base.mkdir(QStringLiteral("home")) &&
               base.mkdir(QStringLiteral("runtime")) &&
               QFile::setPermissions(path(QStringLiteral("runtime")),
                                     QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

private:
    QTemporaryDir m_dir;
};

// `cmake --install` of this build into prefix; the tool's output on failure.
QString install_into(const QString& prefix)
{
    QProcess cmake;
    cmake.setProcessChannelMode(QProcess::MergedChannels);
    cmake.start(QStringLiteral(CMAKE_COMMAND_PATH),
                {QStringLiteral("--install"), QStringLiteral(BUILD_DIR), QStringLiteral("--prefix"),
                 prefix});
    if (!cmake.waitForFinished(INSTALL_TIMEOUT_MS) || cmake.exitStatus() != QProcess::NormalExit ||
        cmake.exitCode() != 0)
        return QStringLiteral("cmake --install failed: ") + QString::fromLocal8Bit(cmake.readAll());
    return {};
}

// The program the installed menu entry starts: its Exec command looked up in prefix/bin, as
// a desktop with that folder on PATH would.
QString desktop_command(const QString& prefix)
{
    const QDir applications(prefix + QStringLiteral("/share/applications"));
    const QStringList entries = applications.entryList({QStringLiteral("*.desktop")}, QDir::Files);
    if (entries.size() != 1)
        return {};
    QFile entry(applications.filePath(entries.first()));
    if (!entry.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    for (const QByteArray& line : entry.readAll().split('\n')) {
        if (line.startsWith("Exec="))
            return QStandardPaths::findExecutable(
                QString::fromUtf8(line.mid(5)).section(u' ', 0, 0),
                {prefix + QStringLiteral("/bin")});
    }
    return {};
}

QByteArray read_all(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// The program installed into a prefix keeps its settings and pictures in the user's XDG
// folders although it may write into the prefix (root may write anywhere), while a copy in a
// writable folder still keeps them beside itself.
class TestE2eInstalled : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void installed_client_uses_the_user_folders();
};

void TestE2eInstalled::initTestCase()
{
    if (!XvfbScreen::available() || !NgircdServer::available())
        QSKIP("Xvfb, xdotool, imagemagick or ngircd is not installed");
}

void TestE2eInstalled::installed_client_uses_the_user_folders()
{
    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString prefix = root.filePath(QStringLiteral("prefix"));
    const QString failure = install_into(prefix);
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    const QString program = desktop_command(prefix);
    QVERIFY2(!program.isEmpty(), "the installed menu entry names no installed program");

    NgircdServer server;
    QVERIFY2(server.start(), qPrintable(server.failure()));
    UserHome bob_home;
    UserHome ann_home;
    QVERIFY(bob_home.make() && ann_home.make());
    const QString bob_settings = bob_home.config() + QStringLiteral("/tekurichat");
    const QString bob_pictures = bob_home.pictures() + QStringLiteral("/tekurichat");
    TekuriClient bob({.nick = QStringLiteral("bob"),
                      .word = WORD,
                      .port = server.port(),
                      .environment = bob_home.environment(),
                      .program = program,
                      .settings_folder = bob_settings,
                      .pictures_folder = bob_pictures});
    TekuriClient ann({.nick = QStringLiteral("ann"),
                      .word = WORD,
                      .port = server.port(),
                      .environment = ann_home.environment()});
    QVERIFY2(bob.join(), qPrintable(bob.failure()));
    QVERIFY2(ann.join(), qPrintable(ann.failure()));
    // Started and connected, bob has saved nothing yet: his pictures folder is not made.
    QVERIFY(!QFileInfo::exists(bob_pictures));

    QVERIFY2(ann.draw_stroke(STROKE) && ann.send_picture(), qPrintable(ann.failure()));
    QVERIFY2(ann.wait_saved(1), qPrintable(ann.failure()));
    QVERIFY2(bob.wait_saved(1), qPrintable(bob.failure()));
    QCOMPARE(read_all(bob.saved_pictures().first()), read_all(ann.saved_pictures().first()));

    // Each wrote what it typed in on connecting into its own settings file.
    QCOMPARE(IniFile(bob_settings).ini_read(QStringLiteral("NICK"), QString()), "bob");
    QCOMPARE(IniFile(ann.folder()).ini_read(QStringLiteral("NICK"), QString()), "ann");
    QVERIFY(!QFileInfo::exists(ann_home.config() + QStringLiteral("/tekurichat")));
    QVERIFY(!QFileInfo::exists(ann_home.pictures() + QStringLiteral("/tekurichat")));
    QCOMPARE(
        QDir(prefix + QStringLiteral("/bin")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
        QStringList{QStringLiteral("tekurichat")});
}

QTEST_MAIN(TestE2eInstalled)
#include "test_e2e_installed.moc"
