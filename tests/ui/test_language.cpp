/*
 * Drives the language choice and the English translation through Qt Test. The _data slot fills a
 * table of locale values, and the slot of the same name then runs once per row, comparing
 * language_for() with the expected answer. The last slot installs English into the running
 * application and looks at two texts, one of the program's and one of Qt's.
 */
#include "language.h"
#include "qt_translations.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The locale picks the language as POSIX orders the variables; English shows the English
// texts and Qt's own English ones.
class TestLanguage : public QObject
{
    Q_OBJECT

private slots:
    void locale_picks_the_language_data();
    void locale_picks_the_language();
    void english_shows_english_texts();
};

void TestLanguage::locale_picks_the_language_data()
{
    QTest::addColumn<QByteArray>("lc_all");
    QTest::addColumn<QByteArray>("lc_messages");
    QTest::addColumn<QByteArray>("lang");
    QTest::addColumn<bool>("english");

    // Wraps the literals in QByteArray because the streamed types must match the column types, in
    // column order.
    const auto row = [](const char* name, const char* all, const char* messages, const char* lang,
                        bool english) {
        QTest::newRow(name) << QByteArray(all) << QByteArray(messages) << QByteArray(lang)
                            << english;
    };
    // An empty value stands for an unset variable: language_for() tests only isEmpty().
    row("nothing set", "", "", "", false);
    row("C", "", "", "C", false);
    row("C.UTF-8", "", "", "C.UTF-8", false);
    row("POSIX", "", "", "POSIX", false);
    row("Japanese", "", "", "ja_JP.UTF-8", false);
    row("German", "", "", "de_DE.UTF-8", false);
    row("English of the US", "", "", "en_US.UTF-8", true);
    row("English of Britain", "", "", "en_GB", true);
    row("English alone", "", "", "en", true);
    row("English with a modifier", "", "", "en@shaw", true);
    row("not a language starting with en", "", "", "eo.UTF-8", false);
    // The name is cut at the underscore to "enx", and the whole of it is compared with "en", so a
    // shared beginning is not enough.
    row("not English but starting like it", "", "", "enx_US", false);
    row("messages before LANG", "", "en_US.UTF-8", "ja_JP.UTF-8", true);
    row("messages Japanese, LANG English", "", "ja_JP.UTF-8", "en_US.UTF-8", false);
    // "C" is not empty, so it wins although both other variables name English.
    row("LC_ALL before everything", "C", "en_US.UTF-8", "en_US.UTF-8", false);
    row("LC_ALL English", "en_US.UTF-8", "ja_JP.UTF-8", "C", true);
}

void TestLanguage::locale_picks_the_language()
{
    QFETCH(QByteArray, lc_all);
    QFETCH(QByteArray, lc_messages);
    QFETCH(QByteArray, lang);
    QFETCH(bool, english);
    // Compared as a bool, so a false row demands Japanese, the only other value.
    QCOMPARE(language_for(lc_all, lc_messages, lang) == Language::English, english);
}

void TestLanguage::english_shows_english_texts()
{
    install_translations(*qApp, Language::English);
    QCOMPARE(QCoreApplication::translate("frmSock", "接　続"), QStringLiteral("Connect"));
    // The standard buttons exist once the box is constructed, so it need not be shown.
    QMessageBox box(QMessageBox::Question, "t", "q", QMessageBox::Ok | QMessageBox::Cancel);
    QCOMPARE(box.button(QMessageBox::Cancel)->text(), QStringLiteral("Cancel"));
}

QTEST_MAIN(TestLanguage)
#include "test_language.moc"
