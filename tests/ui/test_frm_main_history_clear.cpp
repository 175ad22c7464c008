/*
 * Checks that clearing the history asks first, that the answer holds across a restart, and that
 * the saved picture files outlive the clear. A restart is played by destroying the rig and
 * building another on the same two folders.
 */
#include "box_answer.h"
#include "entries_below.h"
#include "frm_main.h"
#include "main_window_rig.h"
#include "session_rig.h"

#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A main window over a session on the fake wire whose history store is in settings, joined
// to "#tekuri_free".
struct StoredWindowRig : FakeSessionRig
{
    // main is declared last because it takes references to pointer, owner and the base's state and
    // session, which must exist before it and outlast it. By the time this body runs main is
    // complete, so it can be set as the channel view before the join.
    StoredWindowRig(const QString& pictures, const QString& settings)
        : FakeSessionRig(pictures, 3, settings)
    {
        session.set_channel_view(main);
        join();
    }

    NullPointerSpeed pointer;
    QWidget owner;
    FrmMain main{state, session, owner, pointer, [] {}};
};

} // namespace

class TestFrmMainHistoryClear : public QObject
{
    Q_OBJECT

private slots:
    void clearing_asks_first_data();
    void clearing_asks_first();
    void a_clear_of_nothing_asks_nothing();
};

void TestFrmMainHistoryClear::clearing_asks_first_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("kept"); // pictures in memory and after a restart
    QTest::newRow("cancel") << int(QMessageBox::Cancel) << 3;
    QTest::newRow("ok") << int(QMessageBox::Ok) << 0;
}

void TestFrmMainHistoryClear::clearing_asks_first()
{
    QFETCH(int, answer);
    QFETCH(int, kept);
    QTemporaryDir pictures;
    QTemporaryDir settings;
    auto rig = std::make_unique<StoredWindowRig>(pictures.path(), settings.path());
    rig->session.set_save(true);
    // The number is padded to four digits, giving "_190000", "_190001" and "_190002", three
    // different pictures.
    for (int i = 0; i < 3; ++i)
        rig->file(QStringLiteral("bob"), {QStringLiteral("_19%1").arg(i, 4, 10, QChar(u'0'))});
    // Comes before the folder is listed, so that the listing does not depend on writes still
    // waiting.
    rig->session.flush_history();
    const QStringList saved = entries_below(pictures.path());
    QCOMPARE(saved.size(), 4); // the day folder and its three pictures
    {
        BoxAnswer box{QMessageBox::StandardButton(answer)};
        rig->main.histclear_Click();
        QVERIFY(box.asked.contains(QStringLiteral("元に戻せません")));
    }
    const auto& views = rig->session.views();
    // Both ends count, hence the 1: an empty history has its newest number one below its oldest.
    QCOMPARE(views.newest() - views.oldest() + 1, kept);
    // The old rig must be gone before the new one opens the same folders; assignment alone would
    // build the second first. The reference views dies here too, so the next check goes through
    // rig again.
    rig.reset();
    rig = std::make_unique<StoredWindowRig>(pictures.path(), settings.path());
    QCOMPARE(rig->session.views().newest() - rig->session.views().oldest() + 1, kept);
    // Holds for both answers: a clear empties the history but leaves the saved files alone.
    QCOMPARE(entries_below(pictures.path()), saved);
}

void TestFrmMainHistoryClear::a_clear_of_nothing_asks_nothing()
{
    QTemporaryDir pictures;
    QTemporaryDir settings;
    StoredWindowRig rig(pictures.path(), settings.path());
    BoxAnswer box;
    rig.main.histclear_Click();
    // Gives a question posted to the event loop the chance to appear before its absence is
    // checked.
    QCoreApplication::processEvents();
    QVERIFY(box.asked.isEmpty());
}

QTEST_MAIN(TestFrmMainHistoryClear)
#include "test_frm_main_history_clear.moc"
