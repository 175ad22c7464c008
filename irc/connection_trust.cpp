// The connection's part in trusting the certificate of an encrypted connection.
#include "certificate_question.h"
#include "clock.h"
#include "connection.h"
#include "connection_window_link.h"
#include "line_socket.h"

#include <QCoreApplication>

namespace {
const char* const GIVEN_UP = QT_TRANSLATE_NOOP("Connection", "接続を取りやめました。");

QString shown(const char* text)
{
    return QCoreApplication::translate("Connection", text);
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
        m_window.append_log(shown(GIVEN_UP));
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
