#pragma once

#include "server_process.h"

#include <QString>
#include <QTemporaryDir>

class InspircdServer;

// Real atheme services (NickServ and SaslServ, accounts with passwords) linked to an
// InspIRCd started with services, with their configuration and database in a temporary
// folder, running from start() until destruction.
class AthemeServices
{
public:
    explicit AthemeServices(const InspircdServer& uplink);
    AthemeServices(const AthemeServices&) = delete;
    AthemeServices& operator=(const AthemeServices&) = delete;

    // Whether the atheme-services program is installed; tests skip without it.
    static bool available();
    // Starts the services and waits until they have linked and synchronised with the
    // server; false with failure() set.
    bool start();
    // Why start() failed, with what the services printed.
    const QString& failure() const { return m_failure; }

private:
    QString config() const;
    bool fail(const QString& why);

    const InspircdServer& m_uplink;
    QTemporaryDir m_dir;
    ServerProcess m_process;
    QString m_failure;
};
