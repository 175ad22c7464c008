// Unfinished pictures under their bounds: the total across senders, the nickname length, the
// nickname changes, and no key left behind once a picture ends.

#include "manual_clock.h"
#include "reception.h"
#include "reception_events.h"

#include <QHash>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using history::HistoryViews;
using history::PENDING_SENDER_OVERHEAD;
using history::PictureSaver;
using history::Reception;
using reception_events::expand_events;
using reception_events::expand_picture;
using reception_events::PIECE_BYTES;

namespace {
// Status lines carry hours and minutes only, hence the 09:04 in the expected texts.
const QDateTime FILING_TIME(QDate(2024, 3, 5), QTime(9, 4, 56));
const QString CROWDED =
    QStringLiteral("09:04 受信中の絵が多すぎるので、古いものから受け取りをやめました");
const QString TOO_LARGE = QStringLiteral(" さんの絵が大きすぎるので受け取りませんでした");
// Small caps, so that rows reach them: ten pieces a sender, four full senders in all.
constexpr qsizetype SMALL_LIMIT = 10 * PIECE_BYTES;
// The total charges each sender an overhead besides its pieces, so four full senders fill it to
// the last byte and a fifth cannot fit.
constexpr qsizetype SMALL_TOTAL = 4 * (SMALL_LIMIT + PENDING_SENDER_OVERHEAD);
// One character over the longest ASCII nickname that is kept.
const QString LONG_NICK = QString(65, u'n');
constexpr int RANDOM_STEPS = 1500;

QString too_large(const QString& nick)
{
    return QStringLiteral("09:04 ") + nick + TOO_LARGE;
}

// What a sender is sending as the test sees it: the pieces since its picture started, and
// whether reception dropped some of them.
struct Sent
{
    // Each piece is followed by a bar, the same form as in pending_pics, so the two compare
    // directly.
    QString picture;
    // Stays set until the picture ends, since a later piece cannot bring the lost ones back.
    bool dropped = false;
};
} // namespace

class TestPendingPictures : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void crowded_senders_lose_the_oldest_picture_data();
    void crowded_senders_lose_the_oldest_picture();
    void nick_change_carries_the_picture_data();
    void nick_change_carries_the_picture();
    void long_nicknames_keep_nothing_data();
    void long_nicknames_keep_nothing();
    void keys_leave_with_their_pictures_data();
    void keys_leave_with_their_pictures();
    void caps_hold_for_random_senders_data();
    void caps_hold_for_random_senders();

private:
    void use_caps(qsizetype limit, qsizetype total);
    // Each event is "<nick> <payload>" or ":<old> NICK <new>"; the pictures filed meanwhile
    // are noted as "<sender> <picture>".
    void run(const QStringList& events);
    // Carries out one event already written out in full; run() expands the shorthand first.
    void event(const QString& event);
    // Takes the expected pictures in shorthand, such as "b 10 pieces".
    void compare_pending(const QStringList& expected);
    void random_event(QRandomGenerator& random, const QStringList& nicks);
    void check_caps(const QStringList& nicks, const QString& where);

    // One folder serves the whole run; init() does not renew it, and reception is told never to
    // save.
    QTemporaryDir m_dir;
    ModMain m_state;
    ManualClock m_clock{FILING_TIME};
    std::unique_ptr<HistoryViews> m_views;
    std::unique_ptr<PictureSaver> m_saver;
    std::unique_ptr<Reception> m_reception;
    QStringList m_status;
    QStringList m_filed;
    // The caps now in force, kept so that check_caps() can test against them.
    qsizetype m_limit = 0;
    qsizetype m_total = 0;
    // The random test's own model of each nickname, kept apart from reception and compared with it
    // after every step.
    QHash<QString, Sent> m_sent;
};

void TestPendingPictures::init()
{
    m_state = ModMain{};
    startup(m_state, [] {});
    m_state.view_count = 3;
    m_views = std::make_unique<HistoryViews>(m_state);
    m_views->view_change();
    m_saver = std::make_unique<PictureSaver>(m_dir.path(), m_clock);
    m_status.clear();
    m_filed.clear();
    m_sent.clear();
    // Builds the reception with the default caps, after the views and saver it needs; tests that
    // want small caps call this again.
    use_caps(history::PENDING_LIMIT, memory_budget::PENDING_TOTAL);
}

void TestPendingPictures::use_caps(qsizetype limit, qsizetype total)
{
    m_limit = limit;
    m_total = total;
    // Replaces the reception, so tests call this before their first event. Status texts go to
    // m_status, where tests compare them.
    m_reception = std::make_unique<Reception>(
        m_state, *m_views, *m_saver, m_clock, [] { return false; },
        [this](const QString& text) { m_status.append(text); }, limit, total);
}

void TestPendingPictures::run(const QStringList& events)
{
    for (const QString& e : expand_events(events))
        event(e);
}

void TestPendingPictures::event(const QString& event)
{
    if (event.startsWith(u':')) {
        // ":alice NICK ally" splits into "alice", "NICK" and "ally", so words 0 and 2 are the old
        // and new nicknames.
        const QStringList words = event.mid(1).split(u' ');
        m_reception->rename(words[0], words[2]);
        return;
    }
    // Splits at the first blank only, so a payload may hold blanks of its own.
    const qsizetype blank = event.indexOf(u' ');
    const QString nick = event.left(blank);
    // A true result means a picture was filed, and it is then the newest one in the store.
    if (m_reception->recv(nick, event.mid(blank + 1)))
        m_filed.append(nick + u' ' + m_state.pic_store.value(m_views->newest()));
}

// Read without adding keys: every expected "<nick> <picture>" is pending, and nothing else.
void TestPendingPictures::compare_pending(const QStringList& expected)
{
    // The count rules out extra keys, which the loop over the expected ones would not notice.
    QCOMPARE(m_state.pending_pics.count(), int(expected.size()));
    for (const QString& pending : expected) {
        const qsizetype blank = pending.indexOf(u' ');
        QCOMPARE(QString::fromUtf8(m_state.pending_pics.stored(pending.left(blank))),
                 expand_picture(pending.mid(blank + 1)));
    }
}

void TestPendingPictures::crowded_senders_lose_the_oldest_picture_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("expected_filed");
    QTest::addColumn<QStringList>("expected_pending");
    QTest::addColumn<QStringList>("expected_status");

    using L = QStringList;
    const L four_full{"a 10 pieces", "b 10 pieces", "c 10 pieces", "d 10 pieces"};
    // Reaching the total exactly is allowed; only going past it drops a picture.
    QTest::newRow("four full pictures fit the total")
        << four_full + L{"a !DRAW", "b !DRAW", "c !DRAW", "d !DRAW"}
        << L{"a 10 pieces", "b 10 pieces", "c 10 pieces", "d 10 pieces"} << L{} << L{};
    // After the drop, a's two further pieces belong to the lost picture and are ignored up to its
    // !DRAW, which files nothing. The next piece starts a new picture that is filed as usual.
    QTest::newRow("a new sender past the total drops the oldest-started, told once")
        << four_full + L{"e 1 pieces", "a 2 pieces", "a !DRAW", "a _131020", "a !DRAW"}
        << L{"a _131020|"} << L{"b 10 pieces", "c 10 pieces", "d 10 pieces", "e 1 pieces"}
        << L{CROWDED};
    // Age counts from the first piece: h began after a to d but before f, g and i, so those four
    // go first. Since h began, 33 pieces arrive from h, f, g and i, and h keeps all six of its
    // own.
    QTest::newRow("a picture begun during a flood stays whole while the flood sends less "
                  "than the total")
        << four_full +
               L{"h 3 pieces", "f 10 pieces", "g 10 pieces", "i 10 pieces", "h 3 pieces", "h !DRAW"}
        << L{"h 6 pieces"} << L{"f 10 pieces", "g 10 pieces", "i 10 pieces"} << L{CROWDED};
    // With j the flood sends 40 pieces, the whole total, and h has become the oldest. Its last
    // three pieces and its !DRAW then file nothing.
    QTest::newRow("a flood that sends the whole total again reaches it too")
        << four_full + L{"h 3 pieces",  "f 10 pieces", "g 10 pieces", "i 10 pieces",
                         "j 10 pieces", "h 3 pieces",  "h !DRAW"}
        // The mark h left takes room: f goes as well.
        << L{} << L{"g 10 pieces", "i 10 pieces", "j 10 pieces"} << L{CROWDED};
    // Five senders hold 32 pieces, and a's seven more make 39. That is under the 40 pieces of four
    // full senders, but the fifth overhead takes the sum past the total. As the oldest, a loses
    // its own picture.
    QTest::newRow("the oldest picture growing past the total drops itself")
        << L{"a 1 pieces", "b 10 pieces", "c 10 pieces", "d 10 pieces",
             "e 1 pieces", "a 7 pieces",  "a !DRAW"}
        << L{} << L{"b 10 pieces", "c 10 pieces", "d 10 pieces", "e 1 pieces"} << L{CROWDED};
    // The notice is given once per crowded spell. Here the pictures under way all end before f
    // starts, so the drop caused by j is told again.
    QTest::newRow("told again once the pictures under way fit in half the total")
        << four_full + L{"e 1 pieces",  "b !CLS",      "c !CLS",      "d !DRAW",     "e !CLS",
                         "f 10 pieces", "g 10 pieces", "h 10 pieces", "i 10 pieces", "j 1 pieces"}
        << L{"d 10 pieces"} << L{"g 10 pieces", "h 10 pieces", "i 10 pieces", "j 1 pieces"}
        << L{CROWDED, CROWDED};
    // The eleventh piece from d breaks both its own limit and the total. The sender's limit has to
    // act first, otherwise a, the oldest, would lose its picture for d's excess.
    QTest::newRow("a picture too large for its sender drops nobody else's")
        << L{"a 10 pieces", "b 10 pieces", "c 10 pieces", "d 10 pieces", "d 1 pieces", "e 1 pieces"}
        << L{} << L{"a 10 pieces", "b 10 pieces", "c 10 pieces", "e 1 pieces"} << L{too_large("d")};
}

void TestPendingPictures::crowded_senders_lose_the_oldest_picture()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected_filed);
    QFETCH(QStringList, expected_pending);
    QFETCH(QStringList, expected_status);
    // Has to precede run(), as it replaces the reception that takes the events.
    use_caps(SMALL_LIMIT, SMALL_TOTAL);

    run(events);

    QStringList filed;
    for (const QString& picture : expected_filed) {
        const qsizetype blank = picture.indexOf(u' ');
        // Expands only the picture part; the nickname and the blank after it are copied as they
        // are.
        filed.append(picture.left(blank + 1) + expand_picture(picture.mid(blank + 1)));
    }
    QCOMPARE(m_filed, filed);
    compare_pending(expected_pending);
    QCOMPARE(m_status, expected_status);
    // Checked against the reception's own count as well, which the list of pending pictures does
    // not show.
    QVERIFY(m_reception->pending_bytes() <= SMALL_TOTAL);
}

void TestPendingPictures::nick_change_carries_the_picture_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("expected_filed");
    QTest::addColumn<QStringList>("expected_pending");
    QTest::addColumn<QStringList>("expected_status");

    using L = QStringList;
    QTest::newRow("the rest under the new nickname completes the picture")
        << L{"alice _1210", ":alice NICK ally", "ally _1212", "ally !DRAW"}
        << L{"ally _1210|_1212|"} << L{} << L{};
    // Both !DRAW markers find nothing: the picture left alice with the change and was erased under
    // ally.
    QTest::newRow("an erasure under the new nickname clears it")
        << L{"alice _1210", ":alice NICK ally", "ally !CLS", "ally !DRAW", "alice !DRAW"} << L{}
        << L{} << L{};
    QTest::newRow("the picture under way moves, the old nickname keeps nothing")
        << L{"alice _1210", ":alice NICK ally"} << L{} << L{"ally _1210|"} << L{};
    QTest::newRow("the old nickname starts afresh")
        << L{"alice _1210", ":alice NICK ally", "alice _1310", "alice !DRAW", "ally !DRAW"}
        << L{"alice _1310|", "ally _1210|"} << L{} << L{};
    // The moved picture takes the place of bob's own, and the two are not joined: _2210 is gone
    // from the result.
    QTest::newRow("a picture left under the new nickname is replaced")
        << L{"bob _2210", "alice _1210", ":alice NICK bob", "bob _1212", "bob !DRAW"}
        << L{"bob _1210|_1212|"} << L{} << L{};
    QTest::newRow("changes in a row")
        << L{"alice _1210", ":alice NICK b", "b _1212", ":b NICK c", "c !DRAW"}
        << L{"c _1210|_1212|"} << L{} << L{};
    QTest::newRow("a sender with nothing under way")
        << L{":bob NICK carol", "carol _1210", "carol !DRAW"} << L{"carol _1210|"} << L{} << L{};
    QTest::newRow("the same nickname again")
        << L{"alice _1210", ":alice NICK alice", "alice !DRAW"} << L{"alice _1210|"} << L{} << L{};
    // Nicknames differ by letter case, so the picture moves from alice to Alice and only the
    // second !DRAW files it.
    QTest::newRow("letter case only")
        << L{"alice _1210", ":alice NICK Alice", "alice !DRAW", "Alice !DRAW"} << L{"Alice _1210|"}
        << L{} << L{};
    // The drop mark moves along with the nickname: _1210 still belongs to the picture that was too
    // large and is ignored until !DRAW, after which _1310 starts afresh. The notice names alice,
    // who held the picture when it was dropped.
    QTest::newRow("a dropped picture stays dropped under the new nickname")
        << L{"alice 2622 pieces", ":alice NICK ally", "ally _1210",
             "ally !DRAW",        "ally _1310",       "ally !DRAW"}
        << L{"ally _1310|"} << L{} << L{too_large("alice")};
    // Nothing is kept under the long nickname, and alice does not get the picture back either.
    QTest::newRow("to a nickname too long to keep, the picture goes")
        << L{"alice _1210", ":alice NICK " + LONG_NICK, LONG_NICK + " _1212", LONG_NICK + " !DRAW",
             "alice !DRAW"}
        << L{} << L{} << L{};
}

void TestPendingPictures::nick_change_carries_the_picture()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected_filed);
    QFETCH(QStringList, expected_pending);
    QFETCH(QStringList, expected_status);

    run(events);

    QCOMPARE(m_filed, expected_filed);
    compare_pending(expected_pending);
    QCOMPARE(m_status, expected_status);
}

void TestPendingPictures::long_nicknames_keep_nothing_data()
{
    QTest::addColumn<QString>("nick");
    QTest::addColumn<bool>("kept");

    QTest::newRow("64 ASCII bytes") << QString(64, u'n') << true;
    QTest::newRow("65 ASCII bytes") << LONG_NICK << false;
    // The limit counts two bytes for such a character, so 32 of them make 64. UTF-8 would need
    // three each, 96 in all, and would wrongly refuse this nickname.
    QTest::newRow("32 Japanese characters, 64 bytes") << QString(32, u'な') << true;
    QTest::newRow("33 Japanese characters, 66 bytes") << QString(33, u'な') << false;
    QTest::newRow("64 half-width katakana, a byte each") << QString(64, u'ｱ') << true;
    QTest::newRow("60 KB") << QString(60 * 1024, u'n') << false;
}

void TestPendingPictures::long_nicknames_keep_nothing()
{
    QFETCH(QString, nick);
    QFETCH(bool, kept);

    run({nick + " _1210", nick + " _1212"});
    // Checked halfway, while the picture is still under way, since a refused nickname must not
    // hold a key even for a moment.
    QCOMPARE(m_state.pending_pics.count(), kept ? 1 : 0);
    run({nick + " !DRAW", nick + " _1310", nick + " !CLS"});

    QCOMPARE(m_filed, kept ? QStringList{nick + " _1210|_1212|"} : QStringList{});
    compare_pending({});
    // Once everything has ended, the overhead charged for the sender must be given back too.
    QCOMPARE(m_reception->pending_bytes(), 0);
}

void TestPendingPictures::keys_leave_with_their_pictures_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<int>("expected_keys");

    using L = QStringList;
    QTest::newRow("filed") << L{"alice _1210", "alice !DRAW"} << 0;
    QTest::newRow("erased") << L{"alice _1210", "alice !CLS"} << 0;
    QTest::newRow("under way") << L{"alice _1210", "bob _2210"} << 2;
    // Looking up a sender that has sent nothing must not create an empty key for it.
    QTest::newRow("markers with nothing under way") << L{"bob !DRAW", "carol !CLS"} << 0;
    // The marker is matched with its letter case, so "!draw" is ordinary chat.
    QTest::newRow("chat text") << L{"bob hello", "bob !draw"} << 0;
    // The key goes at the drop itself, without waiting for a !DRAW or !CLS.
    QTest::newRow("dropped as too large") << L{"alice 2622 pieces"} << 0;
    L filed;
    L unfinished;
    for (int i = 0; i < 2000; ++i) {
        filed << QStringLiteral("p%1 _1210").arg(i) << QStringLiteral("p%1 !DRAW").arg(i);
        unfinished << QStringLiteral("p%1 _1210").arg(i);
    }
    QTest::newRow("2,000 senders, each filed") << filed << 0;
    // Also shows that 2,000 small pictures fit the default total without any being dropped.
    QTest::newRow("2,000 senders, each under way") << unfinished << 2000;
}

void TestPendingPictures::keys_leave_with_their_pictures()
{
    QFETCH(QStringList, events);
    QFETCH(int, expected_keys);

    run(events);

    QCOMPARE(m_state.pending_pics.count(), expected_keys);
}

void TestPendingPictures::caps_hold_for_random_senders_data()
{
    QTest::addColumn<quint32>("seed");
    for (quint32 seed = 1; seed <= 12; ++seed)
        QTest::addRow("seed %u", seed) << seed;
}

// Whatever the senders do, the caps hold, no key outlives its picture, and a filed picture is
// what its sender sent: all of it, or only the end where reception dropped the rest.
void TestPendingPictures::caps_hold_for_random_senders()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    // Four pieces of the largest size, 502 bytes each with the bar, make 2008 and pass the limit
    // of 2000. The total varies by seed, so either cap may be the tighter one.
    use_caps(2000, random.bounded(3000, 30000));
    // The half-width nickname is just short enough to be kept; LONG_NICK never is.
    const QStringList nicks{"a", "b", "c", "d", "e", "f", "g", QString(64, u'ｱ'), LONG_NICK};
    for (int step = 0; step < RANDOM_STEPS; ++step) {
        random_event(random, nicks);
        check_caps(nicks, QStringLiteral("seed %1, step %2").arg(seed).arg(step));
        // A failed QVERIFY returns only from the helper it stands in, so the loop has to stop
        // itself.
        if (QTest::currentTestFailed())
            return;
    }
}

void TestPendingPictures::random_event(QRandomGenerator& random, const QStringList& nicks)
{
    const QString nick = nicks[random.bounded(int(nicks.size()))];
    const int roll = random.bounded(100);
    // This reference is not used after a nickname change, because take() and the insertion below
    // it may move or remove the entry.
    Sent& sent = m_sent[nick];
    // Of 100 rolls, 10 change a nickname, 15 send !DRAW, 10 send !CLS and 65 send a piece.
    if (roll < 10) {
        const QString to = nicks[random.bounded(int(nicks.size()))];
        event(QStringLiteral(":%1 NICK %2").arg(nick, to));
        // A change to the same nickname leaves the picture where it is, in the model as well.
        if (to != nick) {
            const Sent moved = m_sent.take(nick);
            // Overwrites whatever the new nickname was sending, as reception does, and takes the
            // drop mark along. Comparing size() with a byte limit works because every nickname in
            // the list has one byte per character.
            m_sent[to] = to.size() > memory_budget::NICK_BYTES ? Sent{} : moved;
        }
        return;
    }
    if (roll < 25) {
        const qsizetype filed = m_filed.size();
        event(nick + QStringLiteral(" !DRAW"));
        // An unchanged list means there was nothing to file, and there is nothing to compare.
        if (m_filed.size() > filed) {
            const QString picture = m_filed.last().mid(nick.size() + 1);
            // A picture that lost pieces may be filed as the last part of what was sent, but never
            // with a gap or a foreign piece.
            QVERIFY(sent.dropped ? sent.picture.endsWith(picture) : sent.picture == picture);
        }
        sent = Sent{};
        return;
    }
    if (roll < 35) {
        event(nick + QStringLiteral(" !CLS"));
        sent = Sent{};
        return;
    }
    QString piece = QStringLiteral("_1");
    // Adds 1 to 499 digits, so a piece is 3 to 501 characters long before its bar.
    for (int n = random.bounded(1, 500); n > 0; --n)
        piece += QChar(u'0' + random.bounded(10));
    event(nick + u' ' + piece);
    // Nothing is kept for a nickname that is too long, so the model must stay empty for it.
    if (nick.size() <= memory_budget::NICK_BYTES)
        sent.picture += piece + u'|';
}

void TestPendingPictures::check_caps(const QStringList& nicks, const QString& where)
{
    qsizetype held = 0;
    int keys = 0;
    for (const QString& nick : nicks) {
        const qsizetype size = m_state.pending_pics.stored_size(nick);
        QVERIFY2(size <= m_limit, qPrintable(where));
        if (!m_state.pending_pics.contains(nick))
            continue;
        ++keys;
        // Adds up the way the total is defined, overhead included, without relying on
        // pending_bytes().
        held += size + PENDING_SENDER_OVERHEAD;
        // A key with an empty picture would be one left behind.
        QVERIFY2(size > 0 && nick.size() <= memory_budget::NICK_BYTES, qPrintable(where));
        Sent& sent = m_sent[nick];
        // Whatever is kept is the end of what was sent; less than all of it is a drop.
        const QString kept = QString::fromUtf8(m_state.pending_pics.stored(nick));
        QVERIFY2(sent.picture.endsWith(kept), qPrintable(where));
        // If "_11|_12|_13|" was sent and only "_13|" is kept, the first two pieces were dropped.
        sent.dropped = sent.dropped || kept != sent.picture;
    }
    // Catches the senders skipped above: pieces were sent, the picture has not ended, yet no key
    // is left.
    for (auto it = m_sent.begin(); it != m_sent.end(); ++it)
        it->dropped =
            it->dropped || (!it->picture.isEmpty() && !m_state.pending_pics.contains(it.key()));
    // The loop counts keys of known nicknames only; a larger count in the store would mean a key
    // under some other name.
    QVERIFY2(keys == m_state.pending_pics.count(), qPrintable(where));
    QVERIFY2(held <= m_total && m_reception->pending_bytes() <= m_total, qPrintable(where));
    // Checks that at least one notice was given since the row began, not one for each drop,
    // because crowding is told only once per spell.
    const bool any_dropped =
        std::any_of(m_sent.cbegin(), m_sent.cend(), [](const Sent& sent) { return sent.dropped; });
    QVERIFY2(!any_dropped || !m_status.isEmpty(), qPrintable(where));
}

QTEST_MAIN(TestPendingPictures)
#include "test_pending_pictures.moc"
