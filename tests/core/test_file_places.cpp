/*
 * Checks which settings and pictures folders file_places picks for a program's folder, and what it
 * creates while doing so. Qt Test runs picks_places once for each row of picks_places_data. A run
 * builds the row's layout below a temporary root, points the environment there, lists the entries,
 * calls file_places, and compares both the answer and the newly made entries with the row.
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
        // An empty m_before means the variable was unset, which differs from set but empty; the
        // destructor needs the difference to restore it. The name is kept as a pointer, so it must
        // outlive the object, as a literal does.
        if (qEnvironmentVariableIsSet(m_name))
            m_before = qgetenv(m_name);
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
    // A copy would restore the variable a second time, perhaps over a value set since.
    ScopedVariable(const ScopedVariable&) = delete;
    ScopedVariable& operator=(const ScopedVariable&) = delete;

private:
    const char* m_name;
    std::optional<QByteArray> m_before;
};

// What an install puts into its prefix, as packaging/CMakeLists.txt does.
const QString ICON = QStringLiteral("share/icons/hicolor/scalable/apps/tekurichat.svg");
QStringList install_in(const QString& prefix)
{
    return {prefix + "/bin/tekurichat",
            prefix + "/share/applications/example.tekurichat.tekurichat.desktop",
            prefix + "/" + ICON};
}

// Makes each entry below base: a folder when it ends in "/", otherwise an empty file.
bool make_layout(const QDir& base, const QStringList& layout)
{
    for (const QString& entry : layout) {
        const QString path = base.filePath(entry);
        if (entry.endsWith(u'/')) {
            if (!base.mkpath(entry))
                return false;
            continue;
        }
        QFile file(path);
        // Missing parent folders are made along the way, so a row has to list only its files.
        if (!QDir().mkpath(QFileInfo(path).path()) || !file.open(QIODevice::WriteOnly))
            return false;
    }
    return true;
}

} // namespace

class TestFilePlaces : public QObject
{
    Q_OBJECT

private slots:
    void picks_places_data();
    void picks_places();
};

// Every layout is writable unless said otherwise, as it is for root: where the program lies
// decides, not who may write there.
void TestFilePlaces::picks_places_data()
{
    QTest::addColumn<QStringList>("layout");
    // Below the temporary root, or absolute when it starts with "/".
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("read_only");
    // Below the temporary root; none leaves XDG_CONFIG_HOME unset.
    QTest::addColumn<std::optional<QString>>("config_home");
    QTest::addColumn<QByteArray>("user_dirs");
    QTest::addColumn<QString>("settings");
    QTest::addColumn<QString>("pictures");
    // What file_places made below the root, separated by blanks: never the pictures folder.
    QTest::addColumn<QString>("made");

    const std::optional<QString> config = QStringLiteral("config");
    const std::optional<QString> unset;
    const QString user_places = "config/tekurichat";
    const QString user_pictures = "home/Pictures/tekurichat";
    // The pictures folder waits for the first saved picture.
    const QString user_made = "config config/tekurichat";

    // An icon exists here too, but inside the build folder and not at ICON below a prefix, so the
    // row expects no install.
    QTest::newRow("build folder keeps both beside the program")
        << QStringList{"src/CMakeLists.txt", "src/build/tekurichat",
                       "src/build/packaging/icons/scalable/apps/tekurichat.svg"}
        << "src/build" << false << config << QByteArray() << "src/build"
        << "src/build"
        << "";
    QTest::newRow("unpacked copy keeps both beside the program")
        << QStringList{"tekurichat-1.21/tekurichat", "tekurichat-1.21/settei.ini"}
        << "tekurichat-1.21" << false << config << QByteArray() << "tekurichat-1.21"
        << "tekurichat-1.21"
        << "";
    // The folder is named bin and has a share beside it, yet the icon there is other.svg: the
    // folder names alone must not count as an install.
    QTest::newRow("unpacked copy in a bin folder whose share lacks the icon")
        << QStringList{"tools/bin/tekurichat", "tools/share/icons/hicolor/scalable/apps/other.svg"}
        << "tools/bin" << false << config << QByteArray() << "tools/bin"
        << "tools/bin"
        << "";
    // The reverse case: home/.local holds a full install, but the program runs from a sibling of
    // its bin folder.
    QTest::newRow("unpacked copy beside an install's share is no install")
        << install_in("home/.local") + QStringList{"home/.local/tekurichat-1.21/tekurichat"}
        << "home/.local/tekurichat-1.21" << false << config << QByteArray()
        << "home/.local/tekurichat-1.21"
        << "home/.local/tekurichat-1.21"
        << "";
    QTest::newRow("installed prefix keeps nothing beside the program")
        << install_in("prefix") << "prefix/bin" << false << config << QByteArray() << user_places
        << user_pictures << user_made;
    // home itself is not in the made column, since the test creates it before listing the entries;
    // .config is, because nothing made it earlier.
    QTest::newRow("installed into ~/.local, without XDG_CONFIG_HOME: ~/.config")
        << install_in("home/.local") << "home/.local/bin" << false << unset << QByteArray()
        << "home/.config/tekurichat" << user_pictures << "home/.config home/.config/tekurichat";
    // Here config is missing from the made column: the test has to create it for user-dirs.dirs
    // before the listing. The folder 絵 is only named in the answer and must not be created.
    QTest::newRow("installed, the user's own pictures folder from user-dirs.dirs")
        << install_in("prefix") << "prefix/bin" << false << config
        << QByteArray("XDG_PICTURES_DIR=\"$HOME/絵\"\n") << user_places << "home/絵/tekurichat"
        << "config/tekurichat";
    // Absolute programs need no layout: the path goes to file_places as it stands, outside the
    // temporary root, while the expected places still lie below it.
    QTest::newRow("the system's /usr/bin")
        << QStringList{} << "/usr/bin" << false << config << QByteArray() << user_places
        << user_pictures << user_made;
    QTest::newRow("below /usr/local")
        << QStringList{} << "/usr/local/games/tekurichat" << false << config << QByteArray()
        << user_places << user_pictures << user_made;
    QTest::newRow("below /opt") << QStringList{} << "/opt/tekurichat" << false << config
                                << QByteArray() << user_places << user_pictures << user_made;
    QTest::newRow("read-only unpacked copy uses the user's places")
        << QStringList{"copy/tekurichat"} << "copy" << true << config << QByteArray() << user_places
        << user_pictures << user_made;
}

void TestFilePlaces::picks_places()
{
    QFETCH(QStringList, layout);
    QFETCH(QString, program);
    QFETCH(bool, read_only);
    QFETCH(std::optional<QString>, config_home);
    QFETCH(QByteArray, user_dirs);
    QFETCH(QString, settings);
    QFETCH(QString, pictures);
    QFETCH(QString, made);

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QDir base(root.path());
    QVERIFY(base.mkdir("home") && make_layout(base, layout));
    if (!user_dirs.isEmpty()) {
        // A row with user_dirs must also give config_home, which is dereferenced here without a
        // check.
        QVERIFY(base.mkpath(*config_home));
        // The file closes at the end of this block, so its text is on disk before file_places
        // runs.
        QFile file(base.filePath(*config_home + "/user-dirs.dirs"));
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(user_dirs) == user_dirs.size());
    }
    // Listed after the layout and user-dirs.dirs are in place, so that only what file_places adds
    // is left over at the end.
    const QStringList before = entries_below(root.path());
    // Both variables are restored when the function returns, also when a failed comparison leaves
    // it early. With them set, the user's real home and settings stay out of the test.
    const ScopedVariable home("HOME", base.filePath("home"));
    const ScopedVariable config(
        "XDG_CONFIG_HOME", config_home ? std::optional(base.filePath(*config_home)) : std::nullopt);
    const QString folder = program.startsWith(u'/') ? program : base.filePath(program);
    FilePlaces places;
    {
        // The lock lives for this block only, so it is gone before the entries are listed again
        // and before the temporary root is removed.
        std::optional<ReadOnlyFolder> locked;
        if (read_only)
            locked.emplace(folder);
        if (locked && !locked->held())
            QSKIP("root makes a folder read-only only by mounting it");
        places = file_places(folder);
    }

    QCOMPARE(places.settings, base.filePath(settings));
    QCOMPARE(places.pictures, base.filePath(pictures));
    // Pictures kept beside the program need no folder made later, so the flag must be false there
    // and true for the user's pictures folder.
    QCOMPARE(places.pictures_made_on_save, places.pictures != folder);
    QStringList after = entries_below(root.path());
    after.removeIf([&](const QString& entry) { return before.contains(entry); });
    // The made column relies on the order entries_below gives: a parent comes before its child, as
    // in "config config/tekurichat". An entry with a blank in its name would be ambiguous here.
    QCOMPARE(after.join(u' '), made);
}

// No application object exists during the run; file_places gets the program's folder as an
// argument.
QTEST_APPLESS_MAIN(TestFilePlaces)
#include "test_file_places.moc"
