/*
 * Lower-cases host and account: Bob and bob share one entry.
 */
#include "password_vault.h"

QString VaultKey::name() const
{
    const QString place = host.toLower() + u':' + QString::number(port);
    return account.isEmpty() ? place : account.toLower() + u'@' + place;
}
