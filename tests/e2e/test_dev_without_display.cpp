#include "entries_below.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {
constexpr int DEV_MS = 30000;
} // namespace

// The ./dev commands that open windows, started where there is no desktop: one line saying
// so, exit status 1, and nothing built first.
class TestDevWithoutDisplay : public QObject
{
    Q_OBJECT

private slots:
    void refuses_data();
    void refuses();
};

void TestDevWithoutDisplay::refuses_data()
{
    QTest::addColumn<QString>("command");
    // Variables set besides the ones of a terminal without a desktop.
    QTest::addColumn<QStringList>("variables");
    QTest::addColumn<QString>("line");

    QTest::newRow("run")
        << "run" << QStringList{}
        << "./dev run needs a desktop (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    QTest::newRow("demo") << "demo" << QStringList{}
                          << "./dev demo needs an X11 desktop (DISPLAY is not set)";
    QTest::newRow("demo on Wayland alone, its windows placed with xdotool")
        << "demo" << QStringList{"WAYLAND_DISPLAY=wayland-0"}
        << "./dev demo needs an X11 desktop (DISPLAY is not set)";
}

void TestDevWithoutDisplay::refuses()
{
    QFETCH(QString, command);
    QFETCH(QStringList, variables);
    QFETCH(QString, line);

    QTemporaryDir build;
    QVERIFY(build.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    for (const QString& variable : variables)
        environment.insert(variable.section(u'=', 0, 0), variable.section(u'=', 1));
    // A build folder of its own, which stays empty when nothing is built.
    environment.insert(QStringLiteral("TEKURI_BUILD_DIR"), build.path());
    QProcess dev;
    dev.setProcessEnvironment(environment);
    dev.setWorkingDirectory(QStringLiteral(SOURCE_DIR));
    dev.start(QStringLiteral("bash"), {QStringLiteral(SOURCE_DIR "/dev"), command});
    QVERIFY2(dev.waitForFinished(DEV_MS), qPrintable(dev.errorString()));

    QCOMPARE(dev.exitStatus(), QProcess::NormalExit);
    QCOMPARE(dev.exitCode(), 1);
    QCOMPARE(QString::fromUtf8(dev.readAllStandardError()), line + u'\n');
    QCOMPARE(dev.readAllStandardOutput(), QByteArray());
    QCOMPARE(entries_below(build.path()), QStringList{});
}

QTEST_APPLESS_MAIN(TestDevWithoutDisplay)
#include "test_dev_without_display.moc"
