#include "password_keeper.h"

const QString PasswordKeeper::THIS_RUN_ONLY =
    QStringLiteral("キーリングが使えないため、パスワードはこの実行の間だけ保持します。");

std::optional<VaultKey> PasswordPlace::key(PasswordBox box) const
{
    if (box == PasswordBox::server)
        return VaultKey{host, port, {}};
    const QString login = account.isEmpty() ? nick : account;
    if (login.isEmpty())
        return std::nullopt;
    return VaultKey{host, port, login};
}

PasswordKeeper::PasswordKeeper(PasswordVault& keyring) : m_keyring(keyring) {}

void PasswordKeeper::set_view(PasswordBoxesView& view)
{
    m_view = &view;
}

void PasswordKeeper::look_up(const PasswordPlace& place)
{
    ++m_look_up;
    for (const PasswordBox box : {PasswordBox::server, PasswordBox::account}) {
        if (const auto key = place.key(box))
            read(*key, box);
        else if (m_view)
            m_view->fill_password(box, {});
    }
}

void PasswordKeeper::keep(const PasswordPlace& place, const QString& server_password,
                          const QString& account_password)
{
    keep_one(place.key(PasswordBox::server), server_password);
    keep_one(place.key(PasswordBox::account), account_password);
}

PasswordVault& PasswordKeeper::vault()
{
    return m_this_run_only ? static_cast<PasswordVault&>(m_memory) : m_keyring;
}

void PasswordKeeper::read(const VaultKey& key, PasswordBox box)
{
    const quint64 look_up = m_look_up;
    const QString name = key.name();
    call([key](PasswordVault& vault, PasswordVault::Done done) { vault.read(key, done); },
         [this, look_up, name, box](const VaultAnswer& answer) {
             const QString password = answer.password.value_or(QString());
             m_known.insert(name, password);
             if (look_up == m_look_up && m_view)
                 m_view->fill_password(box, password);
         });
}

void PasswordKeeper::keep_one(const std::optional<VaultKey>& key, const QString& password)
{
    if (!key)
        return;
    const QString name = key->name();
    const auto known = m_known.constFind(name);
    const bool seen = known != m_known.cend();
    if (seen && *known == password)
        return;
    if (password.isEmpty() && !seen)
        return;
    m_known.insert(name, password);
    if (password.isEmpty()) {
        call([key](PasswordVault& vault, PasswordVault::Done done) { vault.forget(*key, done); },
             [](const VaultAnswer&) {});
    } else {
        call([key, password](PasswordVault& vault,
                             PasswordVault::Done done) { vault.write(*key, password, done); },
             [](const VaultAnswer&) {});
    }
}

void PasswordKeeper::call(const std::function<void(PasswordVault&, PasswordVault::Done)>& call,
                          PasswordVault::Done done)
{
    const std::weak_ptr<bool> alive = m_alive;
    call(vault(), [this, alive, call, done](const VaultAnswer& answer) {
        if (alive.expired())
            return;
        if (answer.answered) {
            done(answer);
            return;
        }
        fall_back();
        call(m_memory, done);
    });
}

void PasswordKeeper::fall_back()
{
    if (m_this_run_only)
        return;
    m_this_run_only = true;
    if (m_view)
        m_view->show_password_note(THIS_RUN_ONLY);
}
