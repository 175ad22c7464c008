// A hundred senders whose picture lines interleave on the wire: every picture is filed whole
// under its own sender, in the order of the end markers.

#include "picture_string.h"
#include "session_rig.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

#include <deque>

namespace {

constexpr int SENDERS = 100;
constexpr quint32 SEED = 20240501;

QString sender(int i)
{
    return QStringLiteral("p%1").arg(i, 3, 10, QChar(u'0'));
}

// One to four chunks of one stroke each, of 7 to about 390 characters.
QStringList chunks_of(int i)
{
    QStringList chunks;
    for (int j = 0; j <= i % 4; ++j) {
        QString chunk = picture::stroke_header(1 + i % 12, 2, float(i), float(j));
        for (int p = 0; p < (i * 7 + j * 31) % 96; ++p)
            chunk += picture::point_group(float((i + p) % 256), float((j * 30 + p) % 128));
        chunks.append(chunk);
    }
    return chunks;
}

QByteArray privmsg(const QString& nick, const QString& text)
{
    return (':' + nick + "!user@10.0.0.1 PRIVMSG #tekuri_free :" + text + "\r\n").toLatin1();
}

struct Traffic
{
    QByteArray bytes;
    // The pictures in the order of their end markers: sender, picture string as filed.
    QList<std::pair<QString, QString>> pictures;
};

// Every sender's lines, each sender in order, the senders mixed at random. Every tenth
// sender first draws something it erases; chat lines fall in between.
Traffic interleaved(QRandomGenerator& random)
{
    std::vector<std::deque<QString>> lines(SENDERS);
    for (int i = 0; i < SENDERS; ++i) {
        if (i % 10 == 0)
            lines[i] = {QStringLiteral("_121020"), QStringLiteral("!CLS")};
        for (const QString& chunk : chunks_of(i))
            lines[i].push_back(chunk);
        lines[i].push_back(QStringLiteral("!DRAW"));
    }
    Traffic traffic;
    for (int left = SENDERS; left > 0;) {
        const int i = int(random.bounded(SENDERS));
        if (lines[i].empty())
            continue;
        const QString text = lines[i].front();
        lines[i].pop_front();
        traffic.bytes += privmsg(sender(i), text);
        if (random.bounded(8) == 0)
            traffic.bytes += privmsg(QStringLiteral("chatter"), QStringLiteral("hello _all"));
        if (text == u"!DRAW") {
            traffic.pictures.append({sender(i), chunks_of(i).join(u'|') + u'|'});
            --left;
        }
    }
    return traffic;
}

} // namespace

class TestInterleavedSenders : public QObject
{
    Q_OBJECT

private slots:
    void each_picture_filed_whole_data();
    void each_picture_filed_whole();
};

void TestInterleavedSenders::each_picture_filed_whole_data()
{
    QTest::addColumn<int>("max_arrival");
    QTest::newRow("everything in one arrival") << 0;
    QTest::newRow("arrivals of 1 to 700 bytes, cutting lines anywhere") << 700;
    QTest::newRow("arrivals of 1 to 3 bytes") << 3;
}

void TestInterleavedSenders::each_picture_filed_whole()
{
    QFETCH(int, max_arrival);
    QRandomGenerator random(SEED);
    const Traffic traffic = interleaved(random);

    QTemporaryDir folder;
    FakeSessionRig rig(folder.path());
    QVERIFY(rig.join());

    for (qsizetype at = 0; at < traffic.bytes.size();) {
        const qsizetype n = max_arrival ? 1 + random.bounded(max_arrival) : traffic.bytes.size();
        rig.socket.feed(traffic.bytes.mid(at, n));
        at += n;
    }

    ModMain& state = rig.state;
    QCOMPARE(state.pic_store.count(), SENDERS);
    for (int k = 1; k <= SENDERS; ++k) {
        const QString where = QStringLiteral("picture %1, seed %2").arg(k).arg(SEED);
        QVERIFY2(state.pic_sender.value(k) == traffic.pictures[k - 1].first, qPrintable(where));
        QVERIFY2(state.pic_store.value(k) == traffic.pictures[k - 1].second, qPrintable(where));
    }
    QCOMPARE(rig.session.views().value(), SENDERS);
    QVERIFY(rig.channel.statuses.isEmpty());
}

QTEST_MAIN(TestInterleavedSenders)
#include "test_interleaved_senders.moc"
