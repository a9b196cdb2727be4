#pragma once

#include <QString>
#include <QStringList>

class DbConnection;
struct sqlite3;

// Records the statements run on a session database connection while it lives, and asks SQLite how it runs
// them. Without statistics SQLite's plans do not depend on how many rows a table holds, so a small fixture
// shows what a 24-hour race would meet: a statement that reads a growing log whole, on a refresh or a write,
// takes longer with every lap.
class QueryPlanWatch
{
public:
    explicit QueryPlanWatch(DbConnection &connection);
    ~QueryPlanWatch();
    QueryPlanWatch(const QueryPlanWatch &) = delete;
    QueryPlanWatch &operator=(const QueryPlanWatch &) = delete;

    // The statements run so far, each once, as they were written (values as "?").
    const QStringList &statements() const { return m_statements; }
    // The first recorded statement holding `fragment`; empty when none does.
    QString statementWith(const QString &fragment) const;
    // The steps of a statement's plan, as SQLite's EXPLAIN QUERY PLAN words them.
    QStringList plan(const QString &sql) const;
    // The steps of the recorded statements' plans that read one of `tables` whole (a "SCAN" of the table,
    // under its name or an alias), each as the statement followed by the step; empty when none does.
    QStringList scansOf(const QStringList &tables) const;

private:
    static int traced(unsigned type, void *watch, void *statement, void *);

    sqlite3 *m_handle = nullptr;
    QStringList m_statements;
};
