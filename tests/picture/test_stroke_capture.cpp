/*
 * Plays scripted pointer input into StrokeCapture and checks what it leaves behind: the buffered
 * picture text, the lines sent and echoed, the drawing calls and the menu requests. Each script is
 * a list of steps that run() turns into calls on the capture, while fakes record the canvas and
 * outlet traffic in order. The capture, the text stamp and the test share one ModMain, whose
 * draw_data is the buffer, so init() has to reset it and the fakes before each row. The last two
 * tests drive the objects directly, since they also change state between the calls.
 */
#include "fake_picture_outlet.h"
#include "recording_surface.h"
#include "scripted_pump.h"
#include "stroke_capture.h"
#include "text_stamp.h"

#include <QPointF>
#include <QTest>

namespace {

constexpr int LEFT = StrokeCapture::LEFT_BUTTON;
constexpr int RIGHT = StrokeCapture::RIGHT_BUTTON;

// One scripted input. Press uses button, x and y, Move uses x, y and tick, and Release uses
// button; fields that a kind does not use keep their zero defaults.
struct Step
{
    enum class Kind
    {
        Press,
        Move,
        Release,
        Send,
        Erase,
    };
    Kind kind;
    int button = 0;
    float x = 0;
    float y = 0;
    // Moves that share a number count as one tick, in which at most one of them can add a point.
    int tick = 0;
};
using Script = QList<Step>;

Step press(int button, float x, float y)
{
    return {Step::Kind::Press, button, x, y};
}
Step move(float x, float y, int tick)
{
    return {Step::Kind::Move, 0, x, y, tick};
}
Step release(int button)
{
    return {Step::Kind::Release, button};
}
Step send()
{
    return {Step::Kind::Send};
}
Step erase()
{
    return {Step::Kind::Erase};
}

// Filler that stands for earlier strokes in draw_data.
QString filler(int length)
{
    // The length counts the underscore, so filler(391) is one underscore and 390 digits. It must
    // be at least 1.
    return u'_' + QString(length - 1, u'1');
}

// A black 2-pixel stroke from (10, 10) with n more points at (11, 10).
QString stroke(int n)
{
    // Four placeholder letters per point are swapped for 0B0A, giving 7 + 4n characters:
    // stroke(35) has 147 and stroke(40) has 167.
    return QStringLiteral("_120A0A") + QString(n * 4, u'x').replace(QStringLiteral("xxxx"), "0B0A");
}

} // namespace

// Lets a whole script be stored in a test data column.
Q_DECLARE_METATYPE(Script)

// Black pen, normal width (2 pixels), channel word abc, as in the tests' picture.
class TestStrokeCapture : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and again before every data row, so no buffer,
    // event or drawing call leaks from one row into the next.
    void init();
    void capture_data();
    void capture();
    void budget_data();
    void budget();
    void worked_example();
    void channel_and_nick_read_for_every_line();

private:
    // Plays the steps; tool menus opened are counted in m_menus_opened.
    void run(StrokeCapture& capture, const Script& script);

    ModMain m_state;
    RecordingSurface m_canvas;
    FakePictureOutlet m_outlet;
    ScriptedPump m_pump;
    int m_menus_opened = 0;
};

void TestStrokeCapture::init()
{
    m_state = ModMain();
    startup(m_state, [] {});
    // These two settings give the headers that start with _12 and the drawing calls with c=000000
    // w=2 that the expectations below are written for.
    m_state.cur_color = 1;
    m_state.cur_width = 1;
    m_canvas = RecordingSurface();
    m_outlet = FakePictureOutlet();
    m_pump = ScriptedPump();
    m_menus_opened = 0;
}

void TestStrokeCapture::capture_data()
{
    // What draw_data holds before the first step; the later draw_data column is what must remain
    // after the last one.
    QTest::addColumn<QString>("before");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("draw_data");
    QTest::addColumn<QStringList>("payloads");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("menus");
    // The position kept from a right press. The default QPointF() is 0,0, the expectation for
    // scripts without one.
    QTest::addColumn<QPointF>("click_bef");

    const QString dot = QStringLiteral("plot 10,10 c=000000 w=2");
    // 16 is 10 and 32 is 20 in hexadecimal, so the dot is _12 followed by 1020. The release adds
    // nothing.
    QTest::newRow("click without movement is a 7-character dot")
        << QString() << Script{press(LEFT, 16, 32), release(LEFT)} << "_121020" << QStringList()
        << QStringList{"plot 16,32 c=000000 w=2"} << 0 << QPointF();
    // Halves go to the even neighbour: 16.5 becomes 16 and 31.5 becomes 32, while 17.6 and 33.4
    // become 18 and 33. Buffer and canvas must get the same rounded numbers, or the sender would
    // see another picture than the receivers.
    QTest::newRow("fractions are drawn where they are encoded")
        << QString() << Script{press(LEFT, 16.5f, 31.5f), move(17.6f, 33.4f, 1)} << "_1210201221"
        << QStringList() << QStringList{"plot 16,32 c=000000 w=2", "line 16,32-18,33 c=000000 w=2"}
        << 0 << QPointF();
    QTest::newRow("negative x clamps to the left edge")
        << QString() << Script{press(LEFT, 10, 10), move(-3, 50, 1)} << "_120A0A0032"
        << QStringList() << QStringList{dot, "line 10,10-0,50 c=000000 w=2"} << 0 << QPointF();
    QTest::newRow("negative y clamps to the top edge")
        << QString() << Script{press(LEFT, 10, 10), move(50, -0.5f, 1)} << "_120A0A3200"
        << QStringList() << QStringList{dot, "line 10,10-50,0 c=000000 w=2"} << 0 << QPointF();
    QTest::newRow("x at 256 clamps to 255")
        << QString() << Script{press(LEFT, 10, 10), move(256, 50, 1)} << "_120A0AFF32"
        << QStringList() << QStringList{dot, "line 10,10-255,50 c=000000 w=2"} << 0 << QPointF();
    QTest::newRow("y at 128 clamps to 127")
        << QString() << Script{press(LEFT, 10, 10), move(50, 128, 1)} << "_120A0A327F"
        << QStringList() << QStringList{dot, "line 10,10-50,127 c=000000 w=2"} << 0 << QPointF();
    QTest::newRow("far outside clamps to the corner")
        << QString() << Script{press(LEFT, 10, 10), move(900, 900, 1)} << "_120A0AFF7F"
        << QStringList() << QStringList{dot, "line 10,10-255,127 c=000000 w=2"} << 0 << QPointF();
    // The move to 11,10 takes tick 1, so the moves to 12 and 13 are dropped rather than saved for
    // later.
    QTest::newRow("several moves in one tick: only the first")
        << QString()
        << Script{press(LEFT, 10, 10), move(11, 10, 1), move(12, 10, 1), move(13, 10, 1),
                  release(LEFT)}
        << "_120A0A0B0A" << QStringList() << QStringList{dot, "line 10,10-11,10 c=000000 w=2"} << 0
        << QPointF();
    // The first move adds no point yet still takes tick 1, so 11,10 is ignored and the line in
    // tick 2 runs from 10,10 straight to 12,10.
    QTest::newRow("a move to the same point uses up the tick")
        << QString()
        << Script{press(LEFT, 10, 10), move(10, 10, 1), move(11, 10, 1), move(12, 10, 2)}
        << "_120A0A0C0A" << QStringList() << QStringList{dot, "line 10,10-12,10 c=000000 w=2"} << 0
        << QPointF();
    // With no button down tick 1 stays free, and the move after the press can still use it.
    QTest::newRow("a move without a stroke leaves the tick unused")
        << QString() << Script{move(5, 5, 1), press(LEFT, 10, 10), move(11, 10, 1)} << "_120A0A0B0A"
        << QStringList() << QStringList{dot, "line 10,10-11,10 c=000000 w=2"} << 0 << QPointF();
    QTest::newRow("moves after the release add nothing")
        << QString() << Script{press(LEFT, 10, 10), release(LEFT), move(11, 10, 1)} << "_120A0A"
        << QStringList() << QStringList{dot} << 0 << QPointF();
    // 391 + 7 = 398 is below 400, so the first move adds its point and makes 402. The second finds
    // the buffer past 400, sends it and starts a new one with a header at 11,10 before adding
    // 12,10. The canvas sees one continuous line, with no extra dot at the cut.
    QTest::newRow("398 characters, then two moves: a 402-character chunk, the last point again")
        << filler(391) << Script{press(LEFT, 10, 10), move(11, 10, 1), move(12, 10, 2)}
        << "_120B0A0C0A" << QStringList{filler(391) + "_120A0A0B0A"}
        << QStringList{dot, "line 10,10-11,10 c=000000 w=2", "line 11,10-12,10 c=000000 w=2"} << 0
        << QPointF();
    // 393 + 7 = 400, and the cut comes before the check for an unchanged point. The new buffer is
    // therefore just a header at 10,10, although nothing new was drawn.
    QTest::newRow("exactly 400 characters are cut, also by a move that adds no point")
        << filler(393) << Script{press(LEFT, 10, 10), move(10, 10, 1)} << "_120A0A"
        << QStringList{filler(393) + "_120A0A"} << QStringList{dot} << 0 << QPointF();
    // 255.7 and 127.6 would round to 256 and 128, which lie outside the canvas, so the limits must
    // hold after rounding too.
    QTest::newRow("a position just short of the edge rounds to the edge, not past it")
        << QString() << Script{press(LEFT, 255.7f, 127.6f), move(255.5f, 0.4f, 1)} << "_12FF7FFF00"
        << QStringList()
        << QStringList{"plot 255,127 c=000000 w=2", "line 255,127-255,0 c=000000 w=2"} << 0
        << QPointF();
    // Sending empties buffer and canvas but leaves the pen down. The next move restarts the stroke
    // at its last point, 11,10, with a new header and a dot, and then draws the line to 12,10.
    QTest::newRow("send with the button held: the stroke goes on in the next picture")
        << QString() << Script{press(LEFT, 10, 10), move(11, 10, 1), send(), move(12, 10, 2)}
        << "_120B0A0C0A" << QStringList{"_120A0A0B0A", "!DRAW"}
        << QStringList{dot, "line 10,10-11,10 c=000000 w=2", "clear", "plot 11,10 c=000000 w=2",
                       "line 11,10-12,10 c=000000 w=2"}
        << 0 << QPointF();
    // The move returns to the point where the pen already was, so the restarted stroke is only a
    // header and a dot, without a line.
    QTest::newRow("erase with the button held: the stroke goes on afresh")
        << QString() << Script{press(LEFT, 10, 10), move(11, 10, 1), erase(), move(11, 10, 2)}
        << "_120B0A" << QStringList{"!CLS"}
        << QStringList{dot, "line 10,10-11,10 c=000000 w=2", "clear", "plot 11,10 c=000000 w=2"}
        << 0 << QPointF();
    QTest::newRow("right press on an idle canvas opens the menu there")
        << QString() << Script{press(RIGHT, 200, 100)} << QString() << QStringList()
        << QStringList() << 1 << QPointF(200, 100);
    QTest::newRow("right press near the edge keeps the position on the canvas")
        << QString() << Script{press(RIGHT, 255.6f, 127.5f)} << QString() << QStringList()
        << QStringList() << 1 << QPointF(255, 127);
    // The first right press opens the one menu and stores 5,6. The second comes during a stroke
    // and must change neither, and releasing the right button must not end the stroke, so the last
    // move still adds its point.
    QTest::newRow("right press during a stroke: no menu, position kept")
        << QString()
        << Script{press(RIGHT, 5, 6), press(LEFT, 10, 10), press(RIGHT, 50, 60), release(RIGHT),
                  move(11, 10, 1)}
        << "_120A0A0B0A" << QStringList() << QStringList{dot, "line 10,10-11,10 c=000000 w=2"} << 1
        << QPointF(5, 6);
    QTest::newRow("send sends the rest, then the end marker")
        << QString() << Script{press(LEFT, 16, 32), release(LEFT), send()} << QString()
        << QStringList{"_121020", "!DRAW"} << QStringList{"plot 16,32 c=000000 w=2", "clear"} << 0
        << QPointF();
    QTest::newRow("send with an empty buffer: only the end marker")
        << QString() << Script{send()} << QString() << QStringList{"!DRAW"} << QStringList{"clear"}
        << 0 << QPointF();
    // The second chunk, _120B0A0C0A, is still in the buffer when the erase comes. It is thrown
    // away, and only the erase marker follows the chunk already sent.
    QTest::newRow("erase after chunks went out")
        << filler(391)
        << Script{press(LEFT, 10, 10), move(11, 10, 1), move(12, 10, 2), release(LEFT), erase()}
        << QString() << QStringList{filler(391) + "_120A0A0B0A", "!CLS"}
        << QStringList{dot, "line 10,10-11,10 c=000000 w=2", "line 11,10-12,10 c=000000 w=2",
                       "clear"}
        << 0 << QPointF();
}

void TestStrokeCapture::capture()
{
    QFETCH(QString, before);
    QFETCH(Script, script);
    QFETCH(QString, draw_data);
    QFETCH(QStringList, payloads);
    QFETCH(QStringList, ops);
    QFETCH(int, menus);
    QFETCH(QPointF, click_bef);

    TextStamp text_stamp(m_state, m_canvas, m_outlet, m_pump);
    StrokeCapture capture(m_state, m_canvas, m_outlet, text_stamp);
    m_state.draw_data = before;
    run(capture, script);

    QCOMPARE(m_state.draw_data, draw_data);
    // The expected lines are built from the outlet's present channel and nick, which works because
    // no step of a script changes them.
    QCOMPARE(m_outlet.events, m_outlet.expected_events(payloads));
    QCOMPARE(m_canvas.ops(), ops);
    QCOMPARE(m_menus_opened, menus);
    QCOMPARE(QPointF(capture.click_x_bef, capture.click_y_bef), click_bef);
}

// Every chunk stays within the payload budget, which the room of the relayed line sets.
void TestStrokeCapture::budget_data()
{
    QTest::addColumn<int>("room");
    QTest::addColumn<QString>("before");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("draw_data");
    QTest::addColumn<QStringList>("payloads");

    const Script click{press(LEFT, 10, 10)};
    // 403 + 7 = 410, exactly the budget; the next row has one character more and is cut.
    QTest::newRow("a press that fits stays in the buffer")
        << 410 << filler(403) << click << filler(403) + "_120A0A" << QStringList();
    QTest::newRow("a press past the budget starts the next chunk")
        << 410 << filler(404) << click << "_120A0A" << QStringList{filler(404)};
    QTest::newRow("more room than 410 still cuts at 410")
        << 600 << filler(404) << click << "_120A0A" << QStringList{filler(404)};
    // 190 + 7 = 197, and a point would make 201, one past the room, so the move sends the buffer
    // first. The next row starts one character shorter and ends at exactly 200.
    QTest::newRow("a tight room cuts moves early enough for their point")
        << 200 << filler(190) << Script{press(LEFT, 10, 10), move(11, 10, 1)} << "_120A0A0B0A"
        << QStringList{filler(190) + "_120A0A"};
    QTest::newRow("below the tight cut a move's point still fits")
        << 200 << filler(189) << Script{press(LEFT, 10, 10), move(11, 10, 1)}
        << filler(189) + "_120A0A0B0A" << QStringList();
    // stroke(40) has 167 characters. A header and 35 points make 147, and one more point would
    // make 151. The second payload repeats the point at the cut, and mid(7) drops the helper's own
    // header so that the five remaining points follow it.
    QTest::newRow("send splits a rest longer than the room, repeating the cut point")
        << 150 << stroke(40) << Script{send()} << QString()
        << QStringList{stroke(35), "_120B0A" + stroke(5).mid(7), "!DRAW"};
    // 110 + 47 = 157 is over the room of 150, but each segment fits alone, so the cut falls
    // between them and no point is repeated.
    QTest::newRow("send puts a segment that does not fit whole into the next chunk")
        << 150 << filler(110) + stroke(10) << Script{send()} << QString()
        << QStringList{filler(110), stroke(10), "!DRAW"};
    // The filler goes out as one payload of 101 characters despite the room of 20, so a budget
    // never shrinks to such a room. 101 + 7 = 108 is what pushes the press into the next chunk.
    QTest::newRow("a room below the longest stamp is taken as that")
        << 20 << filler(101) << click << "_120A0A" << QStringList{filler(101)};
}

void TestStrokeCapture::budget()
{
    QFETCH(int, room);
    QFETCH(QString, before);
    QFETCH(Script, script);
    QFETCH(QString, draw_data);
    QFETCH(QStringList, payloads);

    TextStamp text_stamp(m_state, m_canvas, m_outlet, m_pump);
    StrokeCapture capture(m_state, m_canvas, m_outlet, text_stamp);
    // The room changes after the capture was built, so the rows with a tight room also show that
    // it is not fixed at construction.
    m_outlet.room = room;
    m_state.draw_data = before;
    run(capture, script);

    QCOMPARE(m_state.draw_data, draw_data);
    QCOMPARE(m_outlet.events, m_outlet.expected_events(payloads));
}

void TestStrokeCapture::run(StrokeCapture& capture, const Script& script)
{
    for (const Step& step : script) {
        switch (step.kind) {
        case Step::Kind::Press:
            if (capture.press(step.button, step.x, step.y) == StrokeCapture::PressOutcome::ToolMenu)
                ++m_menus_opened;
            break;
        case Step::Kind::Move:
            capture.move(step.x, step.y, step.tick);
            break;
        case Step::Kind::Release:
            // Only the left button ends a stroke, so release() must report true for it alone. A
            // failed QCOMPARE here marks the test as failed but leaves just run(); the caller
            // still goes on to its own comparisons.
            QCOMPARE(capture.release(step.button), step.button == LEFT);
            break;
        case Step::Kind::Send:
            capture.send();
            break;
        case Step::Kind::Erase:
            capture.erase();
            break;
        }
    }
}

// Draws a stroke, stamps a text and sends both as one picture, to check that pen and text share a
// single buffer.
void TestStrokeCapture::worked_example()
{
    TextStamp text_stamp(m_state, m_canvas, m_outlet, m_pump);
    StrokeCapture capture(m_state, m_canvas, m_outlet, text_stamp);

    capture.press(LEFT, 16, 32);
    QVERIFY(capture.pen_down());
    capture.move(18, 33, 1);
    capture.move(20, 40, 2);
    QVERIFY(capture.release(LEFT));
    QVERIFY(!capture.pen_down());
    // The colour changes between stroke and stamp. It must show in the stamp's header, which
    // starts with _3, and in the printed colour, FF0000, but not in the stroke already buffered.
    m_state.cur_color = 3;
    const TextStamp::Opening opening = text_stamp.open_from_keyboard();
    QCOMPARE(QPointF(opening.x, opening.y), QPointF(0, 16));
    QVERIFY(text_stamp.commit(QStringLiteral("Aあ")));
    // After _30 come the position 0,16 as 0010 and four digits per character: 0041 for A and 82A0
    // for あ.
    QCOMPARE(m_state.draw_data, QStringLiteral("_12102012211428_300010004182A0"));
    // The 30 characters are far below the budget, so nothing may leave before send().
    QVERIFY(m_outlet.events.isEmpty());
    capture.send();

    const QStringList expected{
        "DataSend PRIVMSG #tekuri_abc :_12102012211428_300010004182A0\r\n",
        "recv me _12102012211428_300010004182A0",
        "DataSend PRIVMSG #tekuri_abc :!DRAW\r\n",
        "recv me !DRAW",
    };
    QCOMPARE(m_outlet.events, expected);
    const QStringList ops{
        "plot 16,32 c=000000 w=2",
        "line 16,32-18,33 c=000000 w=2",
        "line 18,33-20,40 c=000000 w=2",
        "print \"Aあ\" at 0,16 c=FF0000",
        "clear",
    };
    QCOMPARE(m_canvas.ops(), ops);
    QVERIFY(m_state.draw_data.isEmpty());
}

void TestStrokeCapture::channel_and_nick_read_for_every_line()
{
    TextStamp text_stamp(m_state, m_canvas, m_outlet, m_pump);
    StrokeCapture capture(m_state, m_canvas, m_outlet, text_stamp);
    capture.erase();
    // Changed between two sends on the same capture: a name remembered from the first line would
    // show up in the second.
    m_outlet.channel_word = QStringLiteral("xyz");
    m_outlet.nick = QStringLiteral("other");
    capture.send();

    // Written out in full because expected_events() would put the present channel and nick into
    // both pairs of lines.
    const QStringList expected{
        "DataSend PRIVMSG #tekuri_abc :!CLS\r\n",
        "recv me !CLS",
        "DataSend PRIVMSG #tekuri_xyz :!DRAW\r\n",
        "recv other !DRAW",
    };
    QCOMPARE(m_outlet.events, expected);
}

QTEST_GUILESS_MAIN(TestStrokeCapture)
#include "test_stroke_capture.moc"
