#pragma once

#include <QString>

// How the connection logic asks the user whether to trust a connection: a server's
// certificate the system does not vouch for, or a password going out unencrypted.
class CertificateQuestion
{
public:
    virtual ~CertificateQuestion() = default;
    // Shows the question (plain text) with a button to trust the certificate and connect, and
    // one to cancel; true when the user trusts it.
    virtual bool trust_certificate(const QString& question) = 0;
    // Shows the question (plain text) with a button to send the password anyway, and one to
    // cancel; true when the user sends it.
    virtual bool send_password_in_clear(const QString& question) = 0;
};
