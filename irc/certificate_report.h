#pragma once

#include <QList>
#include <QSslError>
#include <QString>
#include <QStringList>

class QSslCertificate;

// What the user is told about a TLS server's certificate.
namespace certificate_report {

// The check's findings in Japanese, each said once, in the order found.
QStringList problems(const QList<QSslError>& errors);
// The SHA-256 fingerprint as colon-separated pairs of upper-case hex digits.
QString fingerprint(const QSslCertificate& certificate);

} // namespace certificate_report
