/*
 * Puts texts of very different lengths into a plain-text label under a 12-pixel parent font, then
 * measures what the label ended up with. A text may be shown smaller or cut to a beginning of
 * itself, and the rows state which of the two to expect. The measurements use the label's own font
 * and contents width, so they hold whatever typeface the machine supplies.
 */
#include "fitting_text.h"

#include <QFontInfo>
#include <QLabel>
#include <QTest>
#include <QWidget>

class TestFittingText : public QObject
{
    Q_OBJECT

private slots:
    void text_fits_the_label_data();
    void text_fits_the_label();
};

void TestFittingText::text_fits_the_label_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("whole");
    QTest::addColumn<bool>("smaller"); // than the parent's font

    // One character outside the basic plane, hence two UTF-16 units; 255 units would end on the
    // first half of a pair.
    const QString face = QString::fromUcs4(U"\U0001F600");
    QTest::newRow("short text in the parent's font") << "絵を描いて" << 256 << true << false;
    QTest::newRow("count drawn smaller") << "1000000" << 24 << true << true;
    QTest::newRow("count a few sizes smaller") << "123456" << 30 << true << true;
    QTest::newRow("60 KB nickname") << QString(60 * 1024, u'n') << 256 << false << true;
    QTest::newRow("60 KB of wide characters") << QString(60 * 1024, u'あ') << 285 << false << true;
    // The cut falls inside the 128th pair.
    QTest::newRow("cut between a surrogate pair") << face.repeated(1000) << 255 << false << true;
}

void TestFittingText::text_fits_the_label()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(bool, whole);
    QFETCH(bool, smaller);
    QWidget panel;
    QFont panel_font = panel.font();
    // A fixed pixel size gives the "smaller" column a known threshold of 12.
    panel_font.setPixelSize(12);
    panel.setFont(panel_font);
    QLabel label(&panel);
    label.setTextFormat(Qt::PlainText);
    label.setGeometry(0, 0, width, 13);

    set_fitting_text(label, text);
    const QString shown = label.text();
    const int room = label.contentsRect().width();
    QVERIFY(!shown.isEmpty());
    QVERIFY(text.startsWith(shown));
    QVERIFY(!shown.back().isHighSurrogate());
    QCOMPARE(shown == text, whole);
    // A cut text has at most one UTF-16 unit per pixel of room: with 256 pixels, no more than 256
    // of the 61440 units remain.
    if (!whole)
        QVERIFY2(shown.size() <= room, qPrintable(QString::number(shown.size())));
    const int advance = QFontMetrics(label.font()).horizontalAdvance(shown);
    QVERIFY2(advance <= room, qPrintable(QStringLiteral("%1 px in %2 px").arg(advance).arg(room)));
    const int pixels = QFontInfo(label.font()).pixelSize();
    QCOMPARE(pixels < 12, smaller);
    // The largest size that fits: one pixel more would not.
    QFont larger = label.font();
    larger.setPixelSize(pixels + 1);
    // At the parent's size there is nothing to prove: short text may well have room for a larger
    // font, but 12 pixels is the ceiling.
    if (smaller)
        QVERIFY(QFontMetrics(larger).horizontalAdvance(shown) > room);
}

QTEST_MAIN(TestFittingText)
#include "test_fitting_text.moc"
