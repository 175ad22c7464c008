#include "keyring_vault.h"

#include <qt6keychain/keychain.h>

const QString KeyringVault::SERVICE = QStringLiteral("tekurichat");

namespace {

// A missing entry is an answer; anything else means the keyring could not be used.
VaultAnswer answer_of(const QKeychain::Job& job)
{
    VaultAnswer answer;
    switch (job.error()) {
    case QKeychain::NoError:
        if (const auto* read = qobject_cast<const QKeychain::ReadPasswordJob*>(&job))
            answer.password = read->textData();
        break;
    case QKeychain::EntryNotFound:
        break;
    default:
        answer.answered = false;
        answer.error = job.errorString();
    }
    return answer;
}

} // namespace

void KeyringVault::read(const VaultKey& key, Done done)
{
    start(new QKeychain::ReadPasswordJob(SERVICE), key, std::move(done));
}

void KeyringVault::write(const VaultKey& key, const QString& password, Done done)
{
    auto* job = new QKeychain::WritePasswordJob(SERVICE);
    job->setTextData(password);
    start(job, key, std::move(done));
}

void KeyringVault::forget(const VaultKey& key, Done done)
{
    start(new QKeychain::DeletePasswordJob(SERVICE), key, std::move(done));
}

void KeyringVault::start(QKeychain::Job* job, const VaultKey& key, Done done)
{
    // Without a keyring QtKeychain could keep the password in a plain settings file instead.
    job->setInsecureFallback(false);
    job->setAutoDelete(true);
    job->setKey(key.name());
    QObject::connect(
        job, &QKeychain::Job::finished, &m_context,
        [done = std::move(done)](QKeychain::Job* finished) { done(answer_of(*finished)); });
    job->start();
}
