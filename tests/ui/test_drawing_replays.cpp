#include "frm_menu.h"
#include "image_surface.h"
#include "line_room.h"
#include "main_window_rig.h"
#include "payload_budget.h"
#include "picture_string.h"
#include "replay.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTest>
#include <QTimer>

namespace {

const QString LINE_END = QStringLiteral("\r\n");
constexpr int STEPS = 300;

// Stamp texts: ASCII, double-byte, half-width katakana, and characters code page 932 lacks.
const QStringList TEXTS{"Hi",
                        "あいう",
                        "漢字テスト",
                        "ｱｲｳ",
                        "é€〜",
                        " a ",
                        "　",
                        QString(25, u'龍'),
                        "25 characters long, ASCII"};

// What a user does on the main window, chosen at random but repeatably from a seed.
class Player
{
public:
    // observe runs before every single input, so that checks see each state in between.
    Player(MainWindowRig& rig, quint32 seed, std::function<void()> observe)
        : m_rig(rig), m_main(rig.main), m_random(seed), m_observe(std::move(observe))
    {
    }

    // One random action; what it did, for the failure message.
    QString step()
    {
        switch (m_random.bounded(10)) {
        case 0:
            return choose_tool();
        case 1:
        case 2:
        case 3:
            return stroke();
        case 4:
            return click();
        case 5:
        case 6:
            return stamp();
        case 7:
            return key(Qt::Key_Return, "Enter");
        case 8:
            return key(Qt::Key_Escape, "Esc");
        default:
            return focus_elsewhere();
        }
    }

private:
    QString choose_tool()
    {
        FrmMenu& menu = *m_main.menu();
        switch (m_random.bounded(4)) {
        case 0:
            menu.pen_Click(int(m_random.bounded(menu.pen.size())));
            break;
        case 1:
            menu.pen2_Click(int(m_random.bounded(menu.pen2.size())));
            break;
        case 2:
            menu.eraser_Click();
            break;
        default:
            menu.pen_width_Click(int(m_random.bounded(menu.pen_width.size())));
        }
        return QStringLiteral("tool");
    }

    // A drag of up to 60 samples, sometimes past the edges, sometimes cut short by a key,
    // a stamp or the window hiding while the button is held.
    QString stroke()
    {
        mouse(QEvent::MouseButtonPress, point());
        const int samples = int(m_random.bounded(60));
        QString what = QStringLiteral("stroke of %1").arg(samples);
        for (int i = 0; i < samples; ++i) {
            tick();
            mouse(QEvent::MouseMove, point());
            if (m_random.bounded(40) == 0)
                what += u' ' + interrupt();
        }
        mouse(QEvent::MouseButtonRelease, point());
        return what;
    }

    QString interrupt()
    {
        switch (m_random.bounded(4)) {
        case 0:
            return key(Qt::Key_Return, "Enter");
        case 1:
            return key(Qt::Key_Escape, "Esc");
        case 2:
            return stamp();
        default:
            m_observe();
            m_main.hide_main();
            m_main.show_main();
            return QStringLiteral("hidden");
        }
    }

    QString click()
    {
        const QPointF p = point();
        mouse(QEvent::MouseButtonPress, p);
        mouse(QEvent::MouseButtonRelease, p);
        return QStringLiteral("click");
    }

    QString stamp()
    {
        const QString text = TEXTS.at(m_random.bounded(TEXTS.size()));
        key(Qt::Key_Space, "Space");
        for (const QChar c : text) {
            QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
            QCoreApplication::sendEvent(m_main.txtDraw, &typed);
        }
        if (m_random.bounded(5) == 0) {
            m_observe();
            QTest::keyClick(m_main.txtDraw, Qt::Key_Escape);
            return "stamp cancelled " + text;
        }
        m_observe();
        QTest::keyClick(m_main.txtDraw, Qt::Key_Return);
        return "stamp " + text;
    }

    QString key(Qt::Key key, const char* name)
    {
        m_observe();
        QTest::keyClick(&m_main, key);
        return QString::fromLatin1(name);
    }

    // Another window takes the focus and gives it back; an open box stays open.
    QString focus_elsewhere()
    {
        m_observe();
        QWidget& other = m_rig.owner;
        other.show();
        other.activateWindow();
        const bool away = QTest::qWaitForWindowActive(&other);
        m_main.activateWindow();
        const bool back = QTest::qWaitForWindowActive(&m_main);
        return away && back ? QStringLiteral("focus elsewhere")
                            : QStringLiteral("focus elsewhere, not moved");
    }

    // Mostly on the canvas, with fractions; now and then past an edge or just short of one.
    QPointF point()
    {
        if (m_random.bounded(8) == 0)
            return {m_random.bounded(2) ? 255.5 + m_random.bounded(0.5)
                                        : -5.0 + 300 * m_random.bounded(1.0),
                    -10.0 + 150 * m_random.bounded(1.0)};
        return {m_random.bounded(256.0), m_random.bounded(128.0)};
    }

    void mouse(QEvent::Type type, QPointF p)
    {
        m_observe();
        const bool release = type == QEvent::MouseButtonRelease;
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, p, m_main.picDraw->mapToGlobal(p), button,
                          release ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m_main.picDraw, &event);
    }

    // The 20 ms sampling tick, run by hand so that every move counts.
    void tick() { QMetaObject::invokeMethod(m_main.Timer1, "timeout"); }

    MainWindowRig& m_rig;
    FrmMain& m_main;
    QRandomGenerator m_random;
    std::function<void()> m_observe;
};

QString joined(const QStringList& payloads)
{
    QString picture;
    for (const QString& payload : payloads)
        picture += payload + picture::CHUNK_SEPARATOR;
    return picture;
}

QImage replayed(const QString& picture, const Palette& palette)
{
    ImageSurface surface;
    draw(surface, picture, palette);
    return surface.image();
}

// The pixels a history view's caption covers.
QImage caption_mask(const QString& caption)
{
    ImageSurface surface;
    surface.clear();
    surface.set_fore_color(0xFF000000);
    surface.set_current_xy(0, 0);
    surface.print_text(caption);
    return surface.image();
}

bool equal_outside(const QImage& a, const QImage& b, const QImage& mask)
{
    for (int y = 0; y < a.height(); ++y) {
        for (int x = 0; x < a.width(); ++x) {
            if (mask.pixel(x, y) == 0xFFFFFFFF && a.pixel(x, y) != b.pixel(x, y))
                return false;
        }
    }
    return true;
}

} // namespace

// Random drawing through the real window: whatever the user does, every line fits what the
// server relays, and the canvas always shows exactly what receivers will replay.
class TestDrawingReplays : public QObject
{
    Q_OBJECT

private slots:
    void canvas_is_the_replay_of_what_was_sent_data();
    void canvas_is_the_replay_of_what_was_sent();

private:
    void observe();
    void check_lines();
    void check_canvas();
    void check_filed();

    std::unique_ptr<MainWindowRig> m_rig;
    QStringList m_since_clear;
    // The chunks up to the last end marker, as reception stores them.
    QString m_last_picture;
    int m_budget = 0;
    qsizetype m_lines_seen = 0;
    int m_filed = 0;
    QImage m_canvas_before;
    QString m_trace;
};

void TestDrawingReplays::canvas_is_the_replay_of_what_was_sent_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("word");
    QTest::newRow("short names, seed 1") << 1u << "me"
                                         << "abc";
    QTest::newRow("short names, seed 2") << 2u << "me"
                                         << "abc";
    QTest::newRow("30-character nick, long channel word, seed 3")
        << 3u << QString(30, u'n') << QString(40, u'w');
    QTest::newRow("30-character nick, double-byte channel word, seed 4")
        << 4u << QString(30, u'n') << QString(30, u'絵');
}

void TestDrawingReplays::canvas_is_the_replay_of_what_was_sent()
{
    QFETCH(quint32, seed);
    QFETCH(QString, nick);
    QFETCH(QString, word);
    m_rig = std::make_unique<MainWindowRig>();
    m_rig->connect_as(nick, word);
    const QString channel = "#tekuri_" + word;
    // The room before the server's echo: the longest usual host.
    m_budget = picture::payload_budget(
        relayed_line::payload_room(relayed_line::assumed_prefix(nick), channel));
    FrmMain& main = m_rig->main;
    main.show_main();
    QVERIFY(QTest::qWaitForWindowActive(&main));
    main.Timer1->stop();
    m_since_clear.clear();
    m_lines_seen = 0;
    m_filed = 0;
    m_canvas_before = main.canvas().image();
    m_trace = QStringLiteral("seed %1:").arg(seed);

    Player player(*m_rig, seed, [this] { observe(); });
    for (int i = 0; i < STEPS && !QTest::currentTestFailed(); ++i) {
        m_trace += u' ' + player.step() + u';';
        observe();
    }
}

void TestDrawingReplays::observe()
{
    if (QTest::currentTestFailed())
        return;
    check_lines();
    check_canvas();
    if (m_rig->state.pic_store.count() > m_filed)
        check_filed();
    m_filed = m_rig->state.pic_store.count();
    m_canvas_before = m_rig->main.canvas().image();
}

// Every new line is a chunk starting with "_" or a marker, within the budget; chunks since
// the last marker are what the canvas must show.
void TestDrawingReplays::check_lines()
{
    const QString start = "PRIVMSG " + m_rig->session.channel_name() + " :";
    for (qsizetype& i = m_lines_seen; i < m_rig->queued().size(); ++i) {
        const QString& line = m_rig->queued().at(i);
        QVERIFY2(line.startsWith(start) && line.endsWith(LINE_END), qPrintable(m_trace));
        const QString payload = line.mid(start.size()).chopped(LINE_END.size());
        if (payload == picture::END_MARKER || payload == picture::ERASE_MARKER) {
            m_last_picture = joined(m_since_clear);
            m_since_clear.clear();
            continue;
        }
        QVERIFY2(payload.startsWith(picture::SEGMENT_MARK), qPrintable(m_trace + "\n" + payload));
        QVERIFY2(
            payload.size() <= m_budget,
            qPrintable(m_trace + QStringLiteral("\n%1 > %2").arg(payload.size()).arg(m_budget)));
        m_since_clear.append(payload);
    }
}

void TestDrawingReplays::check_canvas()
{
    const QString sent = joined(m_since_clear);
    const QImage expected = replayed(sent + m_rig->state.draw_data, m_rig->state.pen_colors);
    QVERIFY2(m_rig->main.canvas().image() == expected,
             qPrintable(m_trace + "\n" + sent + m_rig->state.draw_data));
}

// The own history files what went out, and the newest view shows it as the canvas showed it
// before Enter, under its caption.
void TestDrawingReplays::check_filed()
{
    ModMain& state = m_rig->state;
    const int newest = state.pic_store.count();
    QVERIFY2(state.pic_store.value(newest) == m_last_picture, qPrintable(m_trace));
    const QImage view = m_rig->main.views().image(newest - m_rig->main.views().picture_at(0));
    const QImage mask =
        caption_mask(state.pic_time.value(newest) + u' ' + state.pic_sender.value(newest));
    QVERIFY2(equal_outside(view, m_canvas_before, mask), qPrintable(m_trace));
}

QTEST_MAIN(TestDrawingReplays)
#include "test_drawing_replays.moc"
