// What others can make the client hold stays within its budget: fabricated senders that never
// finish, nickname changes, nicknames of 60 KB and filed pictures of nearly 1 MB each. The
// heap after each is measured against the part of the budget it belongs to.

#include "memory_budget.h"
#include "memory_in_use.h"
#include "session_rig.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr qsizetype MEGABYTE = 1024 * 1024;
// A stroke piece of 400 bytes with its separator, as long as a line leaves room for.
const QString PIECE = QStringLiteral("_121020") + QStringLiteral("1020").repeated(98);
// With a piece of 16 bytes: 1,040,016 bytes, just within what one sender may send.
constexpr int PIECES_PER_SENDER = 2600;
const QString LAST_PIECE = QStringLiteral("_12102010201020");
// 2,540 pieces: 1,016,000 bytes, 0.97 MB.
constexpr int PIECES_PER_FILED = 2540;
// Room for what the maps, the renderings and the allocator need beside the counted bytes.
constexpr qint64 SLACK = 8 * MEGABYTE;
const QString CROWDED =
    QStringLiteral("09:30 受信中の絵が多すぎるので、古いものから受け取りをやめました");

QString painter(int i)
{
    return QStringLiteral("p%1").arg(i);
}

} // namespace

class TestMemoryBudget : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void fabricated_senders_stay_within_the_pending_total();
    void nick_changes_carry_the_picture();
    void long_nicknames_keep_nothing();
    void huge_filed_pictures_stay_within_the_history_cap();

private:
    void send_pieces(const QString& nick, int pieces);
    // Heap grown since init, told when past limit.
    void check_growth(qint64 limit, const char* what);

    QTemporaryDir m_dir;
    std::unique_ptr<FakeSessionRig> m_rig;
    qint64 m_before = 0;
};

void TestMemoryBudget::init()
{
    m_rig = std::make_unique<FakeSessionRig>(m_dir.path());
    QVERIFY(m_rig->join());
    // The first filing loads the font and fills the caches: only what follows is counted.
    m_rig->file(QStringLiteral("warm"), {QStringLiteral("_121020")});
    m_rig->channel.statuses.clear();
    m_before = heap_in_use();
}

void TestMemoryBudget::cleanup()
{
    m_rig.reset();
}

void TestMemoryBudget::send_pieces(const QString& nick, int pieces)
{
    for (int p = 0; p < pieces; ++p)
        m_rig->session.recv(nick, PIECE);
}

void TestMemoryBudget::check_growth(qint64 limit, const char* what)
{
    const qint64 growth = heap_in_use() - m_before;
    QVERIFY2(growth < limit,
             qPrintable(QStringLiteral("%1: the heap grew by %2 MB, not under %3 MB")
                            .arg(what)
                            .arg(growth / MEGABYTE)
                            .arg(limit / MEGABYTE)));
}

// 2,000 senders of 1,040,016 bytes each, none ever finished: 2 GB sent, the oldest dropped.
void TestMemoryBudget::fabricated_senders_stay_within_the_pending_total()
{
    constexpr int SENDERS = 2000;
    for (int i = 0; i < SENDERS; ++i) {
        send_pieces(painter(i), PIECES_PER_SENDER);
        m_rig->session.recv(painter(i), LAST_PIECE);
    }

    check_growth(memory_budget::PENDING_TOTAL + SLACK, "2,000 fabricated senders");
    const ModMain& state = m_rig->state;
    QVERIFY(state.pending_pics.count() <= memory_budget::PENDING_TOTAL / (PIECES_PER_SENDER * 400));
    QVERIFY(state.pending_pics.contains(painter(SENDERS - 1)));
    QVERIFY(!state.pending_pics.contains(painter(0)));
    QCOMPARE(m_rig->channel.statuses, QStringList{CROWDED});

    // An honest sender still gets its picture through whole.
    m_rig->file(QStringLiteral("alice"), {QStringLiteral("_131020"), QStringLiteral("_1410")});
    QCOMPARE(m_rig->state.pic_store.value(m_rig->session.views().newest()),
             QStringLiteral("_131020|_1410|"));
}

// 300 nickname changes, each after 1 MB: the picture goes with the name, and an erasure under
// the new name frees it.
void TestMemoryBudget::nick_changes_carry_the_picture()
{
    constexpr int CHANGES = 300;
    for (int i = 0; i < CHANGES; ++i) {
        send_pieces(painter(i), PIECES_PER_FILED);
        m_rig->socket.feed((':' + painter(i) + "!u@h NICK :" + painter(i + 1) + "\r\n").toLatin1());
        QVERIFY(!m_rig->state.pending_pics.contains(painter(i)));
        QCOMPARE(m_rig->state.pending_pics.stored_size(painter(i + 1)),
                 qsizetype(PIECES_PER_FILED) * 400);
        m_rig->session.recv(painter(i + 1), QStringLiteral("!CLS"));
    }

    check_growth(memory_budget::PENDING_PER_SENDER + SLACK, "300 nickname changes");
    QCOMPARE(m_rig->state.pending_pics.count(), 0);
    QCOMPARE(m_rig->channel.statuses, QStringList{});
}

// 2,000 senders whose names take 60 KB: no picture is kept for any of them.
void TestMemoryBudget::long_nicknames_keep_nothing()
{
    constexpr int SENDERS = 2000;
    for (int i = 0; i < SENDERS; ++i) {
        const QString nick = painter(i) + QString(60 * 1024, u'n');
        m_rig->session.recv(nick, PIECE);
        m_rig->session.recv(nick, QStringLiteral("!CLS"));
        m_rig->session.recv(nick, PIECE);
    }

    check_growth(SLACK, "2,000 nicknames of 60 KB");
    QCOMPARE(m_rig->state.pending_pics.count(), 0);
}

// 600 pictures of 0.97 MB filed: the oldest leave memory for the store, from which the views
// read them back as they come to show them, a few at a time.
void TestMemoryBudget::huge_filed_pictures_stay_within_the_history_cap()
{
    constexpr int PICTURES = 600;
    const QStringList pieces(PIECES_PER_FILED, PIECE);
    for (int k = 0; k < PICTURES; ++k)
        m_rig->file(painter(k % 7), pieces);

    check_growth(memory_budget::HISTORY_BYTES + SLACK, "600 pictures of 0.97 MB");
    const history::HistoryViews& views = m_rig->session.views();
    // The warming picture was the first.
    QCOMPARE(views.newest(), PICTURES + 1);
    QVERIFY(views.oldest() > 1);
    QCOMPARE(m_rig->state.pic_store.count(), views.newest() - views.oldest() + 1);
    QVERIFY(views.held_bytes() <= memory_budget::HISTORY_BYTES);
    QCOMPARE(views.first(), 1);
    QCOMPARE(views.min(), m_rig->state.view_count);
    for (int view = 0; view < m_rig->state.view_count; ++view)
        QVERIFY(views.has_picture(view));
    m_rig->session.views().set_value(views.min());
    for (int view = 0; view < m_rig->state.view_count; ++view)
        QVERIFY(views.has_picture(view));
    QVERIFY(views.read_back_bytes() <= memory_budget::HISTORY_READ_BACK);
    check_growth(memory_budget::HISTORY_BYTES + memory_budget::HISTORY_READ_BACK + SLACK,
                 "600 pictures of 0.97 MB, the oldest read back");
    QCOMPARE(m_rig->channel.statuses, QStringList{});
}

QTEST_MAIN(TestMemoryBudget)
#include "test_memory_budget.moc"
