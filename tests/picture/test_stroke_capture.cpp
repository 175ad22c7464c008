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
    return u'_' + QString(length - 1, u'1');
}

} // namespace

Q_DECLARE_METATYPE(Script)

// Black pen, normal width (2 pixels), channel word abc, as in the tests' picture.
class TestStrokeCapture : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void capture_data();
    void capture();
    void worked_example();
    void channel_and_nick_read_for_every_line();

private:
    ModMain m_state;
    RecordingSurface m_canvas;
    FakePictureOutlet m_outlet;
    ScriptedPump m_pump;
};

void TestStrokeCapture::init()
{
    m_state = ModMain();
    startup(m_state, [] {});
    m_state.cur_color = 1;
    m_state.cur_width = 1;
    m_canvas = RecordingSurface();
    m_outlet = FakePictureOutlet();
    m_pump = ScriptedPump();
}

void TestStrokeCapture::capture_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<Script>("script");
    QTest::addColumn<QString>("draw_data");
    QTest::addColumn<QStringList>("payloads");
    QTest::addColumn<QStringList>("ops");
    QTest::addColumn<int>("menus");
    QTest::addColumn<QPointF>("click_bef");

    const QString dot = QStringLiteral("plot 10,10 c=000000 w=2");
    QTest::newRow("click without movement is a 7-character dot")
        << QString() << Script{press(LEFT, 16, 32), release(LEFT)} << "_121020" << QStringList()
        << QStringList{"plot 16,32 c=000000 w=2"} << 0 << QPointF();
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
    QTest::newRow("several moves in one tick: only the first")
        << QString()
        << Script{press(LEFT, 10, 10), move(11, 10, 1), move(12, 10, 1), move(13, 10, 1),
                  release(LEFT)}
        << "_120A0A0B0A" << QStringList() << QStringList{dot, "line 10,10-11,10 c=000000 w=2"} << 0
        << QPointF();
    QTest::newRow("a move to the same point uses up the tick")
        << QString()
        << Script{press(LEFT, 10, 10), move(10, 10, 1), move(11, 10, 1), move(12, 10, 2)}
        << "_120A0A0C0A" << QStringList() << QStringList{dot, "line 10,10-12,10 c=000000 w=2"} << 0
        << QPointF();
    QTest::newRow("a move without a stroke leaves the tick unused")
        << QString() << Script{move(5, 5, 1), press(LEFT, 10, 10), move(11, 10, 1)} << "_120A0A0B0A"
        << QStringList() << QStringList{dot, "line 10,10-11,10 c=000000 w=2"} << 0 << QPointF();
    QTest::newRow("moves after the release add nothing")
        << QString() << Script{press(LEFT, 10, 10), release(LEFT), move(11, 10, 1)} << "_120A0A"
        << QStringList() << QStringList{dot} << 0 << QPointF();
    QTest::newRow("398 characters, then two moves: a 402-character chunk, the last point again")
        << filler(391) << Script{press(LEFT, 10, 10), move(11, 10, 1), move(12, 10, 2)}
        << "_120B0A0C0A" << QStringList{filler(391) + "_120A0A0B0A"}
        << QStringList{dot, "line 10,10-11,10 c=000000 w=2", "line 11,10-12,10 c=000000 w=2"} << 0
        << QPointF();
    QTest::newRow("exactly 400 characters are cut, also by a move that adds no point")
        << filler(393) << Script{press(LEFT, 10, 10), move(10, 10, 1)} << "_120A0A"
        << QStringList{filler(393) + "_120A0A"} << QStringList{dot} << 0 << QPointF();
    QTest::newRow("a press appends its header whatever the length")
        << filler(450) << Script{press(LEFT, 10, 10)} << filler(450) + "_120A0A" << QStringList()
        << QStringList{dot} << 0 << QPointF();
    QTest::newRow("right press on an idle canvas opens the menu there")
        << QString() << Script{press(RIGHT, 200, 100)} << QString() << QStringList()
        << QStringList() << 1 << QPointF(200, 100);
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
    int menus_opened = 0;
    for (const Step& step : script) {
        switch (step.kind) {
        case Step::Kind::Press:
            if (capture.press(step.button, step.x, step.y) == StrokeCapture::PressOutcome::ToolMenu)
                ++menus_opened;
            break;
        case Step::Kind::Move:
            capture.move(step.x, step.y, step.tick);
            break;
        case Step::Kind::Release:
            QCOMPARE(capture.release(step.button), step.button == LEFT);
            break;
        case Step::Kind::Send:
            capture.Command1_Click();
            break;
        case Step::Kind::Erase:
            capture.Command2_Click();
            break;
        }
    }

    QCOMPARE(m_state.draw_data, draw_data);
    QCOMPARE(m_outlet.events, m_outlet.expected_events(payloads));
    QCOMPARE(m_canvas.ops(), ops);
    QCOMPARE(menus_opened, menus);
    QCOMPARE(QPointF(capture.click_x_bef, capture.click_y_bef), click_bef);
}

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
    m_state.cur_color = 3;
    const TextStamp::Opening opening = text_stamp.open_from_keyboard();
    QCOMPARE(QPointF(opening.x, opening.y), QPointF(0, 16));
    QVERIFY(text_stamp.commit(QStringLiteral("Aあ")));
    QCOMPARE(m_state.draw_data, QStringLiteral("_12102012211428_300010004182A0"));
    QVERIFY(m_outlet.events.isEmpty());
    capture.Command1_Click();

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
    capture.Command2_Click();
    m_outlet.channel_word = QStringLiteral("xyz");
    m_outlet.nick = QStringLiteral("other");
    capture.Command1_Click();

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
