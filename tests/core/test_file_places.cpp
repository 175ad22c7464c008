/*
 * Checks which folders file_places chooses for settings and pictures, and what it creates on the
 * way. Each row builds a temporary root with a program and a home folder, points HOME and
 * XDG_CONFIG_HOME into it, and may lock the program folder before the call. The whole tree below
 * the root is compared as well as the two answers, so a folder created needlessly fails the row.
 * The environment and the lock are held by scoped objects, which undo their change even when a
 * check returns early.
 */
#include "entries_below.h"
#include "file_places.h"
#include "read_only_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <optional>

namespace {

// Sets or unsets an environment variable for as long as the object lives.
class ScopedVariable
{
public:
    ScopedVariable(const char* name, const std::optional<QString>& value) : m_name(name)
    {
        // Asked separately because qgetenv returns an empty array for an unset variable too; a
        // variable that was set but empty must come back as set.
        if (qEnvironmentVariableIsSet(m_name))
            m_before = qgetenv(m_name);
        // Converted as a file name, since the value is a path the code under test will open.
        if (value)
            qputenv(m_name, QFile::encodeName(*value));
        else
            qunsetenv(m_name);
    }
    ~ScopedVariable()
    {
        if (m_before)
            qputenv(m_name, *m_before);
        else
            qunsetenv(m_name);
    }
    // A copy would restore the variable a second time, possibly after a later change.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    // Only the pointer is kept, so the name must outlive the object; the callers pass literals.
    const char* m_name;
    std::optional<QByteArray> m_before;
};

} // namespace

class TestFilePlaces : public QObject
{
    Q_OBJECT

private slots:
    void picks_places_data();
    void picks_places();
};

void TestFilePlaces::picks_places_data()
{
    QTest::addColumn<bool>("read_only");
    // Below the temporary root; none leaves XDG_CONFIG_HOME unset.
    QTest::addColumn<std::optional<QString>>("config_home");
    QTest::addColumn<QByteArray>("user_dirs");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("pictures");
    // Everything below the root afterwards, separated by blanks.
    QTest::addColumn<QString>("tree");

    const std::optional<QString> config = QStringLiteral("config");
    // XDG_CONFIG_HOME is set here too, yet neither that folder nor home/Pictures may appear in the
    // tree.
    QTest::newRow("writable program folder keeps both beside the program")
        << false << config << QByteArray() << "program"
        << "program"
        << "home program";
    QTest::newRow("read-only program folder uses the XDG config and pictures folders")
        << true << config << QByteArray() << "config/tekurichat"
        << "home/Pictures/tekurichat"
        << "config config/tekurichat home home/Pictures home/Pictures/tekurichat program";
    QTest::newRow("without XDG_CONFIG_HOME the settings go to ~/.config")
        << true << std::optional<QString>() << QByteArray() << "home/.config/tekurichat"
        << "home/Pictures/tekurichat"
        << "home home/.config home/.config/tekurichat home/Pictures home/Pictures/tekurichat "
           "program";
    // A row with user_dirs must also give config_home, because the test dereferences it to place
    // the file. The name outside ASCII also checks how the file's bytes are decoded.
    QTest::newRow("the user's own pictures folder from user-dirs.dirs")
        << true << config << QByteArray("XDG_PICTURES_DIR=\"$HOME/絵\"\n") << "config/tekurichat"
        << "home/絵/tekurichat"
        << "config config/tekurichat config/user-dirs.dirs home home/絵 home/絵/tekurichat "
           "program";
}

void TestFilePlaces::picks_places()
{
    QFETCH(bool, read_only);
    QFETCH(std::optional<QString>, config_home);
    QFETCH(QByteArray, user_dirs);
    QFETCH(QString, settings);
    QFETCH(QString, pictures);
    QFETCH(QString, tree);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(root.path());
    QVERIFY(base.mkdir("program") && base.mkdir("home"));
    if (!user_dirs.isEmpty()) {
        QVERIFY(base.mkpath(*config_home));
        QFile file(base.filePath(*config_home + "/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(user_dirs) == user_dirs.size());
    }
    // Declared after root, so the variables are restored before the folder they name is removed.
    const ScopedVariable home("HOME", base.filePath("home"));
    const ScopedVariable config(
        "XDG_CONFIG_HOME", config_home ? std::optional(base.filePath(*config_home)) : std::nullopt);
    // Declared outside the block so that the result outlives the lock, which is gone before the
    // comparisons walk the tree.
    FilePlaces places;
    {
        std::optional<ReadOnlyFolder> locked;
        if (read_only)
            locked.emplace(base.filePath("program"));
        // Permission bits do not stop root, so without a held lock the program folder would count
        // as writable and the row would test the wrong case.
        if (locked && !locked->held())
            QSKIP("root makes a folder read-only only by mounting it");
        places = file_places(base.filePath("program"));
    }

    QCOMPARE(places.settings, base.filePath(settings));
    QCOMPARE(places.pictures, base.filePath(pictures));
    QCOMPARE(entries_below(root.path()).join(u' '), tree);
}

QTEST_APPLESS_MAIN(TestFilePlaces)
#include "test_file_places.moc"
