#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class DbTable;
class SessionDatabase;

// The columns a high-volume writer sets, checked once per opening of its table instead of per record: a
// column the table in the file lacks turns that writer off. The writers set them through a DbColumnTrail.
struct BridgeFieldList
{
    QString table;
    QStringList columns;
};

// Bridge tables: both telemetry tables take the same 45 columns (not "Id" or "PLC"); section times, line
// crossings, laps and results take every column of their table in order.
const BridgeFieldList &TelemetryFields();
const BridgeFieldList &TelemetryLogFields();
const BridgeFieldList &SectionTimeFields();
const BridgeFieldList &LineCrossingFields();
const BridgeFieldList &LapFields();
const BridgeFieldList &ResultsFields();
// The lap log's columns of the session table SessionLog: every column.
const BridgeFieldList &SessionLogFields();

// The first column of the list that the table in the file lacks; "" when it has them all.
QString missingField(const DbTable &table, const BridgeFieldList &list);

// The lap log writer's SessionLog columns on the main connection, checked again after every opening of the
// session database (an opening on another file may lack a column). Main thread.
class SessionLogBinding
{
public:
    using LogLine = std::function<void(const QString &)>;

    // Before each lap log row: whether the writer may write; a missing column is logged once per opening.
    bool BindSessionLogFields(SessionDatabase &database, const LogLine &log = {});

private:
    quint64 m_generation = 0;
    bool m_bound = false;
};
