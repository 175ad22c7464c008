#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// A plain SQLite connection of its own to a history file, as another program would read it.
class StoreProbe
{
public:
    explicit StoreProbe(const QString& path) : m_name(QStringLiteral("probe_%1").arg(next()++))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~StoreProbe()
    {
        QSqlDatabase::database(m_name, false).close();
        QSqlDatabase::removeDatabase(m_name);
    }
    StoreProbe(const StoreProbe&) = delete;
    StoreProbe& operator=(const StoreProbe&) = delete;

    // The first value statement answers with, empty when it fails.
    QString answer(const QString& statement) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        return query.exec(statement) && query.next() ? query.value(0).toString() : QString();
    }
    int rows() const { return answer(QStringLiteral("SELECT count(*) FROM pictures")).toInt(); }
    QString integrity() const { return answer(QStringLiteral("PRAGMA integrity_check")); }

private:
    static int& next()
    {
        static int number = 0;
        return number;
    }

    QString m_name;
};
