#pragma once

#include "line_socket.h"
#include "memory_budget.h"

#include <QAbstractSocket>
#include <QByteArrayList>
#include <QSignalSpy>
#include <QTest>

namespace line_socket_checks {

constexpr int TIMEOUT_MS = 5000;

// The client socket's events, recorded.
struct Events
{
    explicit Events(LineSocket& socket)
        : connected(&socket, &LineSocket::connected), closed(&socket, &LineSocket::closed),
          data_arrival(&socket, &LineSocket::dataArrival), error(&socket, &LineSocket::error),
          send_complete(&socket, &LineSocket::sendComplete),
          certificate(&socket, &LineSocket::certificateReceived)
    {
    }

    qsizetype total() const
    {
        return connected.count() + closed.count() + data_arrival.count() + error.count() +
               send_complete.count() + certificate.count();
    }

    QSignalSpy connected;
    QSignalSpy closed;
    QSignalSpy data_arrival;
    QSignalSpy error;
    QSignalSpy send_complete;
    QSignalSpy certificate;
};

// A text larger than the few MiB the kernel buffers is written in parts: sendComplete comes
// once, after the peer has bytes, and again for the next send. Had it come after the first
// part, or once a TLS socket had encrypted the text, the peer would not have had any yet.
inline void send_complete_once_all_is_sent(LineSocket& client, Events& events,
                                           QAbstractSocket& peer)
{
    const QString text(16 << 20, u'f');
    qsizetype received = 0;
    qsizetype received_at_complete = -1;
    const auto spy = QObject::connect(&client, &LineSocket::sendComplete, [&] {
        received_at_complete = received + peer.bytesAvailable();
    });
    QCOMPARE(client.SendData(text), std::nullopt);
    QCOMPARE(events.send_complete.count(), 0);

    QVERIFY(QTest::qWaitFor(
        [&] {
            received += peer.readAll().size();
            return received == text.size() && events.send_complete.count() > 0;
        },
        TIMEOUT_MS));
    QObject::disconnect(spy);
    QCOMPARE(events.send_complete.count(), 1);
    QVERIFY(received_at_complete > 0);

    QCOMPARE(client.SendData(QStringLiteral("PING :again\r\n")), std::nullopt);
    QTRY_COMPARE_WITH_TIMEOUT(events.send_complete.count(), 2, TIMEOUT_MS);
}

// Received bytes as the client reads them: lines, line breaks and double-byte characters cut
// between writes.
inline void add_received_bytes_rows()
{
    QTest::addColumn<QByteArrayList>("writes");

    QTest::newRow("several lines in one write")
        << QByteArrayList{"PING :srv\r\n:a!u@h PRIVMSG #tekuri_x :0a1b\r\n:srv 376 a :End\r\n"};
    QTest::newRow("CR LF split across writes") << QByteArrayList{"PING :srv\r", "\nPING :x\r\n"};
    QTest::newRow("double-byte character split across writes")
        << QByteArrayList{"PRIVMSG #tekuri_x :\x82", "\xa0\r\n"};
}

// Each write is taken before the next is sent, so each is a read of its own, and comes
// unchanged with a dataArrival.
inline void delivers_each_write_whole(LineSocket& client, Events& events, QAbstractSocket& peer,
                                      const QByteArrayList& writes)
{
    for (const QByteArray& bytes : writes) {
        peer.write(bytes);
        QByteArray received;
        QVERIFY(QTest::qWaitFor(
            [&] {
                received += client.GetData();
                return received.size() >= bytes.size();
            },
            TIMEOUT_MS));
        QCOMPARE(received, bytes);
    }
    QVERIFY(events.data_arrival.count() >= writes.size());
}

// Numbered lines, so that a lost, doubled or swapped part shows.
inline QByteArray numbered_lines(qsizetype bytes)
{
    QByteArray lines;
    for (int n = 0; lines.size() < bytes; ++n)
        lines += "NOTICE * :" + QByteArray::number(n).rightJustified(8, '0') + "\r\n";
    return lines;
}

// Takes the parts the client has until it has none; false when one is larger than the
// socket's read buffer.
inline bool take_parts(LineSocket& client, QByteArray& received)
{
    for (QByteArray part = client.GetData(); !part.isEmpty(); part = client.GetData()) {
        if (part.size() > memory_budget::SOCKET_READ_BUFFER)
            return false;
        received += part;
    }
    return true;
}

} // namespace line_socket_checks
