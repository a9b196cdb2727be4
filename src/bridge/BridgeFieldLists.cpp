/*
 * Names the columns that the high-volume writers set and finds out whether a table in the file has
 * them. The two telemetry lists come from one fixed text, the others from the bridge or session
 * schema; each list is built at its first use and then shared by reference. SessionLogBinding
 * checks the session list against the opened database through missingField and keeps the answer
 * until the database's generation changes, so later rows reuse it.
 */
#include "bridge/BridgeFieldLists.h"

#include "bridge/BridgeSchema.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"

namespace {

// Every column of a table in order, without the storage layer's IDX.
BridgeFieldList allColumns(const QList<DbTableDef> &catalogue, const QString &table)
{
    BridgeFieldList list{table, {}};
    if (const DbTableDef *def = findTable(catalogue, table))
        for (const DbColumn &column : def->columns)
            if (column.name.compare(u"IDX", Qt::CaseInsensitive) != 0)
                list.columns.append(column.name);
    return list;
}

QStringList telemetryColumns()
{
    // The pieces join into one text before the split, so each piece but the last must end in a
    // comma: without the one after HybridRemain, that name and DeployActive would become a single
    // column.
    return QStringLiteral("SeriesID,Number,TimeOfDay,Speed,RPM,Gear,Brake,Throttle,Steering,HybridRemain,"
                          "DeployActive,RegenActive,AccelLongitudal,AccelLateral,AccelVertical,GPSLongitude,"
                          "GPSLatitude,GPSAltitude,GPSSpeed,GPSSatellites,Heading,LapFraction,LastTimeline,"
                          "LapDistance,SensorIdLF,SensorIdLR,SensorIdRF,SensorIdRR,PressureLF,PressureLR,"
                          "PressureRF,PressureRR,TemperatureLF,TemperatureLR,TemperatureRF,TemperatureRR,"
                          "TireType,LapNumber,FuelUsed,FireBottlePressure,FireBottleSwitch,OverTakeEnabled,"
                          "OverTakeEvent,OverTakeRemain,OverTakeStatus")
        .split(u',');
}

} // namespace

const BridgeFieldList &TelemetryFields()
{
    static const BridgeFieldList list{QStringLiteral("Telemetry"), telemetryColumns()};
    return list;
}

const BridgeFieldList &TelemetryLogFields()
{
    static const BridgeFieldList list{QStringLiteral("TelemetryLog"), telemetryColumns()};
    return list;
}

const BridgeFieldList &SectionTimeFields()
{
    static const BridgeFieldList list = allColumns(bridgeSchema(), QStringLiteral("SectionTime"));
    return list;
}

const BridgeFieldList &LineCrossingFields()
{
    static const BridgeFieldList list = allColumns(bridgeSchema(), QStringLiteral("LineCrossing"));
    return list;
}

const BridgeFieldList &LapFields()
{
    static const BridgeFieldList list = allColumns(bridgeSchema(), QStringLiteral("Lap"));
    return list;
}

const BridgeFieldList &ResultsFields()
{
    static const BridgeFieldList list = allColumns(bridgeSchema(), QStringLiteral("Results"));
    return list;
}

const BridgeFieldList &SessionLogFields()
{
    static const BridgeFieldList list = allColumns(sessionSchema(), QStringLiteral("SessionLog"));
    return list;
}

QString missingField(const DbTable &table, const BridgeFieldList &list)
{
    // Stops at the first gap in list order, so a table lacking several columns is reported with
    // one name.
    for (const QString &column : list.columns)
        if (!table.hasField(column))
            return column;
    return {};
}

bool SessionLogBinding::BindSessionLogFields(SessionDatabase &database, const LogLine &log)
{
    const SessionDatabaseFiles files = database.sharedFiles();
    // An unchanged generation returns the earlier answer, yes or no. A new binding holds
    // generation 0 and false, so generation 0 counts as not bound.
    if (files.generation == m_generation)
        return m_bound;
    // Stored before the checks, so a refusal is remembered too and its line is not logged again
    // for every row.
    m_generation = files.generation;
    m_bound = false;
    if (!files.open)
        return false;
    const DbTable table = database.table(SessionLogFields().table);
    // A missing table takes the column's place in the message, and the non-empty text keeps
    // m_bound false.
    const QString missing =
        table.exists() ? missingField(table, SessionLogFields()) : QStringLiteral("the table");
    m_bound = missing.isEmpty();
    if (!m_bound && log)
        log(QStringLiteral("Session table SessionLog lacks %1: lap log rows are not written").arg(missing));
    return m_bound;
}
