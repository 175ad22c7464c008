/*
 * Brings up linked servers and joins clients to one channel in turn, using photographs of the
 * participant count as the sign that a join has reached everybody. The number is never read:
 * labels are only compared as images with each other and with those seen before. start() must
 * succeed before the accessors that rely on all clients or on the last label are used.
 */
#include "busy_channel.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QStringList NICKS{QStringLiteral("ann"), QStringLiteral("bob"), QStringLiteral("cat"),
                        QStringLiteral("dan"), QStringLiteral("eve"), QStringLiteral("fay")};
// The participant count lblNinzu on the lower panel.
constexpr QRect COUNT_LABEL{258, 130, 24, 13};

} // namespace

BusyChannel::BusyChannel(const QString& word) : m_word(word), m_network(SERVERS) {}

bool BusyChannel::start()
{
    if (!m_network.start()) {
        m_failure = m_network.failure();
        return false;
    }
    for (int i = 0; i < CLIENTS; ++i) {
        if (!join(i))
            return false;
    }
    return true;
}

bool BusyChannel::join(int i)
{
    // Clients fill the servers in order: with two per server, client 3 goes to server 3 / 2 = 1.
    const quint16 port = m_network.server(i / PER_SERVER).port();
    m_clients.push_back(std::make_unique<TekuriClient>(
        // A stopped server is answered by the user, in its box.
        ClientSetup{.nick = NICKS.at(i), .word = m_word, .port = port, .reconnect = false}));
    if (!client(i).join()) {
        m_failure = client(i).failure();
        return false;
    }
    // Waits on clients 0 to i only, as the later ones do not exist yet. Excluding the earlier
    // labels keeps an old count, still alike everywhere, from passing for the new one.
    const QImage count = wait_counts_agree(everybody().first(i + 1), m_counts);
    if (count.isNull()) {
        m_failure =
            QStringLiteral("the counts did not change alike when %1 joined").arg(NICKS.at(i));
        return false;
    }
    m_counts << count;
    return true;
}

// The pointers are borrowed; m_clients keeps ownership.
QList<TekuriClient*> BusyChannel::clients() const
{
    QList<TekuriClient*> all;
    for (const auto& client : m_clients)
        all << client.get();
    return all;
}

QList<int> BusyChannel::everybody()
{
    QList<int> all;
    for (int i = 0; i < CLIENTS; ++i)
        all << i;
    return all;
}

QList<int> BusyChannel::on_server(int s)
{
    QList<int> here;
    for (int i = 0; i < PER_SERVER; ++i)
        here << s * PER_SERVER + i;
    return here;
}

QImage BusyChannel::count_label(int i)
{
    const QPoint corner = client(i).panel_point(COUNT_LABEL.x(), COUNT_LABEL.y());
    return client(i).grab_screen().copy(QRect(corner, COUNT_LABEL.size()));
}

// The list must not be empty, since its first client sets the label the others must match.
QImage BusyChannel::wait_counts_agree(const QList<int>& clients, const QList<QImage>& unlike)
{
    QImage agreed;
    const auto agree = [&] {
        agreed = count_label(clients.constFirst());
        for (int i : clients) {
            if (count_label(i) != agreed)
                return false;
        }
        return !agreed.isNull() && !unlike.contains(agreed);
    };
    // On time-out agreed may still hold the last label tried, so a null image is returned instead.
    return QTest::qWaitFor(agree, TekuriClient::TIMEOUT_MS) ? agreed : QImage();
}

bool BusyChannel::still_joined(int i)
{
    const QString connect_title =
        u'^' + QRegularExpression::escape(TekuriClient::CONNECT_TITLE) + u'$';
    return client(i).x().is_viewable(client(i).main_window()) &&
           client(i).x().visible_windows(connect_title).isEmpty();
}

QList<QImage> BusyChannel::screens()
{
    QList<QImage> all;
    for (const auto& client : m_clients)
        all << client->grab_screen();
    return all;
}
