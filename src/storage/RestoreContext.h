#pragma once

#include "storage/DbCursor.h"
#include "storage/SessionRestore.h"

#include <QDateTime>
#include <stdexcept>

class DbConnection;

// A restore that cannot go on: a value that does not fit its field, or a table that cannot be read.
class RestoreError : public std::runtime_error
{
public:
    explicit RestoreError(const QString &what)
        : std::runtime_error(what.toStdString())
    {
    }
};

// The line break of the restore's progress texts.
inline const QString RestoreLineBreak = QStringLiteral("\r\n");

// The working state of one restore, handed to the steps that rebuild each car. The cursors are its own:
// their filters and orders touch no other reader of the tables.
struct RestoreContext
{
    RestoreContext(DbConnection &connection, RestoreProgress &progress, const Clock &clock);

    DbConnection &db;
    RestoreProgress &progress;
    const Clock &clock;

    DbCursor competitors;
    DbCursor session;
    DbCursor sessionLog;
    DbCursor sessionInfo;
    DbCursor sectionLog;
    DbCursor stints;
    DbCursor lineCrossingLog;
    DbCursor flagTimes;

    QString displayName; // the database's file name without folder and extension, "_" shown as " "
    QDateTime restoreStart;
    QDateTime phaseStart;
    double percentDone = 0;
    QString progressText;
    // Sums over every car of the list, also cars that were there before the restore: 64-bit so that no
    // lap count can wrap them.
    int64_t totalLaps = 0;
    int64_t lapsDone = 0;
    int32_t lapIndex = 0;
    int lapSection = -1;           // the track's "LAP" section, which each lap fills from its own record
    bool readingCrossings = false; // a car's section rows are read; its crossing rows come now

    bool cancelled() const { return progress.cancelled(); }
    void showProgress(const QString &text);
    double secondsSinceStart() const;
    // The projected time of the whole restore at the end of the current phase, in seconds.
    double phaseEstimate() const;
};

// Reads a column into a model field (a NULL column keeps the field); a value the field cannot hold ends
// the restore.
template <typename Field> void readColumn(const DbCursor &cursor, QStringView column, Field &field);

// A percentage as the progress texts show it: two decimals, the program's decimal separator.
QString percentText(double percent);
// A duration as the progress texts show it: the compact time text without decimals.
QString durationText(double seconds);

// The car of the Competitors row the cursor stands on: entry data, then standings and stints. The car's
// index, or -1 for a row without a number.
int RestoreCompetitor(RestoreContext &context);
// The car's stints of this session, replacing its list when the table holds any.
void RestoreStints(RestoreContext &context, int car);

// The followed car, found or added (TeamCarIndex, -1 without one): its laps and sections are restored
// before all others.
int FindRestoredTeamCar();
// After a car's sections: fast-lap record, best-sections total, qualifying slot, sorted laps, average and
// second-best lap.
void RecalculateRestoredCar(int car);
// After every car: the track's sections whose both lines a car passed take part.
void CompleteRestoredTrack();
// FlagPeriods from the session's FlagTimes rows, in time order.
void RestoreFlagPeriods(RestoreContext &context);

// Phase 2 for one car: its SessionLog rows into its lap list, best and worst position, best non-tow lap.
// In pieces: the rows opened, then at most `limit` rows at a time (true while rows are left), then the
// car's best lap settled.
void RestoreLapTimes(RestoreContext &context, int car);
void BeginLapTimes(RestoreContext &context, int car);
bool RestoreLapRows(RestoreContext &context, int car, qint64 limit);
void EndLapTimes(int car);

// Phase 3 for one car: progress, then every section and crossing row of the car.
void RestoreSectionTimes(RestoreContext &context, int car);
// In pieces: the same, at most `limit` section or crossing rows at a time (true while rows are left).
void BeginSectionTimes(RestoreContext &context, int car);
bool RestoreSectionRows(RestoreContext &context, int car, qint64 limit);
void EndSectionTimes(RestoreContext &context, int car);
void RestoreCompetitorSections(RestoreContext &context, int car);
// The section rows of one lap of the car (its fast lap, while the cars are read).
void RestoreLapSections(RestoreContext &context, int car, int32_t lap);
// The stationary times of the session's stops, as the feed measured them, into their laps.
void RestorePitStopTimes(RestoreContext &context);

// Lap numbers a restore accepts, as the feed does; a row outside them is skipped with a log line.
constexpr int32_t MaxRestoredLap = 10000;
bool acceptedLap(const QVariant &lap, const QString &number, const QString &table);

#include "storage/DbFieldReaders.h"

template <typename Field> void readColumn(const DbCursor &cursor, QStringView column, Field &field)
{
    if (!applyColumn(cursor.value(column), field))
        throw RestoreError(
            QStringLiteral("%1 of row %2 does not fit its field").arg(column).arg(cursor.idx()));
}
