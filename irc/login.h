#pragma once

#include <QString>

// What the user gave to get in beyond the nickname: a password for the server or bouncer,
// and an account to log in to, as one connection uses them (the password keeper keeps them
// between runs).
struct Login
{
    // Sent as PASS before anything else; empty sends none.
    QString server_password = {};
    // The account to log in to; empty means the nickname.
    QString account = {};
    // The account's password for SASL PLAIN; empty logs in to no account.
    QString account_password = {};

    bool logs_in() const { return !account_password.isEmpty(); }
};
