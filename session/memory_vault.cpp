/*
 * Each call changes or reads the hash at once and only its answer waits for the event loop, so a
 * read made straight after a write already finds the new password.
 */
#include "memory_vault.h"

#include <QTimer>

void MemoryVault::read(const VaultKey& key, Done done)
{
    VaultAnswer found;
    const auto kept = m_passwords.constFind(key.name());
    if (kept != m_passwords.cend())
        found.password = *kept;
    answer(std::move(done), found);
}

void MemoryVault::write(const VaultKey& key, const QString& password, Done done)
{
    m_passwords.insert(key.name(), password);
    answer(std::move(done), {});
}

void MemoryVault::forget(const VaultKey& key, Done done)
{
    m_passwords.remove(key.name());
    answer(std::move(done), {});
}

void MemoryVault::answer(Done done, VaultAnswer answer)
{
    QTimer::singleShot(0, &m_context, [done = std::move(done), answer] { done(answer); });
}
