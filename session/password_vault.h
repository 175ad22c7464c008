#pragma once

#include <QString>

#include <functional>
#include <optional>

// Where a password is kept: one server and port, and one account on it. The server's own
// password (PASS, a bouncer's) has no account.
struct VaultKey
{
    QString host;
    int port = 0;
    QString account;

    // The name the password is stored under: "account@host:port", or "host:port" for the
    // server's own; host names and IRC accounts ignore case, so the name does too.
    QString name() const;
};

// What a vault call came to.
struct VaultAnswer
{
    // Whether the store behind the vault answered; when false the call did nothing.
    bool answered = true;
    // The password read, if one is kept under the key.
    std::optional<QString> password;
    // Why the store did not answer, in its own words.
    QString error;
};

// A store of passwords. Every call answers later, once, through done; a call whose vault is
// gone by then answers nothing.
class PasswordVault
{
public:
    using Done = std::function<void(const VaultAnswer&)>;

    virtual ~PasswordVault() = default;
    virtual void read(const VaultKey& key, Done done) = 0;
    virtual void write(const VaultKey& key, const QString& password, Done done) = 0;
    virtual void forget(const VaultKey& key, Done done) = 0;
};
