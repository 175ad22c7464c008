#include "sasl_plain.h"

#include <QTest>

class TestSaslPlain : public QObject
{
    Q_OBJECT

private slots:
    void pieces_rebuild_the_payload();
};

// For every length around the piece boundaries: the pieces in order are the base64 of
// "account NUL account NUL password", none longer than 400, and the server can tell the end:
// a piece shorter than 400 ends it, else a "+" follows.
void TestSaslPlain::pieces_rebuild_the_payload()
{
    const QString account = QStringLiteral("ann");
    for (int length = 0; length <= 1300; ++length) {
        const QString password(length, u'ぱ');
        const QStringList lines = sasl_plain::lines(account, password);
        QByteArray payload;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            QVERIFY(lines[i].startsWith("AUTHENTICATE ") && lines[i].endsWith("\r\n"));
            const QString piece = lines[i].mid(13).chopped(2);
            QVERIFY(piece.size() <= sasl_plain::PIECE_CHARS);
            const bool last = i == lines.size() - 1;
            if (piece == u"+") {
                QVERIFY(last);
                QVERIFY(i == 0 || lines[i - 1].size() == 13 + sasl_plain::PIECE_CHARS + 2);
            } else {
                QCOMPARE(piece.size() < sasl_plain::PIECE_CHARS, last);
                payload += piece.toLatin1();
            }
        }
        QCOMPARE(QByteArray::fromBase64(payload),
                 QByteArray("ann") + '\0' + "ann" + '\0' + password.toUtf8());
    }
}

QTEST_GUILESS_MAIN(TestSaslPlain)
#include "test_sasl_plain.moc"
