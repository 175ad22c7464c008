#include "language.h"
#include "session_rig.h"

#include <QCoreApplication>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>

namespace {

// What a run leaves for others: the lines sent, the pictures saved and the settings file;
// and what it shows the user, which is in the user's language.
struct Traces
{
    QStringList sent;
    QMap<QString, QByteArray> saved_files;
    QByteArray settings;
    QStringList shown;
};

QMap<QString, QByteArray> files_below(const QString& folder)
{
    QMap<QString, QByteArray> files;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            files.insert(it.filePath().mid(folder.size()), file.readAll());
    }
    return files;
}

// One session of a user who connects with saving on, draws and sends, receives a picture,
// sees people come and go and has a line refused, then disconnects.
Traces run_session()
{
    QTemporaryDir pictures;
    Traces traces;
    {
        FakeSessionRig rig(pictures.path());
        rig.session.set_save(true);
        if (!rig.join())
            return traces;
        rig.state.draw_data = QStringLiteral("_121020");
        rig.session.capture().send();
        for (int i = 0; i < 10 && rig.session.queued_lines() > 0; ++i) {
            rig.clock.advance(1000);
            rig.session.tick();
        }
        rig.socket.feed(":bob!b@h JOIN :#tekuri_free\r\n"
                        ":bob!b@h PRIVMSG #tekuri_free :_131428\r\n"
                        ":bob!b@h PRIVMSG #tekuri_free :!DRAW\r\n"
                        ":srv 404 me #tekuri_free :Cannot send to channel\r\n"
                        ":bob!b@h PART #tekuri_free :bye\r\n");
        rig.session.tick();
        rig.session.disconnect();
        traces.sent = rig.socket.sent();
        traces.shown = rig.channel.statuses;
        QFile settings(rig.settings_folder.filePath(QStringLiteral("settei.ini")));
        if (settings.open(QIODevice::ReadOnly))
            traces.settings = settings.readAll();
    }
    traces.saved_files = files_below(pictures.path());
    return traces;
}

} // namespace

// English users draw with Japanese ones: the language shows only in the windows.
class TestSameInEveryLanguage : public QObject
{
    Q_OBJECT

private slots:
    void wire_and_files_do_not_change_with_the_language();
};

void TestSameInEveryLanguage::wire_and_files_do_not_change_with_the_language()
{
    const Traces japanese = run_session();
    QTranslator english_texts_loaded;
    QVERIFY(english_texts_loaded.load(english_texts()));
    QCoreApplication::installTranslator(&english_texts_loaded);
    const Traces english = run_session();
    QCoreApplication::removeTranslator(&english_texts_loaded);

    QVERIFY2(japanese.sent.filter(u"PRIVMSG #tekuri_free :_121020").size() == 1,
             qPrintable(japanese.sent.join(u'\n')));
    QCOMPARE(english.sent, japanese.sent);
    // The picture sent and the one received, saved as BMP files of the same names.
    QCOMPARE(japanese.saved_files.size(), 2);
    QCOMPARE(english.saved_files.keys(), japanese.saved_files.keys());
    QCOMPARE(english.saved_files, japanese.saved_files);
    QVERIFY(japanese.settings.contains("SAVE=1"));
    QCOMPARE(english.settings, japanese.settings);
    // The user was told the same things in their language.
    QCOMPARE(english.shown.size(), japanese.shown.size());
    QVERIFY2(japanese.shown.filter(QStringLiteral("bob が入室しました")).size() == 1,
             qPrintable(japanese.shown.join(u'\n')));
    QVERIFY2(english.shown.filter(QStringLiteral("bob joined")).size() == 1,
             qPrintable(english.shown.join(u'\n')));
}

QTEST_MAIN(TestSameInEveryLanguage)
#include "test_same_in_every_language.moc"
