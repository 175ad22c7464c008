#pragma once

#include <QSqlDatabase>
#include <QString>

class QSqlError;

namespace history {

// A Qt SQL connection of its own to the history file, set up for the store: write-ahead log,
// a busy timeout, the pictures table. Removed from Qt's list of connections with the object.
class StoreConnection
{
public:
    enum class State
    {
        Ready,
        // The file is no database or a damaged one.
        Damaged,
        // It could not be opened or written.
        Failed,
    };

    StoreConnection();
    ~StoreConnection();
    StoreConnection(const StoreConnection&) = delete;
    StoreConnection& operator=(const StoreConnection&) = delete;

    // Opens the database at path, made when missing, checks it whole and writes to it once.
    State open(const QString& path);
    QSqlDatabase database() const;

private:
    State set_up();

    QString m_name;
};

// Whether a statement failed because the file is no database or a damaged one.
bool is_damage(const QSqlError& error);

} // namespace history
