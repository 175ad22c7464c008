// The connection's part in trusting the certificate of an encrypted connection.
#include "certificate_question.h"
#include "clock.h"
#include "connection.h"
#include "connection_window_link.h"
#include "line_socket.h"

#include <algorithm>

namespace {

const QString GIVEN_UP = QStringLiteral("接続を取りやめました。");
const QString CLEAR_PASSWORD =
    QStringLiteral("%1 への接続は暗号化されていません。\n"
                   "アカウントのパスワードがそのままネットワークを流れます。\n\n"
                   "それでもパスワードを送って接続しますか？");

// Lines to the machine itself never leave it: 127.x.y.z, ::1 and localhost.
bool stays_here(const QString& host)
{
    const QStringList parts = host.split(u'.');
    const bool loopback_v4 = parts.size() == 4 && parts.first() == u"127" &&
                             std::all_of(parts.begin(), parts.end(), [](const QString& part) {
                                 bool number = false;
                                 return part.toUInt(&number) <= 255 && number;
                             });
    return loopback_v4 || host == u"::1" || host.compare(u"localhost", Qt::CaseInsensitive) == 0;
}

} // namespace

void Connection::set_certificate_question(CertificateQuestion* question)
{
    m_question = question;
}

void Connection::Winsock1_Certificate(const QStringList& problems, const QString& fingerprint)
{
    switch (m_trust.verdict(m_host, m_port, problems, fingerprint)) {
    case TrustVerdict::Accept:
        m_socket.TrustCertificate();
        return;
    case TrustVerdict::Refuse:
        tell_loss(changed_certificate_warning(m_host, m_port, m_trust.trusted(m_host, m_port),
                                              fingerprint, m_settings.path()));
        return;
    case TrustVerdict::Ask:
        break;
    }
    const bool trusted = ask_trust(trust_question(m_host, m_port, problems, fingerprint));
    // The server may have given up meanwhile; the user has been told.
    if (m_loss != Loss::None)
        return;
    if (!trusted) {
        return_to_window();
        m_window.append_log(GIVEN_UP);
        return;
    }
    m_trust.remember(m_host, m_port, fingerprint);
    m_socket.TrustCertificate();
}

bool Connection::ask_trust(const QString& question)
{
    m_asking = true;
    const bool trusted = m_question && m_question->trust_certificate(question);
    m_asking = false;
    // The time the user took is not the server's.
    m_connect_started_ms = m_clock.elapsed_ms();
    return trusted;
}

// The account password goes over TLS, to this machine, or where the user said it may this run.
bool Connection::password_may_go()
{
    const QString server = m_host + u':' + QString::number(m_port);
    if (m_tls || stays_here(m_host) || m_clear_password_ok.contains(server))
        return true;
    m_asking = true;
    const bool sent = m_question && m_question->send_password_in_clear(CLEAR_PASSWORD.arg(server));
    m_asking = false;
    m_connect_started_ms = m_clock.elapsed_ms();
    if (m_loss != Loss::None)
        return false;
    if (!sent) {
        return_to_window();
        m_window.append_log(GIVEN_UP);
        return false;
    }
    m_clear_password_ok.insert(server);
    return true;
}
