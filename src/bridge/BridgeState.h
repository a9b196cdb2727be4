#pragma once

#include "bridge/BridgeLines.h"

#include <QMutex>
#include <QString>
#include <QStringList>
#include <atomic>

// One collection the helper frames with "#Comment Sending <n> <Kind>." and "<Kind> sent". The message
// thread starts and ends it; the decoders' main-thread steps count the records applied; the watchdog reads
// all three. Start is local time in ms since 1970, 0 while no burst runs; total is -1 when the start marker's
// count is not a number.
struct BurstProgress
{
    std::atomic<qint64> start = 0;
    std::atomic<int> total = 0;
    std::atomic<int> count = 0;
    std::atomic<quint32> serial = 0; // one more at each start marker
};

// A list of names that one thread fills and others show.
class SharedNames
{
public:
    QStringList names() const;
    void append(const QString &name);
    // The whole list at once, so readers never see one half-built.
    void assign(const QStringList &names);
    void clear();

private:
    mutable QMutex m_mutex;
    QStringList m_names;
};

// What the bridge knows beyond the received text: the followed run, the bursts in progress, the flags the
// window sets and the lists the helper reports. Shared by the main thread, the socket thread and both
// message threads, so every value is atomic or locked.
class BridgeState
{
public:
    std::atomic<qint64> activeRunId = 0;
    std::atomic<qint64> activeTrackId = 0;
    std::atomic<qint64> activeEventId = 0;
    std::atomic<qint64> activeTrackSolutionId = -1;
    std::atomic<bool> overrideRun = false; // the live run is not followed

    // StartGetSectionTimes, SectionTimesTotal, SectionTimesCount and so on, one per kind.
    BurstProgress SectionTimes;
    BurstProgress LineCrossings;
    BurstProgress Weather;
    BurstProgress Laps;
    BurstProgress PitStops;
    BurstProgress &burst(BridgeBurst kind);
    // A decoder notes the burst's serial while it decodes a record of that kind; its main-thread step hands
    // it back once the record is applied. The record counts only toward the burst that ran when it was
    // decoded: steps still queued when a burst starts would otherwise count toward it, beyond its total.
    quint32 burstSerial(BridgeBurst kind) { return burst(kind).serial.load(); }
    void addApplied(BridgeBurst kind, quint32 serial);

    std::atomic<qint64> StartGetRefresh = 0; // local ms since 1970 of the last full refresh; 0 = none
    // The reading time of the newest pit-cart weather applied; 0 when a run starts.
    std::atomic<double> LastWeatherMessageTime = 0;
    std::atomic<bool> FlushBuffer = false;   // "Flush Input": the message thread drops its taken text

    SharedNames DataSetList;
    SharedNames RunList;
    SharedNames ObjectTypeList;

    // The type of the last collection line, shown by the watchdog.
    QString LastCollectionName() const;
    void setLastCollectionName(QStringView type);

private:
    mutable QMutex m_collectionMutex;
    QString m_lastCollectionName;
};
