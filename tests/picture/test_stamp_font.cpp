/*
 * Checks that text stamps come out as the same crisp pixels whatever font settings the user has.
 * StampFont is asked directly which font it ends up with. The pixels are checked by running a
 * separate render program, because Qt and fontconfig take such settings from the environment of
 * their own process. initTestCase() writes the input files and keeps one render from a plain
 * environment, on which the later tests rely.
 */
#include "stamp_font.h"

#include <QFile>
#include <QFontInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// In milliseconds; limits the wait for the render program and also the wait for it to end after a
// kill.
constexpr int RENDER_TIMEOUT_MS = 30000;
// The colours carry alpha FF because pixel() returns that for an RGB32 image; without it no
// comparison would match.
constexpr QRgb WHITE = 0xFFFFFFFF;
constexpr QRgb BLACK = 0xFF000000;
constexpr QRgb RED = 0xFFFF0000;

// "Aあ漢" in black at 10,10 and "Hiテクリ絵" in red at 48,64.
const QByteArray STAMPS = "_100A0A004182A08ABF|_303040004800698365834E838A8A47|";

// A user's fontconfig that turns on antialiasing, full hinting, the autohinter and subpixel
// rendering, and binds IPA Gothic's name to another font.
const QByteArray FONTCONFIG = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <include ignore_missing="yes">/etc/fonts/fonts.conf</include>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintfull</const></edit>
    <edit name="autohint" mode="assign"><bool>true</bool></edit>
    <edit name="rgba" mode="assign"><const>rgb</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcddefault</const></edit>
  </match>
  <alias binding="strong">
    <family>IPAGothic</family>
    <prefer><family>DejaVu Sans</family></prefer>
  </alias>
</fontconfig>
)";

// Taken out of the inherited environment before each run, so a setting on the developer's machine
// reaches neither the plain render nor a row that varies another variable.
const QStringList SETUP_VARIABLES{QStringLiteral("QT_SCALE_FACTOR"),
                                  QStringLiteral("QT_SCREEN_SCALE_FACTORS"),
                                  QStringLiteral("QT_FONT_DPI"), QStringLiteral("FONTCONFIG_FILE")};

bool write_file(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

class TestStampFont : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void font_file_or_stand_in_data();
    void font_file_or_stand_in();
    void stamps_are_crisp();
    void same_bytes_in_every_setup_data();
    void same_bytes_in_every_setup();

private:
    // The stamps as picture_render saves them, run with these variables added to a
    // plain environment.
    QByteArray render(const QString& name, const QString& value);

    // Holds both input files and out.bmp, which each render replaces.
    QTemporaryDir m_dir;
    QByteArray m_plain;
};

// When a check fails here Qt Test skips the other tests, so they can count on m_plain and the two
// files.
void TestStampFont::initTestCase()
{
    QVERIFY2(QFile::exists(QString::fromLatin1(StampFont::PATH)),
             "IPA Gothic is missing: install fonts-ipafont-gothic");
    QVERIFY(m_dir.isValid());
    // Has to exist before the first render(), which passes it to the program.
    QVERIFY(write_file(m_dir.filePath(QStringLiteral("stamps.pic")), STAMPS));
    QVERIFY(write_file(m_dir.filePath(QStringLiteral("fonts.conf")), FONTCONFIG));
    m_plain = render({}, {});
    QVERIFY(!m_plain.isEmpty());
}

void TestStampFont::font_file_or_stand_in_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("pinned");
    QTest::addColumn<QString>("family");
    QTest::newRow("IPA Gothic") << QString::fromLatin1(StampFont::PATH) << true
                                << QStringLiteral("IPAGothic");
    // No file of this name is ever written, so StampFont has to fall back to the application's
    // font and report that it is not pinned.
    QTest::newRow("missing file") << m_dir.filePath(QStringLiteral("missing.ttf")) << false
                                  << QFontInfo(QGuiApplication::font()).family();
}

void TestStampFont::font_file_or_stand_in()
{
    QFETCH(QString, path);
    QFETCH(bool, pinned);
    QFETCH(QString, family);
    const StampFont font(path);
    QCOMPARE(font.pinned(), pinned);
    // QFontInfo gives the family really in use, where QFont::family() would repeat the one asked
    // for.
    QCOMPARE(QFontInfo(font.font()).family(), family);
}

// Both stamps leave pixels, each white or a stamp's colour: no blending at glyph edges.
void TestStampFont::stamps_are_crisp()
{
    // Bytes that are not a readable BMP give a null image, which then fails the size check.
    const QImage image = QImage::fromData(m_plain, "BMP").convertToFormat(QImage::Format_RGB32);
    QCOMPARE(image.size(), QSize(256, 128));
    int black = 0;
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            QVERIFY2(pixel == WHITE || pixel == BLACK || pixel == RED,
                     qPrintable(QStringLiteral("%1,%2 is %3").arg(x).arg(y).arg(pixel, 8, 16)));
            black += pixel == BLACK;
            red += pixel == RED;
        }
    // A blank white image would pass the loop; the counts show that each stamp was drawn.
    QVERIFY(black > 0);
    QVERIFY(red > 0);
}

void TestStampFont::same_bytes_in_every_setup_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value");
    QTest::newRow("screen scale 2") << QStringLiteral("QT_SCALE_FACTOR") << QStringLiteral("2");
    QTest::newRow("font dpi 144") << QStringLiteral("QT_FONT_DPI") << QStringLiteral("144");
    QTest::newRow("font dpi 120") << QStringLiteral("QT_FONT_DPI") << QStringLiteral("120");
    // With this file a font looked up by family name would come out as DejaVu Sans, and
    // antialiasing would blend its edges.
    QTest::newRow("fontconfig settings")
        << QStringLiteral("FONTCONFIG_FILE") << m_dir.filePath(QStringLiteral("fonts.conf"));
}

void TestStampFont::same_bytes_in_every_setup()
{
    QFETCH(QString, name);
    QFETCH(QString, value);
    const QByteArray bytes = render(name, value);
    // render() reports a failed run as empty bytes. Without this check that would read as a
    // difference between the pictures.
    QVERIFY(!bytes.isEmpty());
    QVERIFY2(bytes == m_plain, "the stamps came out different");
}

// An empty name adds no variable, which gives the plain render.
QByteArray TestStampFont::render(const QString& name, const QString& value)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& variable : SETUP_VARIABLES)
        environment.remove(variable);
    // Needs no display, and replaces any platform named in the inherited environment.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    if (!name.isEmpty())
        environment.insert(name, value);
    const QString out = m_dir.filePath(QStringLiteral("out.bmp"));
    // Otherwise a run that exits with 0 but writes nothing would hand back the picture of the run
    // before.
    QFile::remove(out);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral(PICTURE_RENDER_PATH),
                  {m_dir.filePath(QStringLiteral("stamps.pic")), out});
    // Covers a program that does not start, one still running at the timeout and one that ends
    // with an error code. The kill and the second wait end a running child before process is
    // destroyed.
    if (!process.waitForFinished(RENDER_TIMEOUT_MS) || process.exitCode() != 0) {
        process.kill();
        process.waitForFinished(RENDER_TIMEOUT_MS);
        return {};
    }
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QTEST_MAIN(TestStampFont)
#include "test_stamp_font.moc"
