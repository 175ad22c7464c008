#pragma once

#include "password_vault.h"

#include <QObject>

namespace QKeychain {
class Job;
}

// Passwords in the desktop's keyring (the Secret Service, or KWallet on KDE) through
// QtKeychain, under the service "tekurichat". Never a file: without a keyring the answer says
// it did not answer.
class KeyringVault : public PasswordVault
{
public:
    static const QString SERVICE;

    void read(const VaultKey& key, Done done) override;
    void write(const VaultKey& key, const QString& password, Done done) override;
    void forget(const VaultKey& key, Done done) override;

private:
    void start(QKeychain::Job* job, const VaultKey& key, Done done);

    // The jobs' answers arriving after the vault is gone are dropped; the jobs themselves
    // must run to their end, since the keyring's callbacks still point at them.
    QObject m_context;
};
