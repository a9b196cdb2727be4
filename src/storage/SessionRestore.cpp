/*
 * Runs a SessionRestoreJob to its end in one call and supplies what its steps lean on: the context
 * with its table cursors and timing, the text helpers and a silent default progress. Times are
 * taken from the context's clock. A stop request reaches the job through cancelled(), which by
 * default reads RestoreFromSetup.
 */
#include "storage/SessionRestore.h"

#include "common/TimeText.h"
#include "platform/FormatSettings.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/RestoreContext.h"
#include "storage/SessionDatabase.h"
#include "storage/SessionRestoreJob.h"

bool RestoreFromSetup = false;

RestoreProgress::~RestoreProgress() = default;

void RestoreProgress::show(const QString &) {}

bool RestoreProgress::cancelled() const
{
    return RestoreFromSetup;
}

void RestoreProgress::lapsRestored() {}

QString oneLineProgress(const QString &text)
{
    QString line = text;
    // Only whole pairs are replaced; a lone CR or LF stays.
    return line.replace(QStringLiteral("\r\n"), QStringLiteral(" - "));
}

RestoreContext::RestoreContext(DbConnection &connection, RestoreProgress &progress, const Clock &clock)
    : db(connection)
    , progress(progress)
    , clock(clock)
    , competitors(connection.table(u"Competitors").cursor())
    , session(connection.table(u"Session").cursor())
    , sessionLog(connection.table(u"SessionLog").cursor())
    , sessionInfo(connection.table(u"SessionInfo").cursor())
    , sectionLog(connection.table(u"SectionLog").cursor())
    , stints(connection.table(u"Stints").cursor())
    , lineCrossingLog(connection.table(u"LineCrossingLog").cursor())
    , flagTimes(connection.table(u"FlagTimes").cursor())
{
}

void RestoreContext::showProgress(const QString &text)
{
    progressText = text;
    progress.show(text);
}

double RestoreContext::secondsSinceStart() const
{
    return restoreStart.msecsTo(clock.now()) / 1000.0;
}

// Estimated length of the whole restore: the time before this phase plus the phase's own time
// scaled up to 100 percent. With 10 s before it, 5 s in it and percentDone at 25, that is 10 + 4 *
// 5 = 30 s. percentDone must not be 0.
double RestoreContext::phaseEstimate() const
{
    const QDateTime now = clock.now();
    return (restoreStart.msecsTo(phaseStart) + 100 / percentDone * phaseStart.msecsTo(now)) / 1000.0;
}

QString percentText(double percent)
{
    // number() writes a point in every locale: 33.333 becomes 33.33, or 33,33 where the separator
    // is a comma.
    return QString::number(percent, 'f', 2).replace(u'.', FormatSettings::decimalSeparator());
}

QString durationText(double seconds)
{
    return SecondsToTimeText(seconds, true, 0);
}

bool acceptedLap(const QVariant &lap, const QString &number, const QString &table)
{
    // A null or non-numeric value converts to 0 and so passes as lap 0.
    const qint64 value = lap.toLongLong();
    if (value >= 0 && value <= MaxRestoredLap)
        return true;
    LogFile().writeLine(
        QStringLiteral("Restore: %1 row of car %2 with lap %3 skipped").arg(table, number).arg(value));
    return false;
}

void RestoreSession(SessionDatabase &database, RestoreProgress &progress, bool hideWhenDone,
                    double startDateTime, const Clock &clock)
{
    SessionRestoreJob job(database, progress, hideWhenDone, startDateTime, clock);
    SlicedRun::runToEnd(job);
}
