/*
 * Drives PasswordKeeper against vaults held in memory and checks both what reaches the boxes and
 * which calls reach the vault. look_up() turns a place into vault reads whose answers become box
 * fills, and keep() turns typed passwords into writes or forgets. The vault classes here record
 * calls, fail them or hold them back, which lets a test choose when an answer arrives relative to
 * the next call. Answers need the event loop, so tests run settle() or a QTRY macro before they
 * judge the result.
 */
#include "memory_vault.h"
#include "password_keeper.h"

#include <QTest>
#include <QTimer>

// The connection window's passwords: filled from the vault for what the window shows, kept at
// connect, and kept in memory for the run, said once, when the keyring does not answer.
class TestPasswordKeeper : public QObject
{
    Q_OBJECT

private slots:
    void key_names_data();
    void key_names();
    void fills_the_boxes_from_the_vault();
    void an_older_look_up_is_not_shown();
    void keeps_at_connect_data();
    void keeps_at_connect();
    void without_keyring_keeps_for_this_run();
    void a_slow_keyring_keeps_what_was_typed_last();
    void a_connect_outdates_the_look_up_before_it();
    void answers_after_the_keeper_is_gone_are_dropped();
};

namespace {

const QString THIS_RUN_ONLY =
    QStringLiteral("キーリングが使えないため、パスワードはこの実行の間だけ保持します。");

// The account, the last field, is empty, so the nickname takes its place and ANN leads to the two
// keys below.
const PasswordPlace ANN{QStringLiteral("irc.example"), 6697, QStringLiteral("ann"), {}};
const VaultKey ANN_SERVER{QStringLiteral("irc.example"), 6697, {}};
const VaultKey ANN_ACCOUNT{QStringLiteral("irc.example"), 6697, QStringLiteral("ann")};

// Lets every answer queued so far arrive.
void settle()
{
    // An answer may queue further events, so one pass might not be enough. This suits tests that
    // expect nothing more to happen, where there is no condition to wait for.
    for (int round = 0; round < 5; ++round)
        QCoreApplication::processEvents();
}

// A working keyring that writes down every call.
class RecordingVault : public PasswordVault
{
public:
    void read(const VaultKey& key, Done done) override
    {
        calls << "read " + key.name();
        kept.read(key, std::move(done));
    }
    void write(const VaultKey& key, const QString& password, Done done) override
    {
        calls << "write " + key.name() + "=" + password;
        kept.write(key, password, std::move(done));
    }
    void forget(const VaultKey& key, Done done) override
    {
        calls << "forget " + key.name();
        kept.forget(key, std::move(done));
    }

    // Public so that a test can read the store directly without adding a line to calls.
    MemoryVault kept;
    QStringList calls;
};

// A keyring that never answers, as without a session bus or a Secret Service.
class AbsentVault : public PasswordVault
{
public:
    void read(const VaultKey&, Done done) override { fail(std::move(done)); }
    void write(const VaultKey&, const QString&, Done done) override { fail(std::move(done)); }
    void forget(const VaultKey&, Done done) override { fail(std::move(done)); }

    int calls = 0;

private:
    void fail(Done done)
    {
        ++calls;
        // Answers from the event loop, after the vault call has returned, so the keeper meets the
        // failure as a later event. The callback is moved into the lambda because fail() is over
        // by the time it runs.
        QTimer::singleShot(0, [done = std::move(done)] {
            done({false, std::nullopt, QStringLiteral("The name is not activatable")});
        });
    }
};

// Holds every call to the vault behind it until released, one at a time in order, as
// QtKeychain runs its jobs.
class HeldVault : public PasswordVault
{
public:
    // Only a reference is kept, so the vault behind must outlive this one.
    explicit HeldVault(PasswordVault& behind) : m_behind(behind) {}

    void read(const VaultKey& key, Done done) override
    {
        // Key and callback are copied, since the caller's key may be gone by the time the call is
        // released.
        m_held << [this, key, done] { m_behind.read(key, done); };
    }
    void write(const VaultKey& key, const QString& password, Done done) override
    {
        m_held << [this, key, password, done] { m_behind.write(key, password, done); };
    }
    void forget(const VaultKey& key, Done done) override
    {
        m_held << [this, key, done] { m_behind.forget(key, done); };
    }
    // Passes the oldest call on and lets its answer arrive.
    void release_one()
    {
        QVERIFY(!m_held.isEmpty());
        // The call leaves the list before it runs, so a call made in response joins the end of the
        // queue and is released in its turn.
        m_held.takeFirst()();
        settle();
    }
    qsizetype held() const { return m_held.size(); }

private:
    PasswordVault& m_behind;
    QList<std::function<void()>> m_held;
};

class RecordingBoxes : public PasswordBoxesView
{
public:
    void fill_password(PasswordBox box, const QString& password) override
    {
        // fills keeps the history of both boxes, while server and account hold only the latest
        // text, as a window would show it.
        fills << (box == PasswordBox::server ? "server=" : "account=") + password;
        (box == PasswordBox::server ? server : account) = password;
    }
    void show_password_note(const QString& text) override { notes << text; }

    QStringList fills;
    QStringList notes;
    QString server;
    QString account;
};

// Stores the password under the key and waits for the vault to take it.
void store(PasswordVault& vault, const VaultKey& key, const QString& password)
{
    bool done = false;
    // Goes through the vault's own write, so a RecordingVault lists it too; tests that compare
    // calls clear them first.
    vault.write(key, password, [&done](const VaultAnswer&) { done = true; });
    QTRY_VERIFY(done);
}

} // namespace

void TestPasswordKeeper::key_names_data()
{
    QTest::addColumn<VaultKey>("key");
    QTest::addColumn<QString>("name");
    // An empty account leaves out the part up to the @, which keeps the server's own password
    // apart from those of its accounts.
    QTest::newRow("server's own") << VaultKey{"irc.example", 6667, {}} << "irc.example:6667";
    QTest::newRow("account") << VaultKey{"irc.example", 6697, "ann"} << "ann@irc.example:6697";
    QTest::newRow("case is folded")
        << VaultKey{"IRC.Example", 6697, "Ann"} << "ann@irc.example:6697";
    QTest::newRow("another port is another server")
        << VaultKey{"irc.example", 7000, "ann"} << "ann@irc.example:7000";
}

void TestPasswordKeeper::key_names()
{
    QFETCH(VaultKey, key);
    QFETCH(QString, name);
    QCOMPARE(key.name(), name);
}

void TestPasswordKeeper::fills_the_boxes_from_the_vault()
{
    RecordingVault vault;
    store(vault, ANN_SERVER, "bouncer-pass");
    // Stored in lower case and looked up below as AnnSan; both give the same key because names are
    // folded.
    store(vault, {"irc.example", 6697, "annsan"}, "account-pass");
    PasswordKeeper keeper(vault);
    RecordingBoxes boxes;
    keeper.set_view(boxes);

    keeper.look_up(ANN);
    // Each look-up fills both boxes, even with an empty text, so the count grows by two: 2, 4,
    // then 6.
    QTRY_COMPARE(boxes.fills.size(), 2);
    QCOMPARE(boxes.server, "bouncer-pass");
    // Nothing is stored for ann, only for annsan, so the account box is filled with an empty text.
    QCOMPARE(boxes.account, QString());

    // A given account stands for the nickname.
    keeper.look_up({"irc.example", 6697, "ann", "AnnSan"});
    QTRY_COMPARE(boxes.fills.size(), 4);
    QCOMPARE(boxes.account, "account-pass");

    // Without nickname nor account the account box is emptied and nothing asked for it.
    vault.calls.clear();
    keeper.look_up({"irc.example", 6697, {}, {}});
    QTRY_COMPARE(boxes.fills.size(), 6);
    QCOMPARE(boxes.server, "bouncer-pass");
    QCOMPARE(boxes.account, QString());
    QCOMPARE(vault.calls, QStringList{"read irc.example:6697"});
    QVERIFY(boxes.notes.isEmpty());
    QVERIFY(!keeper.this_run_only());
}

void TestPasswordKeeper::an_older_look_up_is_not_shown()
{
    RecordingVault vault;
    store(vault, ANN_ACCOUNT, "old-server-pass");
    store(vault, {"irc.other", 6697, "ann"}, "new-server-pass");
    PasswordKeeper keeper(vault);
    RecordingBoxes boxes;
    keeper.set_view(boxes);

    keeper.look_up(ANN);
    // Follows the first look-up before the event loop has run, so the first is already outdated
    // when its answers are handled.
    keeper.look_up({"irc.other", 6697, "ann", {}});
    // Waiting for two fills could stop before a stray third one; settling first lets the exact
    // comparison below catch it.
    settle();
    QCOMPARE(boxes.fills, (QStringList{"server=", "account=new-server-pass"}));
}

void TestPasswordKeeper::keeps_at_connect_data()
{
    QTest::addColumn<QString>("stored");
    // Whether the keeper has read the key before connecting. This decides what an empty box means:
    // the user removed a password that was shown, or none was ever shown.
    QTest::addColumn<bool>("looked_up");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("calls");
    QTest::addColumn<QString>("kept");
    const QString key = ANN_ACCOUNT.name();
    QTest::newRow("a new password is written")
        << QString() << true << "secret" << QStringList{"write " + key + "=secret"} << "secret";
    QTest::newRow("a changed one is written over")
        << "old" << true << "new" << QStringList{"write " + key + "=new"} << "new";
    // The keeper remembers what it read, so an unchanged password costs no vault call.
    QTest::newRow("the one read is not written again")
        << "same" << true << "same" << QStringList{} << "same";
    QTest::newRow("an emptied box forgets the one read")
        << "old" << true << "" << QStringList{"forget " + key} << "";
    // Without a look-up the keeper can't know that a password exists, so the empty box must leave
    // "old" in place.
    QTest::newRow("an empty box forgets none it has not seen")
        << "old" << false << "" << QStringList{} << "old";
    QTest::newRow("nothing typed, nothing kept") << QString() << true << "" << QStringList{} << "";
}

void TestPasswordKeeper::keeps_at_connect()
{
    QFETCH(QString, stored);
    QFETCH(bool, looked_up);
    QFETCH(QString, typed);
    QFETCH(QStringList, calls);
    QFETCH(QString, kept);
    RecordingVault vault;
    // A null string means that nothing is stored beforehand, as in the first and last rows.
    if (!stored.isNull())
        store(vault, ANN_ACCOUNT, stored);
    PasswordKeeper keeper(vault);
    RecordingBoxes boxes;
    keeper.set_view(boxes);
    if (looked_up) {
        keeper.look_up(ANN);
        QTRY_COMPARE(boxes.fills.size(), 2);
    }
    // Drops the write made by store() and the reads of the look-up, leaving only what keep() asks
    // for.
    vault.calls.clear();

    keeper.keep(ANN, {}, typed);
    settle();
    QCOMPARE(vault.calls, calls);
    // A second connect with the same boxes asks the vault nothing.
    keeper.keep(ANN, {}, typed);
    settle();
    QCOMPARE(vault.calls, calls);
    std::optional<QString> found;
    vault.kept.read(ANN_ACCOUNT, [&found](const VaultAnswer& answer) {
        // A missing password becomes an empty string, so that found is set once the answer is in,
        // whether or not anything was stored.
        found = answer.password.value_or(QString());
    });
    QTRY_VERIFY(found);
    QCOMPARE(*found, kept);
}

void TestPasswordKeeper::without_keyring_keeps_for_this_run()
{
    AbsentVault keyring;
    PasswordKeeper keeper(keyring);
    RecordingBoxes boxes;
    keeper.set_view(boxes);

    keeper.look_up(ANN);
    QTRY_COMPARE(boxes.fills.size(), 2);
    QCOMPARE(boxes.notes, QStringList{THIS_RUN_ONLY});
    QVERIFY(keeper.this_run_only());
    QCOMPARE(boxes.server, QString());
    QCOMPARE(boxes.account, QString());

    // From then on the keyring is not asked again, and the note is not repeated.
    const int asked = keyring.calls;
    keeper.keep(ANN, "bouncer-pass", "account-pass");
    // Moves to another server and back, so the boxes are emptied in between and the last fill must
    // come from memory.
    keeper.look_up({"irc.other", 6667, "ann", {}});
    QTRY_COMPARE(boxes.fills.size(), 4);
    keeper.look_up(ANN);
    QTRY_COMPARE(boxes.fills.size(), 6);
    QCOMPARE(boxes.server, "bouncer-pass");
    QCOMPARE(boxes.account, "account-pass");
    QCOMPARE(keyring.calls, asked);
    QCOMPARE(boxes.notes, QStringList{THIS_RUN_ONLY});
}

void TestPasswordKeeper::answers_after_the_keeper_is_gone_are_dropped()
{
    RecordingVault working;
    AbsentVault absent;
    RecordingBoxes boxes;
    // One vault answers and the other fails, so both ways of handling an answer are tried on a
    // keeper that no longer exists.
    for (PasswordVault* vault : std::initializer_list<PasswordVault*>{&working, &absent}) {
        auto keeper = std::make_unique<PasswordKeeper>(*vault);
        keeper->set_view(boxes);
        keeper->look_up(ANN);
        keeper->keep(ANN, "bouncer-pass", "account-pass");
        // Destroys the keeper while its calls are unanswered. The vaults and boxes live on, so the
        // callbacks still run during settle() and must reach neither the keeper nor the view.
        keeper.reset();
        settle();
    }
    QVERIFY(boxes.fills.isEmpty());
    QVERIFY(boxes.notes.isEmpty());
}

void TestPasswordKeeper::a_slow_keyring_keeps_what_was_typed_last()
{
    AbsentVault absent;
    HeldVault keyring(absent);
    PasswordKeeper keeper(keyring);
    RecordingBoxes boxes;
    keeper.set_view(boxes);

    keeper.keep(ANN, "bouncer-pass", "first-try");
    // Nothing has been released yet, so the writes of the first connect are still waiting when the
    // password changes.
    keeper.keep(ANN, "bouncer-pass", "account-pass");
    // The first failure alone switches the keeper to memory, which must then hold account-pass and
    // not first-try.
    keyring.release_one();
    QVERIFY(keeper.this_run_only());
    // The calls still waiting in the keyring neither hide nor undo what memory keeps.
    keeper.look_up(ANN);
    QTRY_COMPARE(boxes.fills.size(), 2);
    // The remaining calls fail one by one after the switch. The look-up that follows shows that
    // these late failures did not bring first-try back.
    while (keyring.held() > 0)
        keyring.release_one();
    keeper.look_up(ANN);
    QTRY_COMPARE(boxes.fills.size(), 4);
    QCOMPARE(boxes.fills, (QStringList{"server=bouncer-pass", "account=account-pass",
                                       "server=bouncer-pass", "account=account-pass"}));
    QCOMPARE(boxes.notes, QStringList{THIS_RUN_ONLY});
}

void TestPasswordKeeper::a_connect_outdates_the_look_up_before_it()
{
    RecordingVault vault;
    store(vault, ANN_ACCOUNT, "old-pass");
    HeldVault keyring(vault);
    PasswordKeeper keeper(keyring);
    RecordingBoxes boxes;
    keeper.set_view(boxes);

    keeper.look_up(ANN);
    // The reads were queued first, so old-pass comes back after this call. Filling it in would
    // replace what the user typed.
    keeper.keep(ANN, {}, "typed-pass");
    while (keyring.held() > 0)
        keyring.release_one();
    // The boxes keep what was typed, and the next connect with it asks nothing more.
    QVERIFY(boxes.fills.isEmpty());
    vault.calls.clear();
    keeper.keep(ANN, {}, "typed-pass");
    QCOMPARE(keyring.held(), 0);
    std::optional<QString> found;
    vault.kept.read(ANN_ACCOUNT, [&found](const VaultAnswer& answer) { found = answer.password; });
    // Waits for a password and not just for an answer, as a missing one would leave found empty.
    QTRY_VERIFY(found);
    QCOMPARE(*found, "typed-pass");
}

QTEST_GUILESS_MAIN(TestPasswordKeeper)
#include "test_password_keeper.moc"
