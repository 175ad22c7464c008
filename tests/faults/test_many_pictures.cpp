// More pictures than a 16-bit view position could reach: 40,000 filed through reception,
// and the views, the scroll position and saving keep working past 32,767.

#include "picture_string.h"
#include "session_rig.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Files 40,000 one-dot pictures once through a session rig, then checks the stored texts, the
// three views and the save folder. Place and colour follow from a picture's number alone, so a
// single pixel tells which picture a view shows. The tests share the rig and run in declared
// order; the last one files another picture and would upset the counts if it came earlier.
constexpr int PICTURES = 40'000;
constexpr int SAVED = 3;

// Picture k is one dot at a place, in a colour, that no other picture uses.
QPoint place(int k)
{
    // Rows 32 to 127 give 24,576 places before they repeat: picture 40,000 lands at x 64, y 92,
    // the place of picture 15,424.
    return {k % 256, 32 + (k / 256) % 96};
}

int colour(int k)
{
    // Steps on when the places start over, so picture 15,424 has colour 1 and picture 40,000
    // colour 2. Twelve colours keep every number below 294,912 distinct.
    return 1 + (k / (256 * 96)) % 12;
}

QString dot_picture(int k)
{
    return picture::stroke_header(colour(k), 1, float(place(k).x()), float(place(k).y()));
}

} // namespace

class TestManyPictures : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void numbers_past_16_bits_are_filed();
    void views_follow_the_scroll_position_data();
    void views_follow_the_scroll_position();
    void newest_pictures_are_saved();

private:
    // Whether view i shows picture k.
    bool shows(int view, int k) const;

    QTemporaryDir m_dir;
    std::unique_ptr<FakeSessionRig> m_rig;
};

void TestManyPictures::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_rig = std::make_unique<FakeSessionRig>(m_dir.path());
    for (int k = 1; k <= PICTURES; ++k) {
        m_rig->session.set_save(k > PICTURES - SAVED);
        m_rig->file(QStringLiteral("p%1").arg(k % 7), {dot_picture(k)});
    }
}

void TestManyPictures::cleanupTestCase()
{
    m_rig.reset();
}

bool TestManyPictures::shows(int view, int k) const
{
    // pixel() returns the alpha as well, so the pen colour is made opaque before comparing.
    const QRgb expected = 0xFF000000 | m_rig->state.pen_colors[colour(k)].color;
    return m_rig->session.views().image(view).pixel(place(k)) == expected;
}

void TestManyPictures::numbers_past_16_bits_are_filed()
{
    ModMain& state = m_rig->state;
    QCOMPARE(state.pic_store.count(), PICTURES);
    QCOMPARE(state.pic_sender.count(), PICTURES);
    QCOMPARE(state.pic_time.count(), PICTURES);
    for (int k : {1, 32767, 32768, 32769, 40000}) {
        QCOMPARE(state.pic_store.value(k), dot_picture(k) + u'|');
        QCOMPARE(state.pic_sender.value(k), QStringLiteral("p%1").arg(k % 7));
    }
    // The views end at the scroll position, so 3 is the lowest value that fills all three, with
    // pictures 1 to 3.
    QCOMPARE(m_rig->session.views().min(), 3);
    QCOMPARE(m_rig->session.views().max(), PICTURES);
    QCOMPARE(m_rig->session.views().value(), PICTURES);
}

void TestManyPictures::views_follow_the_scroll_position_data()
{
    QTest::addColumn<int>("value");
    QTest::newRow("oldest") << 3;
    QTest::newRow("lowest view at the largest 16-bit number") << 32767;
    QTest::newRow("views across the 16-bit limit") << 32768;
    QTest::newRow("past the limit") << 35000;
    QTest::newRow("newest") << PICTURES;
}

void TestManyPictures::views_follow_the_scroll_position()
{
    QFETCH(int, value);
    m_rig->session.views().set_value(value);
    QCOMPARE(m_rig->session.views().value(), value);
    for (int view = 0; view < 3; ++view) {
        const int k = value - 2 + view;
        QCOMPARE(m_rig->session.views().picture_at(view), k);
        QVERIFY2(shows(view, k),
                 qPrintable(QStringLiteral("view %1, picture %2").arg(view).arg(k)));
    }
}

void TestManyPictures::newest_pictures_are_saved()
{
    // The three saved pictures come from p0, p1 and p2, so their file names differ even within the
    // same second.
    const QDir day(m_dir.filePath("20240501"));
    QCOMPARE(day.entryList(QDir::Files).size(), SAVED);
    QVERIFY(m_rig->channel.statuses.isEmpty());

    // Scrolled far back first, so that the next filing has to bring the views to the newest
    // picture.
    m_rig->session.views().set_value(100);
    m_rig->session.set_save(true);
    m_rig->file(QStringLiteral("late"), {dot_picture(PICTURES + 1)});

    QCOMPARE(m_rig->session.views().value(), PICTURES + 1);
    QVERIFY(shows(2, PICTURES + 1));
    QCOMPARE(day.entryList(QDir::Files).size(), SAVED + 1);
}

QTEST_MAIN(TestManyPictures)
#include "test_many_pictures.moc"
