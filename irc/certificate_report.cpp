/*
 * Turns the errors of a TLS check into sentences for the user, and a certificate into the text of
 * its fingerprint. Related Qt error codes share one sentence, so the list is made free of repeats
 * by comparing sentences, not codes. The fingerprint depends on the certificate alone, whatever
 * the check found.
 */
#include "certificate_report.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QSslCertificate>

namespace {

QString problem(const QSslError& error)
{
    switch (error.error()) {
    case QSslError::SelfSignedCertificate:
    case QSslError::SelfSignedCertificateInChain:
        return QCoreApplication::translate(
            "CertificateReport", "自己署名の証明書で、信頼できる認証局の署名がありません。");
    case QSslError::UnableToGetIssuerCertificate:
    case QSslError::UnableToGetLocalIssuerCertificate:
    case QSslError::UnableToVerifyFirstCertificate:
    case QSslError::CertificateUntrusted:
    case QSslError::InvalidCaCertificate:
        return QCoreApplication::translate("CertificateReport",
                                           "証明書を発行した認証局が信頼されていません。");
    case QSslError::CertificateNotYetValid:
        return QCoreApplication::translate("CertificateReport",
                                           "証明書の有効期間がまだ始まっていません。");
    case QSslError::CertificateExpired:
        return QCoreApplication::translate("CertificateReport", "証明書の有効期限が切れています。");
    case QSslError::HostNameMismatch:
        return QCoreApplication::translate("CertificateReport",
                                           "証明書が、接続先のサーバ名のものではありません。");
    case QSslError::CertificateRevoked:
        return QCoreApplication::translate("CertificateReport", "証明書は失効しています。");
    // A code without a sentence of its own still yields a finding, so an error never drops out and
    // leaves the list empty, which CertificateTrust::verdict() takes as no problem.
    default:
        return QCoreApplication::translate("CertificateReport", "証明書を確認できません（%1）。")
            .arg(error.errorString());
    }
}

} // namespace

namespace certificate_report {

QStringList problems(const QList<QSslError>& errors)
{
    QStringList found;
    for (const QSslError& error : errors) {
        const QString text = problem(error);
        // UnableToGetLocalIssuerCertificate and UnableToVerifyFirstCertificate together give one
        // entry, as both map to the same sentence.
        if (!found.contains(text))
            found.append(text);
    }
    return found;
}

QString fingerprint(const QSslCertificate& certificate)
{
    // The 32 bytes become 64 digits and 31 colons, 95 characters. verdict() compares this text
    // exactly, so another format would no longer match the fingerprints already stored.
    return QString::fromLatin1(certificate.digest(QCryptographicHash::Sha256).toHex(':').toUpper());
}

} // namespace certificate_report
