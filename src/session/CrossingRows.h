#pragma once

#include <QList>
#include <QString>
#include <functional>

// The session database's SectionLog and LineCrossingLog tables as the crossing computations use them. The
// model never reaches storage itself: the session database attaches its implementations while it is open.
// With nothing attached no rows are written, no crossing rank is known (-1) and no passes are found.

// One closed section of a car.
struct SectionLogRow
{
    QString SessionCode;
    QString Number;
    QString Driver;
    int32_t TransponderID = 0;
    QString Section;
    bool HasElapsedTime = true; // a section closed before it opened knows its elapsed time only from stamps
    int64_t ElapsedTime = 0;
    bool HasTOD = true;
    int64_t TOD = 0;
    int32_t SectionTime = 0;
    int32_t Lap = 0;
    QString Status;
    QString TrackStatus;
    int32_t GapOnTrack = 0;
    QString PriorCar;
    QString LapStatus;
    QString TireType;
    bool OT_Status = false;
    double Brake = 0.0;
    double Throttle = 0.0;
    int32_t Rank = 0; // the car's place on the road where the section began
};

class SectionLogRows
{
public:
    virtual ~SectionLogRows() = default;
    // Inserts the row; false when it was not written.
    virtual bool insert(const SectionLogRow &row) = 0;
};

// One crossing of a car as the crossing log holds it.
struct CrossingLogRow
{
    QString SessionCode;
    QString Number;
    int32_t TransponderID = 0;
    QString TimeLine;
    int64_t ElapsedTime = 0;
    int64_t TOD = 0;
    QString TrackStatus;
    QString CrossingStatus;
    QString Driver;
    int32_t Lap = 0;
    int32_t LeaderLap = 0;
    int32_t GapOnTrack = 0;
    QString PriorCar;
};

// A crossing of the crossing log that lies between two crossings of another car.
struct PassingCrossing
{
    QString Number;
    int32_t Lap = 0;
    int64_t ElapsedTime = 0;
    QString TrackStatus;
};

// The LineCrossingLog table. Every query is limited to one session's rows (SessionCode).
class CrossingLogStore
{
public:
    virtual ~CrossingLogStore() = default;

    // The car's 1-based place among the crossings of timeLine in lap under the flag letter, ordered by
    // QTimeToLine; -1 when the car has no such row or the table cannot be read.
    virtual int crossingRank(const QString &sessionCode, const QString &timeLine, int32_t lap,
                             const QString &trackStatus, const QString &number) = 0;

    // The distinct crossings of thisLine strictly between prevTime and thisTime by cars that also crossed
    // prevLine strictly between the two times.
    virtual QList<PassingCrossing> passingCrossings(const QString &sessionCode, const QString &prevLine,
                                                    int64_t prevTime, const QString &thisLine,
                                                    int64_t thisTime) = 0;

    // Writes of one save are grouped between these two calls.
    virtual void beginSave() = 0;
    virtual void endSave() = 0;
    // Rewrites the row of (SessionCode, Number, TimeLine, ElapsedTime), or inserts it; false on failure.
    virtual bool save(const CrossingLogRow &row) = 0;

    // Walks the session's rows with an elapsed time above 0 and gives each the flag letter that flagAt
    // returns for its elapsed time (an empty letter leaves the row); rows already right are not rewritten.
    virtual bool restampFlags(const QString &sessionCode, const std::function<QString(int64_t)> &flagAt) = 0;
};

// The attached tables; null while no session database is open.
extern SectionLogRows *SectionLogTable;
extern CrossingLogStore *LineCrossingLogTable;
