/*
 * Moves passwords between the two boxes and the vault in use. A look-up reads a key for each box
 * and fills the box from the answer; connecting writes or forgets only what differs from m_known,
 * which both paths update. The first call left unanswered copies m_known into memory and turns
 * later calls there. Look-ups and connects both raise m_generation, which makes answers to earlier
 * look-ups stale.
 */
#include "password_keeper.h"

#include <QCoreApplication>

const char* const PasswordKeeper::THIS_RUN_ONLY = QT_TRANSLATE_NOOP(
    "PasswordKeeper", "キーリングが使えないため、パスワードはこの実行の間だけ保持します。");

std::optional<VaultKey> PasswordPlace::key(PasswordBox box) const
{
    if (box == PasswordBox::server)
        return VaultKey{host, port, {}};
    // With no account the nickname takes its place, so nickname bob and account bob lead to the
    // same entry.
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

void PasswordKeeper::drop_view()
{
    m_view = nullptr;
}

void PasswordKeeper::look_up(const PasswordPlace& place)
{
    ++m_generation;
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
    // What the boxes hold now is what the user means, whatever a look-up still finds.
    ++m_generation;
    keep_one(place.key(PasswordBox::server), server_password);
    keep_one(place.key(PasswordBox::account), account_password);
}

PasswordVault& PasswordKeeper::vault()
{
    return m_this_run_only ? static_cast<PasswordVault&>(m_memory) : m_keyring;
}

void PasswordKeeper::read(const VaultKey& key, PasswordBox box)
{
    const quint64 generation = m_generation;
    const auto show = [this, generation, key, box](const VaultAnswer& answer) {
        // A stale answer stays out of m_known too; otherwise it could replace the password
        // keep_one has just recorded there.
        if (generation != m_generation)
            return;
        // No entry counts as an empty password, so connecting with the box still empty asks
        // nothing of the vault.
        const QString password = answer.password.value_or(QString());
        m_known.insert(key.name(), {key, password});
        if (m_view)
            m_view->fill_password(box, password);
    };
    vault().read(key, while_here([this, key, show](const VaultAnswer& answer) {
                     if (answer.answered)
                         return show(answer);
                     fall_back();
                     // fall_back has already put the known passwords into memory, so this second
                     // read can find them. It needs no while_here: m_memory is a member, and its
                     // queued answers go with the keeper.
                     m_memory.read(key, show);
                 }));
}

void PasswordKeeper::keep_one(const std::optional<VaultKey>& key, const QString& password)
{
    if (!key)
        return;
    const auto known = m_known.constFind(key->name());
    const bool seen = known != m_known.cend();
    if ((seen && known->password == password) || (!seen && password.isEmpty()))
        return;
    m_known.insert(key->name(), {*key, password});
    // A keyring failing now finds the password in what fall_back copies into memory.
    const auto done = while_here([this](const VaultAnswer& answer) {
        if (!answer.answered)
            fall_back();
    });
    if (password.isEmpty())
        vault().forget(*key, done);
    else
        vault().write(*key, password, done);
}

void PasswordKeeper::fall_back()
{
    // The calls for both boxes can fail one after the other; only the first failure copies the
    // passwords and shows the note.
    if (m_this_run_only)
        return;
    m_this_run_only = true;
    for (const Known& known : std::as_const(m_known)) {
        if (!known.password.isEmpty())
            m_memory.write(known.key, known.password, [](const VaultAnswer&) {});
    }
    if (m_view)
        m_view->show_password_note(QCoreApplication::translate("PasswordKeeper", THIS_RUN_ONLY));
}

PasswordVault::Done PasswordKeeper::while_here(PasswordVault::Done done) const
{
    return
        [alive = std::weak_ptr<bool>(m_alive), done = std::move(done)](const VaultAnswer& answer) {
            if (!alive.expired())
                done(answer);
        };
}
