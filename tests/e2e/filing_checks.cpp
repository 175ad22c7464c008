/*
 * Checks the picture files that clients saved against the list of pictures that were sent. File
 * names are split into time, sender and number to rebuild the filing order, and expected_for()
 * works out the same grouping from the sent list. wait_filed() polls until enough files exist;
 * filing_fault() then pairs files with pictures by position and compares their contents. Call them
 * in that order, as filing_fault() looks only once and reports files still to come as a wrong
 * count.
 */
#include "filing_checks.h"

#include "picture_checks.h"

#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

#include <algorithm>
#include <tuple>

namespace {

// The label over the canvas fits a short nickname.
constexpr QSize NICK_LABEL{64, 18};

// The nickname is matched lazily so that a trailing number goes to the third group:
// "<time>_ann_2.bmp" gives "ann" and 2, not "ann_2". A nickname that itself ends in an underscore
// and digits would be split the same way.
const QRegularExpression SAVED_NAME(QStringLiteral("^(\\d{8}_\\d{6})_(.+?)(?:_(\\d+))?\\.bmp$"));

struct SavedName
{
    QString time;
    QString nick;
    int number = 1;
    QString path;
};

SavedName read_name(const QString& path)
{
    const QRegularExpressionMatch match = SAVED_NAME.match(QFileInfo(path).fileName());
    // A name of another form gets an empty nickname instead of being dropped. filing_fault() then
    // finds a file from "" where none is expected and reports it.
    if (!match.hasMatch())
        return {QString(), QString(), 1, path};
    return {match.captured(1), match.captured(2),
            match.hasCaptured(3) ? match.captured(3).toInt() : 1, path};
}

QByteArray file_bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The sent pictures client c should file from each sender, in sending order.
QMap<QString, QList<int>> expected_for(int c, const QList<TekuriClient*>& clients,
                                       const QList<SentPicture>& sent)
{
    // Holds indexes into sent, not pictures. They are appended in ascending order, which makes
    // each sender's list its sending order.
    QMap<QString, QList<int>> expected;
    for (qsizetype i = 0; i < sent.size(); ++i) {
        if (sent.at(i).receivers.contains(c))
            expected[clients.at(sent.at(i).sender)->setup().nick] << int(i);
    }
    return expected;
}

} // namespace

QMap<QString, QStringList> saved_by_sender(const TekuriClient& client)
{
    QList<SavedName> names;
    for (const QString& path : client.saved_pictures())
        names << read_name(path);
    // Numbers are compared as integers, so _10 follows _2, and a file without a number counts as 1
    // and comes first in its second. Sorting before the split by sender leaves each sender's list
    // in order.
    std::stable_sort(names.begin(), names.end(), [](const SavedName& a, const SavedName& b) {
        return std::tie(a.time, a.number) < std::tie(b.time, b.number);
    });
    QMap<QString, QStringList> by_sender;
    for (const SavedName& name : names)
        by_sender[name.nick] << name.path;
    return by_sender;
}

bool wait_filed(const QList<TekuriClient*>& clients, const QList<SentPicture>& sent, int timeout_ms)
{
    // Extra files do not hold up the wait, since only too few keep it going; filing_fault()
    // reports the surplus.
    const auto all_filed = [&] {
        for (int c = 0; c < clients.size(); ++c) {
            const QMap<QString, QStringList> saved = saved_by_sender(*clients.at(c));
            const QMap<QString, QList<int>> expected = expected_for(c, clients, sent);
            for (auto from = expected.begin(); from != expected.end(); ++from) {
                if (saved.value(from.key()).size() < from.value().size())
                    return false;
            }
        }
        return true;
    };
    return QTest::qWaitFor(all_filed, timeout_ms);
}

namespace {

// One filed copy of a sent picture: like the first copy seen, or, being the first, like the
// sender's canvas.
QString copy_fault(const QString& path, int picture, const QList<SentPicture>& sent,
                   QHash<int, QByteArray>& first_copies)
{
    const QByteArray bytes = file_bytes(path);
    if (first_copies.contains(picture))
        return first_copies.value(picture) == bytes
                   ? QString()
                   : QStringLiteral("%1 differs from another copy").arg(path);
    // Only the first copy is compared with the canvas. Later copies need just the same bytes,
    // which ties them to the canvas too.
    first_copies.insert(picture, bytes);
    const QString fault =
        compare_under_label(sent.at(picture).canvas, QImage::fromData(bytes, "BMP"), NICK_LABEL);
    return fault.isEmpty() ? QString()
                           : QStringLiteral("%1 is not its sender's canvas: %2").arg(path, fault);
}

} // namespace

QString filing_fault(const QList<TekuriClient*>& clients, const QList<SentPicture>& sent)
{
    // Shared by all the clients, so a copy filed by one is checked against the copy filed by
    // another.
    QHash<int, QByteArray> first_copies;
    for (int c = 0; c < clients.size(); ++c) {
        const QMap<QString, QStringList> saved = saved_by_sender(*clients.at(c));
        const QMap<QString, QList<int>> expected = expected_for(c, clients, sent);
        // Both key lists are needed: the saved ones reveal files from an unexpected sender, the
        // expected ones a sender with no file at all. A nickname in both is visited twice, and the
        // second visit compares each file with the copies already recorded.
        for (const QString& nick : saved.keys() + expected.keys()) {
            const QStringList files = saved.value(nick);
            const QList<int> pictures = expected.value(nick);
            if (files.size() != pictures.size())
                return QStringLiteral("%1 filed %2 pictures from \"%3\", not %4: %5")
                    .arg(clients.at(c)->setup().nick)
                    .arg(files.size())
                    .arg(nick)
                    .arg(pictures.size())
                    .arg(clients.at(c)->saved_pictures().join(u' '));
            // The sizes are equal by now, so file k and picture k both exist. Files saved in the
            // wrong order pair with the wrong pictures and show up as differing contents.
            for (qsizetype k = 0; k < files.size(); ++k) {
                const QString fault = copy_fault(files.at(k), pictures.at(k), sent, first_copies);
                if (!fault.isEmpty())
                    return fault;
            }
        }
    }
    return {};
}
