#pragma once

#include <QLatin1StringView>
#include <QStringView>
#include <span>

// One switch per record type of the bridge; a record passes while its type's switch is on. Read from the
// keys of the same names in section [OdranFilters], each on by default.
struct TOdranMessageTypes
{
    bool Competitor = true;
    bool Driver = true;
    bool EngineMileage = true;
    bool Entrant = true;
    bool Event = true;
    bool Flag = true;
    bool Lap = true;
    bool LineCrossing = true;
    bool LocalYellow = true;
    bool RCMessage = true;
    bool PitStop = true;
    bool RacePass = true;
    bool Results = true;
    bool Run = true;
    bool SectionTime = true;
    bool Team = true;
    bool TireTypeStatus = true;
    bool HeartBeat = true;
    bool Loop = true;
    bool MarshalSection = true;
    bool Section = true;
    bool Segment = true;
    bool Sequence = true;
    bool Series = true;
    bool Track = true;
    bool TrackIndex = true;
    bool TrackSolution = true;
    bool TrackTemperature = true;
    bool Weather = true;
    bool BaseTelemetry = true;
    bool LocationTelemetry = true;
    bool TPMS = true;
    bool ExtendedTelemetry = true;
    bool TelevisionTelemetry = true;
};

struct OdranMessageTypeField
{
    QLatin1StringView key; // the [OdranFilters] key, the field's own name
    bool TOdranMessageTypes::*field;
};

// Every switch in the order of the record.
std::span<const OdranMessageTypeField> odranMessageTypeFields();

struct BridgeRecordType
{
    QLatin1StringView name;
    bool TOdranMessageTypes::*filter; // null: handled whatever the switches say
};

// The record types the dispatcher hands to a decoder. Type names match exactly, with case: "lap" is no
// type. Types not listed are ignored.
std::span<const BridgeRecordType> bridgeRecordTypes();
const BridgeRecordType *findBridgeRecordType(QStringView name);
bool passesFilters(const BridgeRecordType &type, const TOdranMessageTypes &filters);
