/*
 * Registers, sends a numbered run of notices in one read and checks that the log drops its oldest
 * lines beyond the limit and stays scrolled to the newest. The connecting line counts towards the
 * limit like the others.
 */
#include "sock_rig.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>

using namespace sock_rig;

namespace {
constexpr int KEPT_LINES = 500;
const QString CONNECTING_LINE = QStringLiteral("接続中: localhost:6667");
} // namespace

// The server messages shown while registering: bounded however many the server sends.
class TestFrmSockLog : public QObject
{
    Q_OBJECT

private slots:
    void log_keeps_its_last_lines_data();
    void log_keeps_its_last_lines();
};

void TestFrmSockLog::log_keeps_its_last_lines_data()
{
    QTest::addColumn<int>("notices");
    QTest::addColumn<QString>("first_line");

    QTest::newRow("a few, all kept") << 40 << CONNECTING_LINE;
    // 499 notices and the connecting line make exactly 500, so nothing is dropped yet; one more
    // notice pushes the connecting line out.
    QTest::newRow("one short of the limit with the connecting line") << 499 << CONNECTING_LINE;
    QTest::newRow("the limit: the connecting line goes") << 500 << "srv NOTICE me  notice 0";
    // Notices 0 to 19999 arrive and the last 500 stay, so the first one left is 20000 - 500 =
    // 19500.
    QTest::newRow("many: the last ones kept") << 20000 << "srv NOTICE me  notice 19500";
}

void TestFrmSockLog::log_keeps_its_last_lines()
{
    QFETCH(int, notices);
    QFETCH(QString, first_line);
    SockRig rig;
    rig.register_as_me();
    QByteArray lines;
    for (int i = 0; i < notices; ++i)
        lines += ":srv NOTICE me :notice " + QByteArray::number(i) + "\r\n";
    rig.socket.feed(lines);

    const QTextDocument* log = rig.sock->Text1->document();
    QCOMPARE(log->blockCount(), std::min(notices + 1, KEPT_LINES));
    QCOMPARE(log->firstBlock().text(), first_line);
    QCOMPARE(log->lastBlock().text(), "srv NOTICE me  notice " + QString::number(notices - 1));
    const QScrollBar* bar = rig.sock->Text1->verticalScrollBar();
    // The newest line has to be in view after lines were added and old ones removed.
    QCOMPARE(bar->value(), bar->maximum());
}

QTEST_MAIN(TestFrmSockLog)
#include "test_frm_sock_log.moc"
