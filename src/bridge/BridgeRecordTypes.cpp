/*
 * Holds two constant tables that tie names to the boolean switches of TOdranMessageTypes through
 * member pointers. One gives each switch its settings key, the other gives each record type the
 * switch that governs it. A record's name is looked up with findBridgeRecordType, and the entry
 * found goes to passesFilters together with the current switches. The tables hold no switch values
 * themselves, so one set of tables serves any filter object.
 */
#include "bridge/BridgeRecordTypes.h"

#include <array>

namespace {

using T = TOdranMessageTypes;

// Key and member pointer both come from the one macro argument, so a key cannot drift from its
// field's name.
#define TT_FIELD(name)                                                                                       \
    OdranMessageTypeField                                                                                    \
    {                                                                                                        \
        QLatin1StringView(#name), &T::name                                                                   \
    }

// The array's length follows its entries, so the compiler does not notice a field missing here. A
// new switch needs a line in this list as well as in the struct.
constexpr std::array Fields{
    TT_FIELD(Competitor),
    TT_FIELD(Driver),
    TT_FIELD(EngineMileage),
    TT_FIELD(Entrant),
    TT_FIELD(Event),
    TT_FIELD(Flag),
    TT_FIELD(Lap),
    TT_FIELD(LineCrossing),
    TT_FIELD(LocalYellow),
    TT_FIELD(RCMessage),
    TT_FIELD(PitStop),
    TT_FIELD(RacePass),
    TT_FIELD(Results),
    TT_FIELD(Run),
    TT_FIELD(SectionTime),
    TT_FIELD(Team),
    TT_FIELD(TireTypeStatus),
    TT_FIELD(HeartBeat),
    TT_FIELD(Loop),
    TT_FIELD(MarshalSection),
    TT_FIELD(Section),
    TT_FIELD(Segment),
    TT_FIELD(Sequence),
    TT_FIELD(Series),
    TT_FIELD(Track),
    TT_FIELD(TrackIndex),
    TT_FIELD(TrackSolution),
    TT_FIELD(TrackTemperature),
    TT_FIELD(Weather),
    TT_FIELD(BaseTelemetry),
    TT_FIELD(LocationTelemetry),
    TT_FIELD(TPMS),
    TT_FIELD(ExtendedTelemetry),
    TT_FIELD(TelevisionTelemetry),
};

#undef TT_FIELD

// The view does not copy the text, so `name` has to be a string literal or something else that
// lives as long as the table.
constexpr BridgeRecordType type(const char *name, bool T::*filter)
{
    return {QLatin1StringView(name), filter};
}

// Several names may share one switch: "TPMSList" and "TPMS" both follow TPMS. HeartBeat has a null
// filter, so heartbeats pass even when the switch of that name is off.
constexpr std::array Types{
    type("HeartBeat", nullptr),
    type("Run", &T::Run),
    type("Results", &T::Results),
    type("Loop", &T::Loop),
    type("Section", &T::Section),
    type("Segment", &T::Segment),
    type("Sequence", &T::Sequence),
    type("Series", &T::Series),
    type("Track", &T::Track),
    type("TrackIndex", &T::TrackIndex),
    type("TrackSolution", &T::TrackSolution),
    type("TrackTemperature", &T::TrackTemperature),
    type("Weather", &T::Weather),
    type("Competitor", &T::Competitor),
    type("Driver", &T::Driver),
    type("EngineMileage", &T::EngineMileage),
    type("Entrant", &T::Entrant),
    type("Event", &T::Event),
    type("Flag", &T::Flag),
    type("Lap", &T::Lap),
    type("LineCrossing", &T::LineCrossing),
    type("PitStop", &T::PitStop),
    type("SectionTime", &T::SectionTime),
    type("Team", &T::Team),
    type("TireTypeStatus", &T::TireTypeStatus),
    // The race-control message record answers to the RCMessage switch, not to one named "Message".
    type("Message", &T::RCMessage),
    type("BaseTelemetryList", &T::BaseTelemetry),
    type("BaseTelemetry", &T::BaseTelemetry),
    type("LocationTelemetryList", &T::LocationTelemetry),
    type("LocationTelemetry", &T::LocationTelemetry),
    type("TPMSList", &T::TPMS),
    type("TPMS", &T::TPMS),
    // The telemetry decoder reads these kinds too, so they pass under the switches named after them.
    type("ExtendedTelemetryList", &T::ExtendedTelemetry),
    type("ExtendedTelemetry", &T::ExtendedTelemetry),
    type("TelevisionTelemetryList", &T::TelevisionTelemetry),
    type("TelevisionTelemetry", &T::TelevisionTelemetry),
};

} // namespace

std::span<const OdranMessageTypeField> odranMessageTypeFields()
{
    return Fields;
}

std::span<const BridgeRecordType> bridgeRecordTypes()
{
    return Types;
}

const BridgeRecordType *findBridgeRecordType(QStringView name)
{
    // A linear search over a short table. The pointer returned refers to static storage and stays
    // valid; an unlisted or empty name gives null.
    for (const BridgeRecordType &type : Types)
        if (name == type.name)
            return &type;
    return nullptr;
}

bool passesFilters(const BridgeRecordType &type, const TOdranMessageTypes &filters)
{
    // The null test has to come first, since applying a null member pointer is undefined.
    return !type.filter || filters.*type.filter;
}
