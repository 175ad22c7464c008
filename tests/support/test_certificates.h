#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <optional>

// A certificate and its private key, as PEM files.
struct CertificateFiles
{
    QString certificate;
    QString key;
};

// What a test server needs to speak TLS.
struct ServerTls
{
    CertificateFiles files;
    QString dh_parameters;
};

// Certificates made with openssl for the tests, in a temporary folder of their own that the
// servers can read after dropping root: self-signed ones, and ones signed by a test authority.
class TestCertificates
{
public:
    static constexpr const char* LOOPBACK = "127.0.0.1";

    TestCertificates();

    // Whether the openssl program is installed; tests skip without it.
    static bool available();
    // A new self-signed certificate for host; nothing on failure, with failure() set.
    std::optional<CertificateFiles> self_signed(const QString& name,
                                                const QString& host = LOOPBACK);
    // A new certificate for host signed by the test authority, which is made on first use.
    std::optional<CertificateFiles> signed_by_authority(const QString& name,
                                                        const QString& host = LOOPBACK);
    // The test authority's certificate file; empty before signed_by_authority().
    QString authority() const { return m_authority.certificate; }
    // Diffie-Hellman parameters (a fixed RFC 7919 group), which GnuTLS servers ask for.
    std::optional<QString> dh_parameters();
    // The SHA-256 fingerprint of a certificate file as openssl prints it; empty on failure.
    QString fingerprint(const QString& certificate_file);
    // Why the last call failed, with what openssl printed.
    const QString& failure() const { return m_failure; }

private:
    std::optional<CertificateFiles> make(const QString& name, const QString& host,
                                         const QStringList& signing);
    std::optional<QByteArray> openssl(const QStringList& arguments);

    QTemporaryDir m_dir;
    CertificateFiles m_authority;
    QString m_failure;
};
