#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr int CHECK_MS = 30000;
const QString CHECKER = QStringLiteral(SOURCE_DIR "/packaging/check_copyright.py");
const QString COPYRIGHT = QStringLiteral(SOURCE_DIR "/packaging/debian/copyright");
const QString LICENCE = QStringLiteral(SOURCE_DIR "/LICENSE");

QString read_text(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives a null string, so callers have to test for emptiness, as
    // judges() does.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

// The package check's judge of the copyright file, on the repository's file and on copies of
// it with one fault each.
class TestCheckCopyright : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void judges_data();
    void judges();
};

void TestCheckCopyright::initTestCase()
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import debian.copyright")});
    // waitForFinished() is false on a failed start as well as on a timeout, so a machine without
    // this interpreter skips too. A skip in initTestCase() keeps the data rows from running.
    if (!python.waitForFinished(CHECK_MS) || python.exitCode() != 0)
        QSKIP("python3-debian is not installed");
}

void TestCheckCopyright::judges_data()
{
    // The fault: the first match of pattern in the file replaced (a whole new text when the
    // pattern is empty).
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    // What the check says; empty when it should pass.
    QTest::addColumn<QString>("complaint");

    const QString files_licence = QStringLiteral("(\nCopyright: [^\n]*\n)License: MIT\n");
    QTest::newRow("the repository's file") << ""
                                           << ""
                                           << "";
    QTest::newRow("free-form text, as before the licence")
        << "^.*$"
        << "tekurichat\n\nAll rights reserved by the copyright holders.\n"
        << "is not DEP-5";
    QTest::newRow("another Format") << "^Format: [^\n]*"
                                    << "Format: https://example.org/"
                                    << "Format is 'https://example.org/'";
    QTest::newRow("a Files paragraph without License") << files_licence << "\\1"
                                                       << "Files paragraph missing License field";
    QTest::newRow("a licence named without its text")
        << files_licence << "\\1License: MIT or GPL-2+\n"
        << "Files: * is under GPL-2+, whose text is nowhere in the file";
    QTest::newRow("a License paragraph without its text")
        << "\n\nLicense: MIT\n.*$"
        << "\n\nLicense: MIT\n"
        << "the License paragraph MIT has no text";
    QTest::newRow("a word of the licence text left out")
        << "merge, publish,"
        << "publish,"
        << "the MIT text differs from the LICENSE file's";
    QTest::newRow("other holders than the LICENSE file's") << "\nCopyright: 2026-2027 "
                                                           << "\nCopyright: 2026 "
                                                           << "the LICENSE file '2026-2027";
}

void TestCheckCopyright::judges()
{
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(QString, complaint);

    QString text = read_text(COPYRIGHT);
    QVERIFY(!text.isEmpty());
    if (!pattern.isEmpty()) {
        // Without the multiline option ^ and $ stand for the ends of the whole text, and here a
        // dot also matches newlines, so ^.*$ takes in the entire file.
        const QRegularExpression fault(pattern, QRegularExpression::DotMatchesEverythingOption);
        const QRegularExpressionMatch match = fault.match(text);
        QVERIFY2(match.hasMatch(), qPrintable(pattern));
        QString replaced = replacement;
        // Replacing by position inserts text literally, so \1 has to be expanded by hand first.
        if (match.lastCapturedIndex() >= 1)
            replaced.replace(QStringLiteral("\\1"), match.captured(1));
        text.replace(match.capturedStart(), match.capturedLength(), replaced);
    }
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile copy(dir.filePath(QStringLiteral("copyright")));
    QVERIFY(copy.open(QIODevice::WriteOnly) && copy.write(text.toUtf8()) >= 0);
    // Closing flushes buffered data, without which the script could read an incomplete file.
    copy.close();

    QProcess check;
    check.start(QStringLiteral("/usr/bin/python3"), {CHECKER, copy.fileName(), LICENCE});
    QVERIFY(check.waitForFinished(CHECK_MS));
    const QString said = QString::fromUtf8(check.readAllStandardError());
    if (complaint.isEmpty()) {
        QVERIFY2(check.exitCode() == 0, qPrintable(said));
        QVERIFY(check.readAllStandardOutput().startsWith("copyright: DEP-5"));
        return;
    }
    // An uncaught Python exception also exits with 1, so the message below is what ties the
    // failure to the intended fault.
    QCOMPARE(check.exitCode(), 1);
    QVERIFY2(said.contains(complaint), qPrintable(said));
}

QTEST_APPLESS_MAIN(TestCheckCopyright)
#include "test_check_copyright.moc"
