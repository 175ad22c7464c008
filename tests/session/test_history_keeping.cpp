#include "entries_below.h"
#include "history_store.h"
#include "read_only_folder.h"
#include "session_rig.h"

#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// What the history shows: every view's pixels at the newest and at the oldest position, and
// the range.
struct Shown
{
    QList<QImage> newest_views;
    QList<QImage> oldest_views;
    int oldest = 0;
    int newest = 0;
    int min = 0;
    int max = 0;

    friend bool operator==(const Shown&, const Shown&) = default;
};

// One filed picture as the history keeps it.
struct Filed
{
    QString picture;
    QString sender;
    QString time;

    friend bool operator==(const Filed&, const Filed&) = default;
};

const QStringList SENDERS = {QStringLiteral("bob"), QStringLiteral("ann"), QStringLiteral("me")};

// Sessions one after the other on the same settings folder, as the program started again.
class Restarts
{
public:
    FakeSessionRig& start(const QString& word = QStringLiteral("free"), bool join = true)
    {
        m_rig.reset();
        m_rig = std::make_unique<FakeSessionRig>(pictures.path(), 3, settings.path());
        if (join)
            m_rig->join(word);
        return *m_rig;
    }
    FakeSessionRig& rig() { return *m_rig; }

    // count pictures, each from its own minute and one of three senders.
    void file(int count)
    {
        for (int i = 0; i < count; ++i) {
            const int n = m_filed++;
            m_rig->clock.advance(61'000);
            m_rig->file(SENDERS.at(n % SENDERS.size()),
                        {QStringLiteral("_19%1").arg(n % 256, 4, 16, QChar(u'0')),
                         QStringLiteral("_3%1").arg(n * 7 % 256, 4, 16, QChar(u'0'))});
        }
    }

    Shown shown()
    {
        history::HistoryViews& views = m_rig->session.views();
        Shown shown{{}, {}, views.oldest(), views.newest(), views.min(), views.max()};
        const int value = views.value();
        shown.newest_views = images();
        views.set_value(views.min());
        shown.oldest_views = images();
        views.set_value(value);
        return shown;
    }

    QList<Filed> filed()
    {
        ModMain& state = m_rig->state;
        QList<Filed> filed;
        for (int k = m_rig->session.views().oldest(); k <= m_rig->session.views().newest(); ++k)
            filed.append(
                {state.pic_store.value(k), state.pic_sender.value(k), state.pic_time.value(k)});
        return filed;
    }

    QTemporaryDir settings;
    QTemporaryDir pictures;

private:
    QList<QImage> images() const
    {
        QList<QImage> images;
        for (int view = 0; view < m_rig->state.view_count; ++view)
            images.append(m_rig->session.views().image(view));
        return images;
    }

    std::unique_ptr<FakeSessionRig> m_rig;
    int m_filed = 0;
};

// The lines the session told about the store.
QStringList store_news(const QStringList& statuses)
{
    return statuses.filter(QStringLiteral("履歴ファイル"));
}

} // namespace

class TestHistoryKeeping : public QObject
{
    Q_OBJECT

private slots:
    void a_restart_shows_the_same_history_data();
    void a_restart_shows_the_same_history();
    void numbering_goes_on_after_a_restart_data();
    void numbering_goes_on_after_a_restart();
    void channels_are_kept_apart();
    void clearing_forgets_the_channel_and_keeps_the_saved_files();
    void the_store_outcome_is_told_once_data();
    void the_store_outcome_is_told_once();
};

void TestHistoryKeeping::a_restart_shows_the_same_history_data()
{
    QTest::addColumn<int>("pictures");
    QTest::newRow("none") << 0;
    QTest::newRow("one") << 1;
    QTest::newRow("as many as the views") << 3;
    QTest::newRow("more than the views") << 7;
    QTest::newRow("many pages") << 600;
}

void TestHistoryKeeping::a_restart_shows_the_same_history()
{
    QFETCH(int, pictures);
    Restarts restarts;
    restarts.start();
    restarts.file(pictures);
    const Shown before = restarts.shown();
    const QList<Filed> filed = restarts.filed();
    QCOMPARE(filed.size(), pictures);
    restarts.start();
    QCOMPARE(restarts.filed(), filed);
    QVERIFY(restarts.shown() == before);
}

void TestHistoryKeeping::numbering_goes_on_after_a_restart_data()
{
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("after");
    QTest::newRow("none, then one") << 0 << 1;
    QTest::newRow("one, then one") << 1 << 1;
    QTest::newRow("five, then three") << 5 << 3;
}

void TestHistoryKeeping::numbering_goes_on_after_a_restart()
{
    QFETCH(int, before);
    QFETCH(int, after);
    Restarts restarts;
    restarts.start();
    restarts.file(before);
    restarts.start();
    restarts.file(after);
    QCOMPARE(restarts.rig().session.views().newest(), before + after);
    const QList<Filed> filed = restarts.filed();
    restarts.start();
    QCOMPARE(restarts.rig().session.views().oldest(), 1);
    QCOMPARE(restarts.filed(), filed);
}

void TestHistoryKeeping::channels_are_kept_apart()
{
    Restarts restarts;
    restarts.start(QStringLiteral("free"));
    restarts.file(3);
    const QList<Filed> free = restarts.filed();
    restarts.start(QStringLiteral("other"));
    QVERIFY(restarts.filed().isEmpty());
    restarts.file(2);
    QCOMPARE(restarts.rig().session.views().newest(), 2);
    const QList<Filed> other = restarts.filed();
    restarts.start(QStringLiteral("free"));
    QCOMPARE(restarts.filed(), free);
    restarts.start(QStringLiteral("other"));
    QCOMPARE(restarts.filed(), other);
}

void TestHistoryKeeping::clearing_forgets_the_channel_and_keeps_the_saved_files()
{
    Restarts restarts;
    restarts.start(QStringLiteral("other"));
    restarts.file(2);
    const QList<Filed> other = restarts.filed();
    restarts.start(QStringLiteral("free")).session.set_save(true);
    restarts.file(4);
    const QStringList saved = entries_below(restarts.pictures.path());
    QVERIFY(!saved.isEmpty());
    restarts.rig().session.clear_history();
    QVERIFY(restarts.filed().isEmpty());
    restarts.start(QStringLiteral("free"));
    QVERIFY(restarts.filed().isEmpty());
    restarts.file(1);
    QCOMPARE(restarts.rig().session.views().newest(), 1);
    restarts.start(QStringLiteral("other"));
    QCOMPARE(restarts.filed(), other);
    QCOMPARE(entries_below(restarts.pictures.path()), saved);
}

void TestHistoryKeeping::the_store_outcome_is_told_once_data()
{
    QTest::addColumn<QString>("folder"); // "", "read-only", "in use" or "damaged"
    QTest::addColumn<int>("kind");
    QTest::newRow("opened") << "" << int(history::StoreOutcome::Opened);
    QTest::newRow("read-only folder") << "read-only" << int(history::StoreOutcome::NotWritable);
    QTest::newRow("a second session") << "in use" << int(history::StoreOutcome::InUse);
    QTest::newRow("a damaged file") << "damaged" << int(history::StoreOutcome::Recreated);
}

void TestHistoryKeeping::the_store_outcome_is_told_once()
{
    QFETCH(QString, folder);
    QFETCH(int, kind);
    Restarts restarts;
    std::unique_ptr<ReadOnlyFolder> read_only;
    std::unique_ptr<FakeSessionRig> first;
    if (folder == "read-only") {
        read_only = std::make_unique<ReadOnlyFolder>(restarts.settings.path());
        if (!read_only->held())
            QSKIP("the folder cannot be made read-only here");
    } else if (folder == "in use") {
        first =
            std::make_unique<FakeSessionRig>(restarts.pictures.path(), 3, restarts.settings.path());
    } else if (folder == "damaged") {
        QFile file(QDir(restarts.settings.path()).filePath(history::HistoryStore::FILE_NAME));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(8192, 'x'));
    }
    FakeSessionRig& rig = restarts.start(QStringLiteral("free"), false);
    QCOMPARE(int(rig.session.history_outcome().kind), kind);
    QVERIFY(store_news(rig.channel.statuses).isEmpty());
    QVERIFY(rig.join());
    restarts.file(2);
    rig.session.flush_history();
    rig.session.disconnect();
    QVERIFY(rig.join());
    rig.session.flush_history();
    const QStringList told = kind == history::StoreOutcome::Opened
                                 ? QStringList()
                                 : QStringList{rig.session.history_outcome().text()};
    QCOMPARE(store_news(rig.channel.statuses), told);
    QCOMPARE(rig.session.views().newest(), 2);
    if (first)
        QVERIFY(store_news(first->channel.statuses).isEmpty());
}

QTEST_MAIN(TestHistoryKeeping)
#include "test_history_keeping.moc"
