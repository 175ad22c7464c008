/*
 * Feeds scripted senders and payloads into a Reception and checks what it leaves in the shared
 * ModMain, in the views, in the day folder on disk and in the list of status lines. init() wires
 * these parts together afresh, run() plays the events in order, and filed() and saved_files() read
 * the outcome back in a form that compares easily. The clock is set to one fixed moment, so times,
 * folder and file names are known in advance. Two tables drive shared check functions, and the
 * other tests script their own events.
 */
#include "manual_clock.h"
#include "reception.h"
#include "reception_events.h"
#include "replay.h"
#include "view_probe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using history::HistoryViews;
using history::PictureSaver;
using history::Reception;
using reception_events::expand_events;
using reception_events::expand_picture;

namespace {
// The strings below spell out this moment: 09:04 in the status lines and 20240305 as the folder.
// The file name 20240305_090456_alice.bmp in the later tests follows from it too, so they have to
// change together.
const QDateTime FILING_TIME(QDate(2024, 3, 5), QTime(9, 4, 56));
const QString FAILURE_STATUS = QStringLiteral("09:04 受信データ処理に失敗しました");
const QString DAY_FOLDER = QStringLiteral("20240305");
const QString TOO_LARGE_STATUS =
    QStringLiteral("09:04 alice さんの絵が大きすぎるので受け取りませんでした");
} // namespace

// Qt Test calls init() before and cleanup() after each test function, and for each row of a table,
// so pictures, files and status lines don't carry over from one row to the next.
class TestReception : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void files_pictures_data();
    void files_pictures();
    void oversized_picture_dropped_data();
    void oversized_picture_dropped();
    void filing_jumps_to_newest_when_scrolled_back();
    void save_failure_keeps_picture_filed();
    void save_switch_is_read_at_each_filing();
    void replay_failure_is_told_with_saving_off();
    void saved_file_is_the_picture_without_caption();

private:
    void run(const QStringList& events);
    QStringList filed();
    int saved_files() const;

    // Declared in the order they are built. Members are destroyed in reverse, so m_reception goes
    // before the saver, views, clock and state it was given, even if cleanup() did not run.
    std::unique_ptr<QTemporaryDir> m_dir;
    ModMain m_state;
    ManualClock m_clock{FILING_TIME};
    std::unique_ptr<HistoryViews> m_views;
    std::unique_ptr<PictureSaver> m_saver;
    std::unique_ptr<Reception> m_reception;
    // Read through a lambda whenever Reception asks, so a test can flip it between two run()
    // calls.
    bool m_save = true;
    QStringList m_status;
};

void TestReception::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_state = ModMain{};
    startup(m_state, [] {});
    // The tests count on three views: image(2) is the lowest, and a position of 6 shows pictures
    // 4, 5 and 6.
    m_state.view_count = 3;
    m_clock.set(FILING_TIME);
    m_views = std::make_unique<HistoryViews>(m_state);
    m_views->view_change();
    m_saver = std::make_unique<PictureSaver>(m_dir->path(), m_clock);
    m_save = true;
    m_status.clear();
    // Built last, since it takes the state, views, saver and clock made ready above. The two
    // lambdas capture this and so reach the current m_save and m_status.
    m_reception = std::make_unique<Reception>(
        m_state, *m_views, *m_saver, m_clock, [this] { return m_save; },
        [this](const QString& text) { m_status.append(text); });
}

void TestReception::cleanup()
{
    // Reverse of the order in init(): Reception was handed the saver and the views, so it goes
    // first. The folder goes last because QTemporaryDir deletes its contents when destroyed.
    m_reception.reset();
    m_saver.reset();
    m_views.reset();
    m_dir.reset();
}

// Each event is "<nick> <payload>" or "histclear".
void TestReception::run(const QStringList& events)
{
    for (const QString& event : events) {
        if (event == QStringLiteral("histclear")) {
            m_views->histclear();
            continue;
        }
        // Splits at the first blank alone, so further blanks belong to the payload: "alice
        // _121020" delivers " _121020" and "alice " delivers an empty payload.
        const qsizetype blank = event.indexOf(u' ');
        m_reception->recv(event.left(blank), event.mid(blank + 1));
    }
}

// Every filed picture as "<number> <sender> <time> <picture>".
QStringList TestReception::filed()
{
    QStringList pictures;
    // Pictures are numbered from 1 without gaps, so the count is also the highest number.
    for (int n = 1; n <= m_state.pic_store.count(); ++n)
        pictures.append(QStringLiteral("%1 %2 %3 %4")
                            .arg(n)
                            .arg(m_state.pic_sender.value(n), m_state.pic_time.value(n),
                                 m_state.pic_store.value(n)));
    return pictures;
}

int TestReception::saved_files() const
{
    // A day folder that was never created lists as empty, so rows that save nothing give 0.
    return int(QDir(m_dir->filePath(DAY_FOLDER)).entryList(QDir::Files).size());
}

void TestReception::files_pictures_data()
{
    QTest::addColumn<QStringList>("events");
    QTest::addColumn<QStringList>("expected_filed");
    QTest::addColumn<QStringList>("expected_pending"); // "<nick> <pending picture>"
    QTest::addColumn<int>("expected_saved");
    // True stands for exactly one failure line. In the first row picture 2 is still in view when 3
    // and 4 are filed, yet its failure is expected once; the other four pictures are saved,
    // alice's two in the same second under separate names.
    QTest::addColumn<bool>("expected_failure");

    // Picture 2 cannot be replayed; filing picture 4 moves the views onto 2, 3 and 4.
    QTest::newRow("unreplayable picture in view, later pictures filed whole and saved")
        << QStringList{"carol _121020", "carol !DRAW", "alice _D21020", "alice !DRAW",
                       "alice _121428", "alice !DRAW", "bob _221428",   "bob !DRAW",
                       "alice _131020", "alice !DRAW"}
        << QStringList{"1 carol 09:04 _121020|", "2 alice 09:04 _D21020|", "3 alice 09:04 _121428|",
                       "4 bob 09:04 _221428|", "5 alice 09:04 _131020|"}
        << QStringList{"alice ", "bob "} << 4 << true;
    // alice starts first but bob ends first, so bob gets number 1. Nicknames differ by case: alice
    // and Alice collect separate pictures. Each piece is stored with a "|" after it, so alice's
    // two become "_1210201221|_1212211428|".
    QTest::newRow("interleaved senders, numbered by their end markers")
        << QStringList{"alice _1210201221", "bob _221428", "Alice _331010", "alice _1212211428",
                       "bob !DRAW",         "alice !DRAW", "Alice !DRAW"}
        << QStringList{"1 bob 09:04 _221428|", "2 alice 09:04 _1210201221|_1212211428|",
                       "3 Alice 09:04 _331010|"}
        << QStringList{"alice ", "Alice ", "bob "} << 3 << false;
    // The !DRAW right after !CLS finds nothing to file and uses up no number, which is why the
    // later picture is number 1.
    QTest::newRow("erase marker drops every pending piece")
        << QStringList{"alice _121020", "alice _121428", "alice !CLS",
                       "alice !DRAW",   "alice _131020", "alice !DRAW"}
        << QStringList{"1 alice 09:04 _131020|"} << QStringList{"alice "} << 1 << false;
    // alice's end marker must not file bob's pending piece, and after his !CLS his own marker has
    // nothing left to file.
    QTest::newRow("end marker with nothing pending files nothing")
        << QStringList{"alice !DRAW", "bob _121020", "alice !DRAW", "bob !CLS", "bob !DRAW"}
        << QStringList{} << QStringList{"alice ", "bob "} << 0 << false;
    QTest::newRow("a lone underscore is a piece")
        << QStringList{"alice _", "alice !DRAW"} << QStringList{"1 alice 09:04 _|"}
        << QStringList{"alice "} << 1 << false;
    // Markers match whole and by case, and a piece has to begin with the underscore. Had "
    // _121020" with its leading blank been taken, the filed picture would hold two pieces.
    QTest::newRow("chat text and marker look-alikes are ignored")
        << QStringList{"alice hello",  "alice !draw", "alice !DRAW ",  "alice  _121020",
                       "alice ",       "alice !CLS!", "alice _121020", "alice !cls",
                       "alice !DRAWX", "alice !DRAW"}
        << QStringList{"1 alice 09:04 _121020|"} << QStringList{"alice "} << 1 << false;
    // Two saved files against one filed picture: histclear empties the store but leaves alice's
    // file on disk. bob's piece, sent before it, is filed afterwards as number 1.
    QTest::newRow("numbering restarts after histclear, pending picture kept")
        << QStringList{"alice _121020", "alice !DRAW", "bob _221428", "histclear", "bob !DRAW"}
        << QStringList{"1 bob 09:04 _221428|"} << QStringList{"bob "} << 2 << false;
}

void TestReception::files_pictures()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected_filed);
    QFETCH(QStringList, expected_pending);
    QFETCH(int, expected_saved);
    QFETCH(bool, expected_failure);

    run(events);

    QCOMPARE(filed(), expected_filed);
    for (const QString& pending : expected_pending) {
        // An entry such as "alice " has nothing after the blank, so it expects an empty pending
        // picture.
        const qsizetype blank = pending.indexOf(u' ');
        QCOMPARE(m_state.pending_pics.value(pending.left(blank)), pending.mid(blank + 1));
    }
    QCOMPARE(saved_files(), expected_saved);
    QCOMPARE(m_status, expected_failure ? QStringList{FAILURE_STATUS} : QStringList{});
    // The position can't fall below the number of views: two filed pictures give 3, five give 5.
    const int newest = std::max(m_state.view_count, m_state.pic_store.count());
    QCOMPARE(m_views->max(), newest);
    QCOMPARE(m_views->value(), newest);
}

void TestReception::oversized_picture_dropped_data()
{
    QTest::addColumn<QStringList>("events");
    // "<n> pieces" is shorthand that expand_events() opens for the input and expand_picture() for
    // the expected string, so both sides need the same form.
    QTest::addColumn<QStringList>("expected_filed"); // "<sender> <picture>"
    QTest::addColumn<int>("expected_told");

    QTest::newRow("past the limit: dropped, told once, pieces ignored until the end marker")
        << QStringList{"alice 2622 pieces", "alice 5 pieces", "alice !DRAW", "alice _131020",
                       "alice !DRAW"}
        << QStringList{"alice _131020|"} << 1;
    // One piece fewer than the 2622 that are dropped above, so the two rows hold the limit from
    // both sides.
    QTest::newRow("at the limit: filed whole")
        << QStringList{"alice 2621 pieces", "alice !DRAW"} << QStringList{"alice 2621 pieces"} << 0;
    // bob's pieces arrive before and after alice passes the limit and still join into one picture,
    // filed while her drop is in force. Her own !DRAW ends the drop, so her next two pieces are
    // filed.
    QTest::newRow("another sender in between is unaffected")
        << QStringList{"bob _221428", "alice 2622 pieces", "bob _2212",      "alice 3 pieces",
                       "bob !DRAW",   "alice !DRAW",       "alice 2 pieces", "alice !DRAW"}
        << QStringList{"bob _221428|_2212|", "alice 2 pieces"} << 1;
    QTest::newRow("erase marker ends the drop as well")
        << QStringList{"alice 2622 pieces", "alice !CLS", "alice _131020", "alice !DRAW"}
        << QStringList{"alice _131020|"} << 1;
    // The second message shows that the end marker also resets the telling, not just the dropping.
    QTest::newRow("each oversized picture is dropped and told")
        << QStringList{"alice 2700 pieces", "alice !DRAW", "alice 2622 pieces", "alice !DRAW"}
        << QStringList{} << 2;
}

void TestReception::oversized_picture_dropped()
{
    QFETCH(QStringList, events);
    QFETCH(QStringList, expected_filed);
    QFETCH(int, expected_told);
    // Saving is off, so the status list is compared for the size message without any file being
    // written.
    m_save = false;

    run(expand_events(events));

    QStringList filed;
    for (int n = 1; n <= m_state.pic_store.count(); ++n)
        filed.append(m_state.pic_sender.value(n) + u' ' + m_state.pic_store.value(n));
    QStringList expected;
    for (const QString& picture : expected_filed) {
        const qsizetype blank = picture.indexOf(u' ');
        // left(blank + 1) keeps the blank, so "alice 2621 pieces" becomes "alice " followed by the
        // expanded pieces.
        expected.append(picture.left(blank + 1) + expand_picture(picture.mid(blank + 1)));
    }
    QCOMPARE(filed, expected);
    // Builds a list of expected_told copies; 0 gives an empty list, meaning no message at all.
    QCOMPARE(m_status, QStringList(expected_told, TOO_LARGE_STATUS));
    QCOMPARE(m_state.pending_pics.value(QStringLiteral("alice")), QString());
}

void TestReception::filing_jumps_to_newest_when_scrolled_back()
{
    m_save = false;
    // picture(k) is the stored form, ending in "|", which filing adds itself. chopped(1) takes it
    // off: picture(1) is "_192840|" and "_192840" is sent.
    for (int k = 1; k <= 5; ++k)
        run({"alice " + view_probe::picture(k).chopped(1), "alice !DRAW"});
    // With five pictures filed, position 3 puts pictures 1 to 3 in view, so the top view shows
    // number 1.
    m_views->set_value(3);
    QCOMPARE(view_probe::shown_picture(m_views->image(0)), 1);

    run({"bob " + view_probe::picture(6).chopped(1), "bob !DRAW"});

    QCOMPARE(m_views->value(), 6);
    // Position 6 with three views means pictures 4, 5 and 6 from top to bottom.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(view_probe::shown_picture(m_views->image(i)), 4 + i);
        QVERIFY(view_probe::has_caption(m_views->image(i)));
    }
}

void TestReception::save_failure_keeps_picture_filed()
{
    // An ordinary file takes the path of the day folder, so the folder can't be created and the
    // save fails.
    QFile blocker(m_dir->filePath(DAY_FOLDER));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    run({"alice " + view_probe::picture(1).chopped(1), "alice !DRAW"});

    QCOMPARE(m_status, QStringList{FAILURE_STATUS});
    QCOMPARE(filed(), QStringList{"1 alice 09:04 " + view_probe::picture(1)});
    QCOMPARE(m_state.pending_pics.value(QStringLiteral("alice")), QString());
    // The final redraw is skipped: the lowest view keeps the scratch replay, no caption.
    const QImage& lowest = m_views->image(2);
    QCOMPARE(view_probe::shown_picture(lowest), 1);
    QVERIFY(!view_probe::has_caption(lowest));
    QVERIFY(QFileInfo(blocker.fileName()).isFile());
}

void TestReception::save_switch_is_read_at_each_filing()
{
    // init() left the switch on, so a value read once at construction would save all three
    // pictures. Saving just the middle one needs a fresh read at each filing.
    m_save = false;
    run({"alice _121020", "alice !DRAW"});
    m_save = true;
    run({"alice _121020", "alice !DRAW"});
    m_save = false;
    run({"alice _121020", "alice !DRAW"});

    QCOMPARE(m_state.pic_store.count(), 3);
    QCOMPARE(QDir(m_dir->filePath(DAY_FOLDER)).entryList(QDir::Files),
             QStringList{"20240305_090456_alice.bmp"});
}

void TestReception::replay_failure_is_told_with_saving_off()
{
    m_save = false;
    run({"alice _D21020", "alice !DRAW"});
    QCOMPARE(m_status, QStringList{FAILURE_STATUS});
    run({"bob _121020", "bob !DRAW"});
    // Still one line: picture 1 remains among the three views while bob's is filed, and its
    // failure is not told a second time.
    QCOMPARE(m_status, QStringList{FAILURE_STATUS});
    QCOMPARE(m_state.pic_store.count(), 2);
}

void TestReception::saved_file_is_the_picture_without_caption()
{
    const QString picture = QStringLiteral("_1210201221|_1212211428|_300010004182A0|");
    run({"alice _1210201221", "alice _1212211428", "alice _300010004182A0", "alice !DRAW"});

    ImageSurface expected;
    // The reference is drawn straight from the stored string with the same pens, without going
    // through Reception or the views.
    draw(expected, picture, m_state.pen_colors);
    const QImage saved(m_dir->filePath(DAY_FOLDER + "/20240305_090456_alice.bmp"));
    QCOMPARE(saved.size(), QSize(256, 128));
    // Both sides are converted to one format, since a loaded BMP may store its pixels differently
    // from the drawing surface.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB888),
             expected.image().convertToFormat(QImage::Format_RGB888));
    // The view does carry a caption, so the match above shows that the file was not taken from the
    // captioned view.
    QVERIFY(view_probe::has_caption(m_views->image(0)));
}

// The class with Q_OBJECT is defined in this .cpp, so the moc output has to be included after it.
QTEST_MAIN(TestReception)
#include "test_reception.moc"
