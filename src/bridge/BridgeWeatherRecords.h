#pragma once

#include "input/ZekloLines.h"

#include <QList>
#include <QString>
#include <functional>

class BridgeDispatcher;
class DbConnection;
class DbTable;
class RecordContext;
class TJsonObject;

// The weather readings of the race information system's stations and the track-surface temperatures at
// some loops. Every record keeps its bridge row; a loop's temperature goes onto its timeline and the
// average over all loops into the session's track temperature; the newest "Pit Cart" reading becomes the
// session's weather and a line of the weather log; every reading becomes a row of the session's weather
// table.
class BridgeWeatherRecords
{
public:
    // `weatherTable` gives the session's Weather table on the main connection (an invalid one: no row).
    void install(BridgeDispatcher &dispatcher, std::function<DbTable()> weatherTable);

    void ProcessTrackTemperature(RecordContext &context, QStringView json);
    void ProcessWeather(RecordContext &context, QStringView json);

    // One message's weather values: each record of a message updates them in turn.
    struct Reading
    {
        double time = 0; // "MessageTime" as a date-time; 0 when absent
        double ambient = 0;
        double heatIndex = 0;
        double dewPoint = 0;
        double humidity = 0; // a fraction
        double pressure = 0;
        double windSpeed = 0;
        QString windDirection;
        double rainToday = 0;
    };

private:
    void ProcessOneWeather(RecordContext &context, const TJsonObject &object, Reading &reading);

    std::function<DbTable()> m_weatherTable;
};

// The loops' latest track temperatures for the output server's weather line, read through the display
// connection.
QList<ZekloLines::TrackTemperature> LoopTrackTemperatures(DbConnection &display);
