/*
 * Checks the text box that stamps typed text on the canvas: where it opens, what a commit adds to
 * draw_data and prints, when the pending buffer goes out ahead of the new segment, and that one
 * opening gives at most one stamp. The tests build a TextStamp on shared state, a recording
 * canvas, a fake outlet and a scripted pump, which init() makes fresh for each data row. The box
 * has to be opened before a commit or cancel can close it. Results are read from draw_data, the
 * canvas operations, the outlet's events and the pump's run count.
 */
#include "fake_picture_outlet.h"
#include "recording_surface.h"
#include "scripted_pump.h"
#include "stroke_capture.h"
#include "text_stamp.h"

#include <QPointF>
#include <QTest>

namespace {

// The ways a test can close the box, used as data columns; None leaves it alone.
enum class Action
{
    None,
    Commit,
    Cancel,
};

// What the toolkit may report for the box: Enter or a focus loss commits, Esc cancels.
bool act(TextStamp& stamp, Action action)
{
    // The result is what commit() or cancel() returned, so true means that this call closed the
    // box. None gives false, which lets a row leave out a step and still meet the checks that
    // expect a refusal.
    switch (action) {
    case Action::Commit:
        return stamp.commit(QStringLiteral("A"));
    case Action::Cancel:
        return stamp.cancel();
    case Action::None:
        break;
    }
    return false;
}

// Pending drawing data of an exact size: an underscore and length - 1 ones, so filler(3) is "_11".
// The length must be at least 1, since the underscore is added even for 0.
QString filler(int length)
{
    return u'_' + QString(length - 1, u'1');
}

} // namespace

// Lets Action be a test data column. The macro specialises a Qt template, so it has to stand at
// global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Action)

// Red pen, channel word abc.
class TestTextStamp : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void keyboard_openings_data();
    void keyboard_openings();
    void menu_opening_at_the_right_press();
    void commit_data();
    void commit();
    void cut_before_the_segment_data();
    void cut_before_the_segment();
    void one_stamp_per_opening_data();
    void one_stamp_per_opening();

private:
    ModMain m_state;
    RecordingSurface m_canvas;
    FakePictureOutlet m_outlet;
    ScriptedPump m_pump;
};

// Qt Test runs this before each data row, not once per function, so no buffer, operation or pump
// callback carries over. The pen is set after the new ModMain is assigned, which would otherwise
// discard it.
void TestTextStamp::init()
{
    m_state = ModMain();
    startup(m_state, [] {});
    m_state.cur_color = 3;
    m_state.cur_width = 1;
    m_canvas = RecordingSurface();
    m_outlet = FakePictureOutlet();
    m_pump = ScriptedPump();
}

void TestTextStamp::keyboard_openings_data()
{
    QTest::addColumn<bool>("erase_first");
    QTest::newRow("after Send") << false;
    QTest::newRow("after Erase") << true;
}

// Openings closed in turn by Enter with a text and by Esc: neither moves the position.
void TestTextStamp::keyboard_openings()
{
    QFETCH(bool, erase_first);
    TextStamp stamp(m_state, m_canvas, m_outlet, m_pump);
    StrokeCapture capture(m_state, m_canvas, m_outlet, stamp);
    // A menu stamp elsewhere comes first, so the openings below show that send() and erase() both
    // lead to a keyboard sequence starting at 0,16.
    stamp.open_from_menu(100, 50);
    stamp.commit(QStringLiteral("A"));
    erase_first ? capture.erase() : capture.send();

    // Three columns of seven rows, filled downwards: 0,16 to 0,112, then 84,16 and so on to
    // 168,112. That makes 21 places, and the 22nd opening wraps round to 0,16.
    QList<QPointF> expected;
    for (const float x : {0.0f, 84.0f, 168.0f})
        for (float y = 16; y <= 112; y += 16)
            expected << QPointF(x, y);
    expected << QPointF(0, 16);
    QCOMPARE(expected.size(), 22);

    QList<QPointF> visited;
    for (int i = 0; i < 22; ++i) {
        const TextStamp::Opening opening = stamp.open_from_keyboard();
        visited << QPointF(opening.x, opening.y);
        // Even turns commit and odd ones cancel, yet the next opening steps on either way: 0,16 is
        // committed, 0,32 cancelled, 0,48 committed.
        QVERIFY(i % 2 == 0 ? stamp.commit(QStringLiteral("A")) : stamp.cancel());
        QCOMPARE(QPointF(stamp.click_x, stamp.click_y), visited.last());
    }
    QCOMPARE(visited, expected);
}

void TestTextStamp::menu_opening_at_the_right_press()
{
    TextStamp stamp(m_state, m_canvas, m_outlet, m_pump);
    StrokeCapture capture(m_state, m_canvas, m_outlet, stamp);
    // Uses up the first keyboard place. Without this, the last check of the test would pass even
    // if the keyboard sequence simply went on after the menu stamp.
    stamp.open_from_keyboard();
    stamp.cancel();
    QCOMPARE(capture.press(StrokeCapture::RIGHT_BUTTON, 200, 100),
             StrokeCapture::PressOutcome::ToolMenu);

    const TextStamp::Opening opening =
        stamp.open_from_menu(capture.click_x_bef, capture.click_y_bef);
    QCOMPARE(QPointF(opening.x, opening.y), QPointF(200, 100));
    QCOMPARE(opening.color, 0xFFFF0000u);
    QVERIFY(stamp.commit(QStringLiteral("A")));
    // After "_30" come x and y as two hex digits each, then four digits per character: 200 is C8,
    // 100 is 64 and A is 0041.
    QCOMPARE(m_state.draw_data, QStringLiteral("_30C8640041"));
    QCOMPARE(m_canvas.ops(), QStringList{"print \"A\" at 200,100 c=FF0000"});

    const TextStamp::Opening next = stamp.open_from_keyboard();
    QCOMPARE(QPointF(next.x, next.y), QPointF(0, 16));
}

void TestTextStamp::commit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("segment");
    // Left empty where the canvas shows the text as typed; commit() then compares with the text
    // itself.
    QTest::addColumn<QString>("printed");

    QTest::newRow("letter and hiragana") << "Aあ"
                                         << "_300010004182A0" << QString();
    QTest::newRow("spaces around the text are kept") << " A "
                                                     << "_300010"
                                                        "0020"
                                                        "0041"
                                                        "0020"
                                                     << QString();
    QTest::newRow("full-width space inside is kept") << "あ　い"
                                                     << "_300010"
                                                        "82A0"
                                                        "8140"
                                                        "82A2"
                                                     << QString();
    // The code B1 fits one byte but is padded to four digits, so each character takes the same
    // width in the segment.
    QTest::newRow("half-width katakana is one byte") << "ｱ"
                                                     << "_300010"
                                                        "00B1"
                                                     << QString();
    // For this row and the next three, commit() still returns true and closes the box, but there
    // is no segment, no print and no pump run.
    QTest::newRow("spaces only") << "   " << QString() << QString();
    QTest::newRow("full-width spaces only") << "　　" << QString() << QString();
    QTest::newRow("mixed spaces only") << " 　 " << QString() << QString();
    QTest::newRow("empty") << "" << QString() << QString();
    // The first three characters have no code there and become 003F, a question mark, both in the
    // segment and on the canvas.
    QTest::newRow("characters beyond code page 932 print as they are sent")
        << "é€〜A"
        << "_300010003F003F003F0041"
        << "???A";
}

void TestTextStamp::commit()
{
    QFETCH(QString, text);
    QFETCH(QString, segment);
    QFETCH(QString, printed);
    TextStamp stamp(m_state, m_canvas, m_outlet, m_pump);
    stamp.open_from_keyboard();
    QVERIFY(stamp.is_open());

    QVERIFY(stamp.commit(text));
    QVERIFY(!stamp.is_open());
    QCOMPARE(m_state.draw_data, segment);
    const bool drawn = !segment.isEmpty();
    QCOMPARE(m_pump.runs, drawn ? 1 : 0);
    const QStringList print{
        QStringLiteral("print \"%1\" at 0,16 c=FF0000").arg(printed.isEmpty() ? text : printed)};
    QCOMPARE(m_canvas.ops(), drawn ? print : QStringList());
    QVERIFY(m_outlet.events.isEmpty());
    QCOMPARE(QPointF(stamp.click_x, stamp.click_y), QPointF(0, 16));
}

void TestTextStamp::cut_before_the_segment_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<int>("before");
    QTest::addColumn<bool>("cut");
    // The segment is 107 characters long in each row. With a room of 410 the buffer is sent once
    // both together reach 400, so 293 is cut and 292, giving 399, is not. With a room of 200 the
    // room itself decides: 201 is too long, 200 still fits.
    QTest::newRow("293 + 107 reaches 400: the buffer goes first") << 410 << 293 << true;
    QTest::newRow("292 + 107 stays below 400") << 410 << 292 << false;
    QTest::newRow("a tight room: 94 + 107 passes 200") << 200 << 94 << true;
    QTest::newRow("a tight room: 93 + 107 fills 200 exactly") << 200 << 93 << false;
}

void TestTextStamp::cut_before_the_segment()
{
    QFETCH(int, room);
    QFETCH(int, before);
    QFETCH(bool, cut);
    TextStamp stamp(m_state, m_canvas, m_outlet, m_pump);
    m_outlet.room = room;
    m_state.draw_data = filler(before);
    const QString text(25, u'あ');
    // Seven characters up to the position plus 25 times four for the text make the 107 that the
    // rows count on.
    const QString segment = "_300010" + QStringLiteral("82A0").repeated(25);
    QCOMPARE(segment.size(), 107);

    stamp.open_from_keyboard();
    QVERIFY(stamp.commit(text));
    // On a cut the old buffer leaves whole, without the new segment, and draw_data starts over
    // with that segment alone.
    QCOMPARE(m_outlet.events,
             m_outlet.expected_events(cut ? QStringList{filler(before)} : QStringList()));
    QCOMPARE(m_state.draw_data, cut ? segment : filler(before) + segment);
}

void TestTextStamp::one_stamp_per_opening_data()
{
    QTest::addColumn<Action>("first");
    QTest::addColumn<Action>("while_yielding");
    QTest::addColumn<Action>("afterwards");
    QTest::newRow("focus loss after Enter") << Action::Commit << Action::None << Action::Commit;
    QTest::newRow("Esc after Enter") << Action::Commit << Action::None << Action::Cancel;
    QTest::newRow("focus loss while the commit yields")
        << Action::Commit << Action::Commit << Action::None;
    QTest::newRow("Esc while the commit yields")
        << Action::Commit << Action::Cancel << Action::None;
    QTest::newRow("focus loss after Esc") << Action::Cancel << Action::None << Action::Commit;
}

void TestTextStamp::one_stamp_per_opening()
{
    QFETCH(Action, first);
    QFETCH(Action, while_yielding);
    QFETCH(Action, afterwards);
    TextStamp stamp(m_state, m_canvas, m_outlet, m_pump);
    bool shown_while_yielding = false;
    bool nested_closed = false;
    // The pump calls this from inside commit(), so the nested action meets a stamp that is half
    // done. It captures locals by reference; init() replaces the pump before the next row, so the
    // callback does not outlive its use.
    m_pump.pending = [&] {
        shown_while_yielding = stamp.is_open();
        nested_closed = act(stamp, while_yielding);
    };

    stamp.open_from_keyboard();
    QVERIFY(act(stamp, first));
    // Only the first action may close the box. A later or nested one is refused with false,
    // otherwise one opening could leave two stamps.
    QVERIFY(!act(stamp, afterwards));
    QVERIFY(!nested_closed);
    QVERIFY(!stamp.is_open());

    const bool committed = first == Action::Commit;
    // The box still counts as open while a commit yields, so is_open() alone cannot tell a nested
    // call that it comes too late. A cancel does not yield, and the flag keeps its initial false.
    QCOMPARE(shown_while_yielding, committed);
    QCOMPARE(m_state.draw_data, committed ? QStringLiteral("_3000100041") : QString());
    QCOMPARE(m_canvas.ops().size(), committed ? 1 : 0);
}

QTEST_GUILESS_MAIN(TestTextStamp)
#include "test_text_stamp.moc"
