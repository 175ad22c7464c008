#pragma once

#include "ini_file.h"

#include <QString>
#include <QStringList>

// What becomes of the certificate a TLS server shows.
enum class TrustVerdict
{
    Accept,
    Ask,
    Refuse,
};

// The server certificates the user chose to trust, one fingerprint per host and port, in a
// section of their own in the settings file.
class CertificateTrust
{
public:
    explicit CertificateTrust(const IniFile& settings);

    // The one trusted for the server is accepted; another is refused, even one the system
    // vouches for; without one trusted, the system's word is taken, and without it the user is
    // asked.
    TrustVerdict verdict(const QString& host, int port, const QStringList& problems,
                         const QString& fingerprint) const;
    // The fingerprint trusted for the server, or an empty text.
    QString trusted(const QString& host, int port) const;
    // Trusts the certificate for the server from now on.
    void remember(const QString& host, int port, const QString& fingerprint) const;

private:
    IniFile m_store;
};

// The question put to the user about a certificate the system does not vouch for.
QString trust_question(const QString& host, int port, const QStringList& problems,
                       const QString& fingerprint);
// The warning about a certificate other than the one trusted for the server. It says where
// settings_file keeps the trust and that removing it has the next connection check anew: the
// only way past the refusal once the operator really replaced the certificate.
QString changed_certificate_warning(const QString& host, int port, const QString& trusted,
                                    const QString& shown, const QString& settings_file);
