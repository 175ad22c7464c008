/*
 * Stores, reads and removes passwords through a real desktop keyring, then searches the test's
 * home for any that reached a file in plain text. Vault calls answer through a callback, so ask()
 * runs the event loop until the answer is in. The test functions can't all pass on one desktop:
 * without_keyring_keeps_for_this_run needs the keyring to fail, the others need it to answer.
 * reads_what_an_earlier_run_stored also needs the entry that stores_for_a_later_run leaves behind.
 */
#include "entries_below.h"
#include "keyring_vault.h"
#include "password_keeper.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The desktop's keyring through QtKeychain, on the private desktops keyring_session.sh makes:
// gnome-keyring's Secret Service keeps a password across runs; where no keyring answers the
// connection window is told, and no password reaches a file.
class TestKeyringVault : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void stores_reads_and_forgets();
    void stores_for_a_later_run();
    void reads_what_an_earlier_run_stored();
    void without_keyring_keeps_for_this_run();
};

namespace {

const VaultKey ACCOUNT{QStringLiteral("irc.example"), 6697, QStringLiteral("ann")};
const VaultKey SERVER{QStringLiteral("irc.example"), 6697, {}};
const VaultKey LATER{QStringLiteral("bouncer.example"), 6697, QStringLiteral("bob")};
const QString ACCOUNT_PASSWORD = QStringLiteral("アカウント-k3y-ring");
const QString SERVER_PASSWORD = QStringLiteral("bouncer-s3rver-pass");
const QString LATER_PASSWORD = QStringLiteral("kept-across-runs-7q");

// The answer to one vault call, waiting up to half a minute for it.
std::optional<VaultAnswer> ask(const std::function<void(PasswordVault::Done)>& call)
{
    std::optional<VaultAnswer> answer;
    call([&answer](const VaultAnswer& given) { answer = given; });
    // Runs the event loop while it waits, so that the answer can be delivered. An empty result
    // means that no answer came in time; a keyring that fails still gives a VaultAnswer, with
    // answered false.
    const bool arrived = QTest::qWaitFor([&answer] { return answer.has_value(); }, 30000);
    return arrived ? answer : std::nullopt;
}

// The files below the test's home, config, data, cache and runtime folders holding text.
QStringList files_holding(const QString& text)
{
    const QString root = qEnvironmentVariable("TEKURI_TEST_HOME");
    QStringList holding;
    for (const QString& entry : entries_below(root)) {
        QFile file(QDir(root).filePath(entry));
        // Folders and files that can't be opened are passed over; the rest are searched for the
        // text's UTF-8 bytes.
        if (QFileInfo(file).isFile() && file.open(QIODevice::ReadOnly) &&
            file.readAll().contains(text.toUtf8()))
            holding << entry;
    }
    return holding;
}

// Writes down each fill as box and text in one string, so a single comparison checks the box, its
// text and the order.
class RecordingBoxes : public PasswordBoxesView
{
public:
    void fill_password(PasswordBox box, const QString& password) override
    {
        fills << (box == PasswordBox::server ? "server=" : "account=") + password;
    }
    void show_password_note(const QString& text) override { notes << text; }

    QStringList fills;
    QStringList notes;
};

} // namespace

void TestKeyringVault::initTestCase()
{
    // A failure here makes Qt Test skip the other functions; files_holding() relies on the
    // variable for the folder it searches.
    if (qEnvironmentVariableIsEmpty("TEKURI_TEST_HOME"))
        QFAIL("run through keyring_session.sh, which makes the desktop the test expects");
}

void TestKeyringVault::stores_reads_and_forgets()
{
    KeyringVault vault;
    const auto missing = ask([&](auto done) { vault.read(ACCOUNT, done); });
    QVERIFY(missing);
    QVERIFY2(missing->answered, qPrintable(missing->error));
    // A key with nothing stored still counts as answered; only the password is missing.
    QCOMPARE(missing->password, std::nullopt);

    const auto written = ask([&](auto done) { vault.write(ACCOUNT, ACCOUNT_PASSWORD, done); });
    QVERIFY(written);
    QVERIFY2(written->answered, qPrintable(written->error));
    QVERIFY(ask([&](auto done) { vault.write(SERVER, SERVER_PASSWORD, done); })->answered);
    QCOMPARE(ask([&](auto done) { vault.read(ACCOUNT, done); })->password, ACCOUNT_PASSWORD);
    QCOMPARE(ask([&](auto done) { vault.read(SERVER, done); })->password, SERVER_PASSWORD);

    QVERIFY(ask([&](auto done) { vault.forget(ACCOUNT, done); })->answered);
    QCOMPARE(ask([&](auto done) { vault.read(ACCOUNT, done); })->password, std::nullopt);
    QCOMPARE(ask([&](auto done) { vault.read(SERVER, done); })->password, SERVER_PASSWORD);
    // The keyring keeps its secrets encrypted; nothing wrote them out in the clear.
    QCOMPARE(files_holding(SERVER_PASSWORD), QStringList());
    // The account's password has been forgotten by now, so this looks for traces of a removed
    // entry, while the server's password was still in the keyring when it was searched for.
    QCOMPARE(files_holding(ACCOUNT_PASSWORD), QStringList());
}

void TestKeyringVault::stores_for_a_later_run()
{
    KeyringVault vault;
    const auto written = ask([&](auto done) { vault.write(LATER, LATER_PASSWORD, done); });
    QVERIFY(written);
    QVERIFY2(written->answered, qPrintable(written->error));
}

void TestKeyringVault::reads_what_an_earlier_run_stored()
{
    KeyringVault vault;
    PasswordKeeper keeper(vault);
    RecordingBoxes boxes;
    keeper.set_view(boxes);
    // No account is given, so the nickname bob picks the key, the same one LATER was stored under.
    keeper.look_up({LATER.host, LATER.port, QStringLiteral("bob"), {}});
    // One look-up fills both boxes. Nothing is stored for the server itself, so its box is filled
    // with an empty text.
    QTRY_COMPARE_WITH_TIMEOUT(boxes.fills.size(), 2, 30000);
    QCOMPARE(boxes.fills, (QStringList{"server=", "account=" + LATER_PASSWORD}));
    QVERIFY(boxes.notes.isEmpty());
    QVERIFY(ask([&](auto done) { vault.forget(LATER, done); })->answered);
    QCOMPARE(files_holding(LATER_PASSWORD), QStringList());
}

void TestKeyringVault::without_keyring_keeps_for_this_run()
{
    KeyringVault vault;
    const auto read = ask([&](auto done) { vault.read(ACCOUNT, done); });
    QVERIFY(read);
    QVERIFY(!read->answered);
    QVERIFY(!read->error.isEmpty());

    PasswordKeeper keeper(vault);
    RecordingBoxes boxes;
    keeper.set_view(boxes);
    const PasswordPlace place{ACCOUNT.host, ACCOUNT.port, ACCOUNT.account, {}};
    keeper.keep(place, SERVER_PASSWORD, ACCOUNT_PASSWORD);
    // Waits until the keeper has learned that the keyring fails, so that the look-up below tests
    // what memory kept.
    QTRY_VERIFY_WITH_TIMEOUT(keeper.this_run_only(), 30000);
    keeper.look_up(place);
    QTRY_COMPARE_WITH_TIMEOUT(boxes.fills.size(), 2, 30000);
    QCOMPARE(boxes.fills,
             (QStringList{"server=" + SERVER_PASSWORD, "account=" + ACCOUNT_PASSWORD}));
    QCOMPARE(boxes.notes,
             QStringList{"キーリングが使えないため、パスワードはこの実行の間だけ保持します。"});
    QCOMPARE(files_holding(SERVER_PASSWORD), QStringList());
    QCOMPARE(files_holding(ACCOUNT_PASSWORD), QStringList());
}

QTEST_GUILESS_MAIN(TestKeyringVault)
#include "test_keyring_vault.moc"
