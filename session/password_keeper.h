#pragma once

#include "memory_vault.h"
#include "password_vault.h"

#include <QHash>
#include <QString>

#include <memory>

// The connection window's two password boxes.
enum class PasswordBox
{
    server,
    account
};

// What the password keeper tells the connection window.
class PasswordBoxesView
{
public:
    virtual ~PasswordBoxesView() = default;
    // The password kept for what the window shows now, empty when none is.
    virtual void fill_password(PasswordBox box, const QString& password) = 0;
    // Says beside the boxes how the passwords are kept.
    virtual void show_password_note(const QString& text) = 0;
};

// The server and the account the boxes belong to, as the window shows them.
struct PasswordPlace
{
    QString host;
    int port = 0;
    QString nick;
    // The account to log in to; empty means the nickname.
    QString account;

    // The key of a box's password, or nothing for an account box without account or nickname.
    std::optional<VaultKey> key(PasswordBox box) const;
};

// Fills the password boxes from the desktop's keyring and keeps what was typed there, never in
// a file. Where the keyring does not answer, it says so once and keeps the passwords in memory
// for the rest of the run.
class PasswordKeeper
{
public:
    static const char* const THIS_RUN_ONLY;

    explicit PasswordKeeper(PasswordVault& keyring);

    void set_view(PasswordBoxesView& view);
    // The window is going: answers still to come reach nobody.
    void drop_view();
    // The window shows another server, port, nickname or account: the boxes are filled with
    // what is kept for it once the vault answers. Answers to a look-up made before another
    // look-up or a connect are dropped.
    void look_up(const PasswordPlace& place);
    // The connect button: the boxes' passwords are kept for the place. An emptied box forgets
    // the password read or kept for it this run; one never seen is left alone.
    void keep(const PasswordPlace& place, const QString& server_password,
              const QString& account_password);
    // Whether the keyring failed and the passwords are kept for this run only.
    bool this_run_only() const { return m_this_run_only; }

private:
    struct Known
    {
        VaultKey key;
        QString password;
    };

    PasswordVault& vault();
    void read(const VaultKey& key, PasswordBox box);
    void keep_one(const std::optional<VaultKey>& key, const QString& password);
    // The keyring did not answer: memory holds what this run knows, and is used from now on.
    void fall_back();
    // done, unless the keeper is gone by the time the vault answers.
    PasswordVault::Done while_here(PasswordVault::Done done) const;

    PasswordVault& m_keyring;
    MemoryVault m_memory;
    bool m_this_run_only = false;
    PasswordBoxesView* m_view = nullptr;
    // Counts the look-ups and connects: the answer to an older look-up is stale.
    quint64 m_generation = 0;
    // What the vault holds under a key name, as far as this run read it or asked to keep it.
    QHash<QString, Known> m_known;
    // The vault's answers arriving after the keeper is gone are dropped.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};
