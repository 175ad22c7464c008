#pragma once

#include "password_vault.h"

#include <QHash>
#include <QObject>

// Passwords kept in memory for this run only: the stand-in where no keyring answers. It
// always answers, from the event loop as a keyring would.
class MemoryVault : public PasswordVault
{
public:
    void read(const VaultKey& key, Done done) override;
    void write(const VaultKey& key, const QString& password, Done done) override;
    void forget(const VaultKey& key, Done done) override;

private:
    void answer(Done done, VaultAnswer answer);

    QHash<QString, QString> m_passwords;
    // Answers still queued when the vault goes are dropped with it.
    QObject m_context;
};
