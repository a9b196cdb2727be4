#pragma once

#include "bridge/BridgeRunSession.h"

#include <QStringList>
#include <functional>
#include <optional>

class BridgeDispatcher;
class BridgeState;
class DbRow;
class DbTable;
class RecordContext;
class TJsonObject;

// What the run and event records' main-thread steps ask of the bridge window; an empty hook does nothing.
struct BridgeRunHooks
{
    std::function<void()> ClearData;          // the session started afresh, as New Session does
    std::function<void()> DefineTrack;        // the track model built from the bridge's track records
    std::function<void()> RefreshDataSetList; // the data-set list and the grids shown again
    std::function<void()> fitRunsColumns;     // the runs grid's columns fitted to their texts
    std::function<void()> fitEventsColumns;   // the events grid's columns fitted to their texts and titles
    std::function<void()> PromptLoadAllData;  // the minimal refresh, then the offer of the full one
    std::function<void()> runApplied;         // the followed run's values are in the live session
};

// What a Run record hands to its main-thread step (ProcessRUNMainThread).
struct ProcessRUNValues
{
    bool newrun = false;              // the run was not yet in the Run table
    bool populateSession = false;     // the run is the followed run
    bool doNewSessionRefresh = false; // the followed run changed with this record
    BridgeRunSession run;
    std::optional<double> GreenTimeValue, YellowTimeValue, RedTimeValue;
    std::optional<qint32> GreenLapsValue, YellowLapsValue, RedLapsValue;
};

// The Run, Event and Series records and the helper's data-set and object-type lists. Runs are kept in the
// bridge table Run; the followed run (the one the race information system marks active while "LIVE Run"
// holds, or the user's choice) fills the live session and its SessionInfo row, and a change of it starts a
// new session. The decoders run on a message thread under the message lock; the lists are built here and
// handed to the main thread whole.
class BridgeRunRecords
{
public:
    void install(BridgeDispatcher &dispatcher, BridgeState &state, BridgeRunHooks hooks);

    void ProcessRUN(RecordContext &context, QStringView json);
    void ProcessEVENT(RecordContext &context, QStringView json);
    void ProcessSeries(RecordContext &context, QStringView json);
    void ProcessDataSets(RecordContext &context, QStringView json);
    // The index of the name among the object types, appended when new (exact comparison).
    int AddObjectType(const QString &name);

    // Main thread.
    void ProcessRUNMainThread(const ProcessRUNValues &values);

private:
    void followedRunValues(RecordContext &context, const DbRow &run, ProcessRUNValues &values);
    std::optional<BridgeTrackValues> trackRow(DbTable &tracks, qint64 trackId, bool onlyRowServes);
    void writeSessionInfo(RecordContext &context, const ProcessRUNValues &values);

    BridgeState *m_state = nullptr;
    BridgeRunHooks m_hooks;
    QStringList m_dataSets;    // message thread
    QStringList m_objectTypes; // message thread
};
