/*
 * Makes keys, certificates and Diffie-Hellman parameters by running the openssl program, one
 * process per step. The public methods put together argument lists; openssl() runs them and
 * returns the standard output, or nothing with the reason in m_failure. Self-signed and
 * authority-signed certificates both come from make and differ in the signing arguments; the
 * authority itself is made once and then reused. The files lie in m_dir, which is removed with the
 * object, so servers must be done with the paths by then.
 */
#include "test_certificates.h"

#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QProcess>
#include <QStandardPaths>

namespace {

constexpr int OPENSSL_TIMEOUT_MS = 10000;
const QString VALID_DAYS = QStringLiteral("2");
// Given to private keys too: openssl writes those for their owner alone, which would shut out a
// server that has changed its user.
const QFile::Permissions READABLE =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

QString openssl_program()
{
    return QStandardPaths::findExecutable(QStringLiteral("openssl"));
}

// A small, quick key: the tests need many.
QStringList new_key(const QString& key_file)
{
    // The -nodes option leaves the key unencrypted, so nothing stops to ask for a passphrase.
    return {QStringLiteral("-newkey"),
            QStringLiteral("ec"),
            QStringLiteral("-pkeyopt"),
            QStringLiteral("ec_paramgen_curve:prime256v1"),
            QStringLiteral("-nodes"),
            QStringLiteral("-keyout"),
            key_file};
}

QString alternative_name(const QString& host)
{
    return QStringLiteral("subjectAltName=") +
           (QHostAddress(host).isNull() ? QStringLiteral("DNS:") : QStringLiteral("IP:")) + host;
}

} // namespace

// A QTemporaryDir starts out open to its owner alone, so other users could not reach the files
// inside whatever the files' own permissions.
TestCertificates::TestCertificates()
{
    // Servers started as root read the files as "nobody" or "irc".
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                            QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                            QFile::ExeOther);
}

bool TestCertificates::available()
{
    return !openssl_program().isEmpty();
}

std::optional<CertificateFiles> TestCertificates::self_signed(const QString& name,
                                                              const QString& host)
{
    // Without signing arguments, req -x509 signs the certificate with its own new key.
    return make(name, host, {});
}

std::optional<CertificateFiles> TestCertificates::signed_by_authority(const QString& name,
                                                                      const QString& host)
{
    // m_authority is filled in only after openssl has succeeded, so a failed attempt is repeated
    // on the next call.
    if (m_authority.certificate.isEmpty()) {
        const QDir dir(m_dir.path());
        const CertificateFiles authority{dir.filePath(QStringLiteral("authority.crt")),
                                         dir.filePath(QStringLiteral("authority.key"))};
        if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} +
                     new_key(authority.key) +
                     QStringList{QStringLiteral("-out"), authority.certificate,
                                 QStringLiteral("-days"), VALID_DAYS, QStringLiteral("-subj"),
                                 QStringLiteral("/CN=tekuri test authority")}))
            return std::nullopt;
        m_authority = authority;
    }
    // -CA and -CAkey make openssl sign with the authority's key instead of the new one, and
    // CA:FALSE marks the result as a certificate that may not sign others.
    return make(name, host,
                {QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:FALSE"),
                 QStringLiteral("-CA"), m_authority.certificate, QStringLiteral("-CAkey"),
                 m_authority.key});
}

std::optional<CertificateFiles> TestCertificates::make(const QString& name, const QString& host,
                                                       const QStringList& signing)
{
    const QDir dir(m_dir.path());
    const CertificateFiles files{dir.filePath(name + QStringLiteral(".crt")),
                                 dir.filePath(name + QStringLiteral(".key"))};
    // Using a name again replaces its earlier pair; a copy of the old paths then points to the new
    // files.
    QFile::remove(files.certificate);
    QFile::remove(files.key);
    if (!openssl(QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + new_key(files.key) +
                 QStringList{QStringLiteral("-out"), files.certificate, QStringLiteral("-days"),
                             VALID_DAYS, QStringLiteral("-subj"), QStringLiteral("/CN=") + host,
                             QStringLiteral("-addext"), alternative_name(host)} +
                 signing))
        return std::nullopt;
    QFile::setPermissions(files.key, READABLE);
    QFile::setPermissions(files.certificate, READABLE);
    return files;
}

std::optional<QString> TestCertificates::dh_parameters()
{
    const QString path = QDir(m_dir.path()).filePath(QStringLiteral("dh.pem"));
    // The parameters are made once per object; later calls find the file and skip openssl.
    if (!QFile::exists(path) &&
        !openssl({QStringLiteral("genpkey"), QStringLiteral("-genparam"),
                  QStringLiteral("-algorithm"), QStringLiteral("DH"), QStringLiteral("-pkeyopt"),
                  QStringLiteral("dh_param:ffdhe2048"), QStringLiteral("-out"), path}))
        return std::nullopt;
    QFile::setPermissions(path, READABLE);
    return path;
}

// Keeps what follows the first equals sign, colons included: "sha256 Fingerprint=AB:CD" gives
// "AB:CD".
QString TestCertificates::fingerprint(const QString& certificate_file)
{
    const std::optional<QByteArray> printed = openssl(
        {QStringLiteral("x509"), QStringLiteral("-in"), certificate_file, QStringLiteral("-noout"),
         QStringLiteral("-fingerprint"), QStringLiteral("-sha256")});
    // "sha256 Fingerprint=AB:CD:..."
    return printed ? QString::fromLatin1(printed->trimmed()).section(u'=', 1) : QString();
}

std::optional<QByteArray> TestCertificates::openssl(const QStringList& arguments)
{
    // The constructor cannot report a folder that was not created, so it comes out here as the
    // failure of the first call that needs openssl.
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder: ") + m_dir.errorString();
        return std::nullopt;
    }
    QProcess process;
    process.start(openssl_program(), arguments);
    // This is also false when the program could not be started, so a missing openssl ends in the
    // failure branch as well.
    const bool done = process.waitForFinished(OPENSSL_TIMEOUT_MS);
    if (done && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return process.readAllStandardOutput();
    if (!done) {
        process.kill();
        process.waitForFinished(OPENSSL_TIMEOUT_MS);
    }
    // Success does not clear this text, so it is meaningful only right after a call that failed.
    m_failure =
        QStringLiteral("openssl %1 failed:\n%2")
            .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()));
    return std::nullopt;
}
