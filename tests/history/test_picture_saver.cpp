/*
 * Saves small drawn pictures into real temporary folders, then checks the path that save returns,
 * the entries found on disk and the pixels read back. Each test builds its own saver from a base
 * folder and a clock the test controls, so file names can be predicted to the second. Refused or
 * failed saves must return no path, and the folder listing afterwards shows that nothing was left
 * behind. Qt Test runs init before each test function and again before each data row, so no row
 * sees the files of another.
 */
#include "entries_below.h"
#include "image_surface.h"
#include "manual_clock.h"
#include "picture_saver.h"
#include "read_only_folder.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using history::PictureSaver;

namespace {
// Month, day, hour, minute and second are all single digits, so a name without zero padding would
// not match 20240305_070809.
const QDateTime SAVE_TIME(QDate(2024, 3, 5), QTime(7, 8, 9));

// A picture with some colour in it, so that pixel comparisons mean something.
QImage sample_image(QRgb color)
{
    ImageSurface surface;
    surface.clear();
    surface.set_pen_width(9);
    surface.draw_line(10, 10, 200, 100, color);
    surface.plot_point(250, 5, color);
    return surface.image();
}

} // namespace

class TestPictureSaver : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void names_folder_and_file_data();
    void names_folder_and_file();
    void saved_file_is_24_bit_and_pixel_identical();
    void same_second_keeps_every_picture();
    void hostile_nickname_writes_nothing_data();
    void hostile_nickname_writes_nothing();
    void plain_file_in_place_of_folder_fails();
    void missing_program_folder_fails();
    void user_folder_made_by_first_save_data();
    void user_folder_made_by_first_save();
    void read_only_folder_fails();

private:
    // Replacing the pointer destroys the previous QTemporaryDir, which removes its folder and what
    // was saved in it.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A folder inside m_dir rather than m_dir itself, so that a listing of m_dir also shows
    // anything written beside the base folder.
    QString m_base;
    ManualClock m_clock{SAVE_TIME};
};

void TestPictureSaver::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_base = m_dir->filePath(QStringLiteral("program"));
    QVERIFY(QDir().mkdir(m_base));
    // The clock lives as long as the test object, so readings set by an earlier row have to be
    // replaced here.
    m_clock.set(SAVE_TIME);
}

void TestPictureSaver::names_folder_and_file_data()
{
    QTest::addColumn<QList<QDateTime>>("readings");
    QTest::addColumn<QString>("nick");
    QTest::addColumn<QString>("expected");

    const QDate new_year(2024, 1, 1);
    QTest::newRow("date folder, date and time in the name")
        << QList<QDateTime>{SAVE_TIME} << QStringLiteral("alice")
        << QStringLiteral("20240305/20240305_070809_alice.bmp");
    // The saver reads the clock twice: the first reading, 23:59:59.999 on 31 December, gives the
    // folder 20231231, and the second gives the file name 20240101_000000.
    QTest::newRow("midnight: folder of the earlier day, name of the new day")
        << QList<QDateTime>{QDateTime(new_year.addDays(-1), QTime(23, 59, 59, 999)),
                            QDateTime(new_year, QTime(0, 0, 0))}
        << QStringLiteral("alice") << QStringLiteral("20231231/20240101_000000_alice.bmp");
    QTest::newRow("afternoon hours count to 23")
        << QList<QDateTime>{QDateTime(QDate(2024, 12, 31), QTime(23, 5, 1))}
        << QStringLiteral("bob") << QStringLiteral("20241231/20241231_230501_bob.bmp");
    QTest::newRow("Japanese nickname") << QList<QDateTime>{SAVE_TIME} << QStringLiteral("たろう")
                                       << QStringLiteral("20240305/20240305_070809_たろう.bmp");
    // The nickname follows a date and time, so its two dots are no path component of their own;
    // with the dot of .bmp they make three.
    QTest::newRow("dots only stay part of the name")
        << QList<QDateTime>{SAVE_TIME} << QStringLiteral("..")
        << QStringLiteral("20240305/20240305_070809_...bmp");
}

void TestPictureSaver::names_folder_and_file()
{
    QFETCH(QList<QDateTime>, readings);
    QFETCH(QString, nick);
    QFETCH(QString, expected);

    m_clock.set_readings(readings);
    const PictureSaver saver(m_base, m_clock);
    const std::optional<QString> path = saver.save(sample_image(qRgb(255, 0, 0)), nick);

    QCOMPARE(path, std::optional<QString>(m_base + u'/' + expected));
    // The whole listing is compared, the date folder and the one file in it, so any extra file
    // left by the save fails the test.
    QCOMPARE(entries_below(m_base), (QStringList{expected.section(u'/', 0, 0), expected}));
}

void TestPictureSaver::saved_file_is_24_bit_and_pixel_identical()
{
    const QImage image = sample_image(qRgb(139, 69, 19));
    const std::optional<QString> path =
        PictureSaver(m_base, m_clock).save(image, QStringLiteral("alice"));
    QVERIFY(path);

    QFile file(*path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray header = file.read(30);
    QCOMPARE(header.left(2), QByteArray("BM"));
    // Bytes 28 and 29 of a BMP file hold the bits per pixel, low byte first. The casts to uchar
    // keep a byte of 0x80 or more from turning negative before the two are joined.
    QCOMPARE(int(uchar(header[28])) | int(uchar(header[29])) << 8, 24);
    const QImage saved(*path);
    QCOMPARE(saved.size(), QSize(256, 128));
    // QImage treats images of different formats as unequal, so both are brought to one format and
    // only size and pixels count.
    QCOMPARE(saved.convertToFormat(QImage::Format_RGB888),
             image.convertToFormat(QImage::Format_RGB888));
}

// The clock stands still here, so all three saves want the same name; the second and third get _2
// and _3 before the extension.
void TestPictureSaver::same_second_keeps_every_picture()
{
    const PictureSaver saver(m_base, m_clock);
    const QList<QRgb> colors{qRgb(255, 0, 0), qRgb(0, 0, 255), qRgb(0, 192, 0)};
    QStringList paths;
    // A failed save becomes an empty path, which the list comparison below then reports at its
    // position.
    for (QRgb color : colors)
        paths.append(saver.save(sample_image(color), QStringLiteral("alice")).value_or(""));

    const QString stem = m_base + QStringLiteral("/20240305/20240305_070809_alice");
    QCOMPARE(paths, (QStringList{stem + ".bmp", stem + "_2.bmp", stem + "_3.bmp"}));
    // Reading every file back shows that no later save overwrote an earlier picture.
    for (int i = 0; i < colors.size(); ++i)
        QCOMPARE(QImage(paths[i]).convertToFormat(QImage::Format_RGB888),
                 sample_image(colors[i]).convertToFormat(QImage::Format_RGB888));
}

void TestPictureSaver::hostile_nickname_writes_nothing_data()
{
    QTest::addColumn<QString>("nick");

    QTest::newRow("parent folder") << QStringLiteral("../x");
    QTest::newRow("sub folder") << QStringLiteral("a/b");
    QTest::newRow("absolute path") << QStringLiteral("/tmp/x");
    // The NUL is joined on as a character, so the nickname is three characters long and goes on
    // after it.
    QTest::newRow("NUL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b");
    QTest::newRow("line feed") << QStringLiteral("a\nb");
    QTest::newRow("tab") << QStringLiteral("a\tb");
}

void TestPictureSaver::hostile_nickname_writes_nothing()
{
    QFETCH(QString, nick);

    const PictureSaver saver(m_base, m_clock);
    QCOMPARE(saver.save(sample_image(qRgb(0, 0, 0)), nick), std::nullopt);
    // Listing the parent of the base folder catches a file that ../x would put beside it, as well
    // as a date folder made before the refusal.
    QCOMPARE(entries_below(m_dir->path()), QStringList{"program"});
}

// A plain file already has the name the date folder needs; the save has to give up and leave its
// content alone.
void TestPictureSaver::plain_file_in_place_of_folder_fails()
{
    QFile blocker(m_base + QStringLiteral("/20240305"));
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep");
    // Closing writes out the buffered bytes and lets the same object be opened again for reading
    // below.
    blocker.close();

    QCOMPARE(PictureSaver(m_base, m_clock).save(sample_image(0), QStringLiteral("alice")),
             std::nullopt);
    QVERIFY(blocker.open(QIODevice::ReadOnly));
    QCOMPARE(blocker.readAll(), QByteArray("keep"));
}

void TestPictureSaver::missing_program_folder_fails()
{
    // Neither gone nor gone/program exists, and a saver built without MadeOnSave must create
    // neither of them.
    const QString missing = m_dir->filePath(QStringLiteral("gone/program"));
    QCOMPARE(PictureSaver(missing, m_clock).save(sample_image(0), QStringLiteral("alice")),
             std::nullopt);
    QCOMPARE(entries_below(m_dir->path()), QStringList{"program"});
}

// The user's pictures folder, missing with its parent, is made only when a picture is written.
void TestPictureSaver::user_folder_made_by_first_save_data()
{
    QTest::addColumn<QString>("nick");
    // Everything the save adds below the temporary folder, parents first; an empty list also means
    // that the save is to be refused.
    QTest::addColumn<QStringList>("made");

    const QString folder = QStringLiteral("home/Pictures/tekurichat");
    QTest::newRow("a picture makes it with its parents")
        << QStringLiteral("alice")
        << QStringList{"home", "home/Pictures", folder, folder + "/20240305",
                       folder + "/20240305/20240305_070809_alice.bmp"};
    QTest::newRow("a refused nickname makes nothing") << QStringLiteral("../x") << QStringList{};
}

void TestPictureSaver::user_folder_made_by_first_save()
{
    QFETCH(QString, nick);
    QFETCH(QStringList, made);

    const PictureSaver saver(m_dir->filePath(QStringLiteral("home/Pictures/tekurichat")), m_clock,
                             PictureSaver::BaseFolder::MadeOnSave);
    // Constructing the saver must not touch the disk yet.
    QCOMPARE(entries_below(m_dir->path()), QStringList{"program"});
    QCOMPARE(saver.save(sample_image(qRgb(0, 0, 255)), nick).has_value(), !made.isEmpty());
    // The folder made by init is listed too, and the lists are compared in order.
    made.append(QStringLiteral("program"));
    made.sort();
    QCOMPARE(entries_below(m_dir->path()), made);
}

void TestPictureSaver::read_only_folder_fails()
{
    // Made beforehand, so that the save fails at writing the file and not at creating the date
    // folder.
    const QString folder = m_base + QStringLiteral("/20240305");
    QVERIFY(QDir().mkdir(folder));
    // Declared outside the block because the result is checked after read_only has gone out of
    // scope.
    std::optional<QString> path;
    {
        const ReadOnlyFolder read_only(folder);
        // Without the read-only state the save could succeed, so the test is skipped instead of
        // failing.
        if (!read_only.held())
            QSKIP("root makes a folder read-only only by mounting it");
        path = PictureSaver(m_base, m_clock).save(sample_image(0), QStringLiteral("alice"));
    }
    QCOMPARE(path, std::nullopt);
    QCOMPARE(entries_below(m_base), QStringList{"20240305"});
}

QTEST_MAIN(TestPictureSaver)
#include "test_picture_saver.moc"
