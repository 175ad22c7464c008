#pragma once

#include <QString>

// How the connection logic asks the user whether to trust a server's certificate.
class CertificateQuestion
{
public:
    virtual ~CertificateQuestion() = default;
    // Shows the question (plain text) with a button to trust the certificate and connect, and
    // one to cancel; true when the user trusts it.
    virtual bool trust_certificate(const QString& question) = 0;
};
