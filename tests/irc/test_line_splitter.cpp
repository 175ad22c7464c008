/*
 * Feeds byte reads into a LineSplitter and checks which lines come out, what is held between reads
 * and when there is room for more. Bytes go in through feed() and finished lines come out through
 * take_line() until it returns nothing. The helpers do this in batches, so a data row needs just
 * its reads and the expected lines. The later tests start from an unfinished line, because
 * drop_lines() must keep that state while reset() must forget it.
 */
#include "line_splitter.h"

#include <QTest>

#include <limits>

namespace {

QByteArray long_line(qsizetype size)
{
    // The size counts the prefix but no line break: long_line(1022) plus CR LF makes 1024 bytes. A
    // size below the prefix's own length gives the bare prefix.
    return QByteArray(":bob!b@h PRIVMSG #tekuri_x :").leftJustified(size, 'f');
}

QStringList take_lines(LineSplitter& splitter, qsizetype at_most)
{
    QStringList lines;
    // Stops early when no finished line is left, so the result may be shorter than at_most; 0
    // takes nothing.
    while (lines.size() < at_most) {
        const std::optional<QString> line = splitter.take_line();
        if (!line)
            break;
        lines.append(*line);
    }
    return lines;
}

QStringList take_all(LineSplitter& splitter)
{
    return take_lines(splitter, std::numeric_limits<qsizetype>::max());
}

// Feeds the reads in turn, taking up to per_read lines after each, then the rest.
QStringList feed_all(const QByteArrayList& reads, qsizetype per_read)
{
    LineSplitter splitter;
    QStringList lines;
    for (const QByteArray& bytes : reads) {
        splitter.feed(bytes);
        lines += take_lines(splitter, per_read);
    }
    return lines + take_all(splitter);
}

} // namespace

class TestLineSplitter : public QObject
{
    Q_OBJECT

private slots:
    void splits_lines_data();
    void splits_lines();
    void dropping_keeps_the_unfinished_line_data();
    void dropping_keeps_the_unfinished_line();
    void reset_forgets_the_unfinished_line_data();
    void reset_forgets_the_unfinished_line();
    void room_for_another_read_data();
    void room_for_another_read();
};

void TestLineSplitter::splits_lines_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<QStringList>("expected");

    const QByteArray max = long_line(LineSplitter::MAX_LINE_BYTES);
    const QByteArray over = long_line(LineSplitter::MAX_LINE_BYTES + 1);

    QTest::newRow("several lines per read")
        << QByteArrayList{"PING :srv\r\n:a!u@h PRIVMSG #tekuri_x :0a\r\n:srv 376 a :End\r\n"}
        << QStringList{"PING :srv", ":a!u@h PRIVMSG #tekuri_x :0a", ":srv 376 a :End"};
    QTest::newRow("one line per read") << QByteArrayList{"PING :srv\r\n", ":srv 376 a :End\r\n"}
                                       << QStringList{"PING :srv", ":srv 376 a :End"};
    QTest::newRow("line split inside a picture piece")
        << QByteArrayList{":a!u@h PRIVMSG #tekuri_x :00a1b2", "c3d4|\r\nPING :srv\r\n"}
        << QStringList{":a!u@h PRIVMSG #tekuri_x :00a1b2c3d4|", "PING :srv"};
    // The first read ends after the lead byte of the second character. Decoding each read by
    // itself would break い, so bytes must be joined into a whole line before they become text.
    QTest::newRow("line split inside a double-byte character")
        << QByteArrayList{":a!u@h PRIVMSG #tekuri_x :\x82\xa0\x82", "\xa2\r\n"}
        << QStringList{QString::fromUtf8(":a!u@h PRIVMSG #tekuri_x :あい")};
    QTest::newRow("split between CR and LF") << QByteArrayList{"PING :srv\r", "\nPING :two\r\n"}
                                             << QStringList{"PING :srv", "PING :two"};
    QTest::newRow("unfinished line waits")
        << QByteArrayList{"PING :srv\r\nPING :tw"} << QStringList{"PING :srv"};
    QTest::newRow("empty lines are skipped")
        << QByteArrayList{"\r\n\r\nPING :srv\r\n\r\n", "\r\n"} << QStringList{"PING :srv"};
    // Only the pair CR LF ends a line. The last CR begins an unfinished line and does not show up
    // in the result.
    QTest::newRow("lone CR and LF stay inside the line")
        << QByteArrayList{"\nPRIVMSG #tekuri_x :a\rb\nc\r\n\r"}
        << QStringList{"\nPRIVMSG #tekuri_x :a\rb\nc"};
    // The CR waiting at the end of the second read must not count towards the length, or a line of
    // exactly MAX_LINE_BYTES would be dropped.
    QTest::newRow("line of the maximum length is kept, CR at the read's end")
        << QByteArrayList{max.left(1000), max.mid(1000) + "\r", "\n"} << QStringList{max};
    QTest::newRow("over-long line in one read is dropped")
        << QByteArrayList{over + "\r\nPING :srv\r\n"} << QStringList{"PING :srv"};
    // The limit applies to the sum over the reads. Once it is passed, everything up to the next CR
    // LF has to go, otherwise "tail of it" would come out as a line.
    QTest::newRow("over-long line across reads is dropped with its tail")
        << QByteArrayList{over.left(40000), over.mid(40000), "tail of it", "\r\nPING :srv\r\n"}
        << QStringList{"PING :srv"};
    QTest::newRow("dropped line ending in CR at a read's end")
        << QByteArrayList{over + "\r", "\nPING :srv\r\n"} << QStringList{"PING :srv"};
    QTest::newRow("reading goes on after many megabytes without a line break")
        << QByteArrayList(64, QByteArray(1 << 16, 'f')) + QByteArrayList{"\r\nPING :srv\r\n"}
        << QStringList{"PING :srv"};
}

void TestLineSplitter::splits_lines()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(QStringList, expected);

    // However many lines wait untaken, they come out the same.
    for (const qsizetype per_read : {qsizetype(0), qsizetype(1), qsizetype(1000)})
        QCOMPARE(feed_all(reads, per_read), expected);
}

void TestLineSplitter::dropping_keeps_the_unfinished_line_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");
    QTest::addColumn<QStringList>("expected");

    const QByteArray waiting = "PING :a\r\nPING :b\r\n";
    QTest::newRow("unfinished line")
        << waiting + "PING :unfin" << QByteArray("ished\r\nPING :c\r\n")
        << QStringList{"PING :unfinished", "PING :c"};
    QTest::newRow("CR of an unfinished line break")
        << waiting + "PING :d\r" << QByteArray("\nPING :c\r\n")
        << QStringList{"PING :d", "PING :c"};
    // That the line is over-long must be remembered across drop_lines(), since "tail" still
    // belongs to it.
    QTest::newRow("over-long line") << waiting + long_line(LineSplitter::MAX_LINE_BYTES + 1)
                                    << QByteArray("tail\r\nPING :c\r\n") << QStringList{"PING :c"};
    QTest::newRow("nothing unfinished")
        << waiting << QByteArray("PING :c\r\n") << QStringList{"PING :c"};
}

void TestLineSplitter::dropping_keeps_the_unfinished_line()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QFETCH(QStringList, expected);

    LineSplitter splitter;
    splitter.feed(before);
    // Taking one of the two finished lines leaves PING :b waiting, so drop_lines() has something
    // to discard besides the unfinished rest.
    QCOMPARE(take_lines(splitter, 1), QStringList{"PING :a"});
    splitter.drop_lines();
    QCOMPARE(take_all(splitter), QStringList());
    splitter.feed(after);
    QCOMPARE(take_all(splitter), expected);
}

void TestLineSplitter::reset_forgets_the_unfinished_line_data()
{
    QTest::addColumn<QByteArray>("before");

    QTest::newRow("unfinished line") << QByteArray("PRIVMSG #tekuri_x :old");
    QTest::newRow("CR of an unfinished line break") << QByteArray("PING :old\r");
    QTest::newRow("over-long line") << long_line(LineSplitter::MAX_LINE_BYTES + 1);
}

void TestLineSplitter::reset_forgets_the_unfinished_line()
{
    QFETCH(QByteArray, before);

    LineSplitter splitter;
    splitter.feed(before);
    splitter.reset();
    // The leading LF shows whether a CR survived the reset: together they would end the old line
    // and give "PING :old" and "PING :new". After a forgotten over-long line, nothing of the new
    // one may be discarded.
    splitter.feed("\nPING :new\r\n");
    QCOMPARE(take_all(splitter), QStringList{"\nPING :new"});
}

void TestLineSplitter::room_for_another_read_data()
{
    QTest::addColumn<QByteArrayList>("reads");
    QTest::addColumn<qsizetype>("lines_taken");
    QTest::addColumn<bool>("room");

    // 1 KiB lines; what fits with another read of the socket's buffer, and one byte more.
    const QByteArray line = long_line(1022) + "\r\n";
    // There is room while the bytes held plus one full socket read stay within MAX_UNTAKEN. The
    // "P" row needs this difference to be a multiple of the 1024-byte line; a remainder would
    // leave space for that byte.
    const qsizetype fits = LineSplitter::MAX_UNTAKEN - memory_budget::SOCKET_READ_BUFFER;
    const QByteArray lines = line.repeated(fits / line.size());
    const QByteArray over = long_line(LineSplitter::MAX_LINE_BYTES + 1);

    QTest::newRow("nothing held") << QByteArrayList{} << qsizetype(0) << true;
    QTest::newRow("one read short of the cap") << QByteArrayList{lines} << qsizetype(0) << true;
    QTest::newRow("a byte more, of an unfinished line")
        << QByteArrayList{lines, "P"} << qsizetype(0) << false;
    QTest::newRow("a line taken makes room again")
        << QByteArrayList{lines, "P"} << qsizetype(1) << true;
    // Twice the fitting amount goes in and the first half is taken, which leaves just what fits.
    QTest::newRow("taken lines no longer count")
        << QByteArrayList{lines, lines} << fits / line.size() << true;
    // No line break separates the two over-long reads, so they are one dropped line, and its bytes
    // must not add to those held.
    QTest::newRow("a dropped line holds nothing")
        << QByteArrayList{lines, over, over} << qsizetype(0) << true;
}

void TestLineSplitter::room_for_another_read()
{
    QFETCH(QByteArrayList, reads);
    QFETCH(qsizetype, lines_taken);
    QFETCH(bool, room);

    LineSplitter splitter;
    for (const QByteArray& bytes : reads)
        splitter.feed(bytes);
    // Makes sure that as many lines came out as asked for, or has_room() would be judged in the
    // wrong state.
    QCOMPARE(take_lines(splitter, lines_taken).size(), lines_taken);
    QCOMPARE(splitter.has_room(), room);
}

QTEST_GUILESS_MAIN(TestLineSplitter)
#include "test_line_splitter.moc"
