#include "storage/SessionRestore.h"

#include "common/TimeText.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"
#include "platform/TextLog.h"
#include "session/LapInfoTable.h"
#include "session/LapValidation.h"
#include "session/ModelGlobals.h"
#include "storage/DatabaseServices.h"
#include "storage/RestoreContext.h"
#include "storage/SessionDatabase.h"
#include "storage/TrackSessionStore.h"

#include <QFileInfo>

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

double RestoreContext::phaseEstimate() const
{
    const QDateTime now = clock.now();
    return (restoreStart.msecsTo(phaseStart) + 100 / percentDone * phaseStart.msecsTo(now)) / 1000.0;
}

QString percentText(double percent)
{
    return QString::number(percent, 'f', 2).replace(u'.', FormatSettings::decimalSeparator());
}

QString durationText(double seconds)
{
    return SecondsToTimeText(seconds, true, 0);
}

bool acceptedLap(const QVariant &lap, const QString &number, const QString &table)
{
    const qint64 value = lap.toLongLong();
    if (value >= 0 && value <= MaxRestoredLap)
        return true;
    LogFile().writeLine(QStringLiteral("Restore: %1 row of car %2 with lap %3 skipped").arg(table, number).arg(value));
    return false;
}

namespace {

const QString CrLf = QStringLiteral("\r\n");

// The session's SessionInfo row: the one started at startDateTime, else the newest one.
bool chooseSessionRow(DbCursor &cursor, DbConnection &db, double startDateTime)
{
    DbTable table = db.table(u"SessionInfo");
    FindOrCreateSortIndex(QStringLiteral("StartDateTime"), QString(), table);
    if (startDateTime > 0) {
        cursor.clearWhere().where(u"StartDateTime", startDateTime).setIndexFieldNames(u"StartDateTime");
        if (cursor.open() && !cursor.eof())
            return true;
    }
    // Newest by start time; among equal times the one written last.
    cursor.clearWhere().setIndexFieldNames(u"StartDateTime DESC;IDX DESC");
    return cursor.open() && !cursor.eof();
}

void readSessionInformation(RestoreContext &context)
{
    DbCursor &row = context.sessionInfo;
    TSessionInfo &s = LiveSessionInfo;
    const QVariant code = row.value(u"SessionCode");
    if (!code.isNull()) {
        const QString proposed = code.toString();
        s.SessionCode = Dialogs::current().inputBox(QStringLiteral("Restore Session"),
                                                    QStringLiteral("SessionCode of session to restore"), proposed);
    }
    readColumn(row, u"EventName", s.EventName);
    readColumn(row, u"RunName", s.RunName);
    readColumn(row, u"RunType", s.RunType);
    readColumn(row, u"Series", s.Series);
    readColumn(row, u"StartTime", s.StartTime);
    readColumn(row, u"StartDate", s.StartDate);
    readColumn(row, u"StartDateTime", s.StartDateTime);
}

void showCompetitorProgress(RestoreContext &context, qint64 rows)
{
    context.percentDone = rows > 0 ? double(context.competitors.recNo() - 1) / double(rows) * 100 : 0;
    const QString percent = percentText(context.percentDone) + u'%';
    if (context.percentDone > 0) {
        const double elapsed = context.secondsSinceStart();
        context.showProgress(QStringLiteral("Loading Session") + CrLf + context.displayName + CrLf + percent + CrLf +
                             QStringLiteral("Phase 1: Elapsed: ") + durationText(elapsed) + CrLf +
                             QStringLiteral(" Estimated: ") + durationText(100 / context.percentDone * elapsed));
    } else {
        context.showProgress(QStringLiteral("Loading Session ") + CrLf + context.displayName + CrLf + percent);
    }
}

// Phase 1: every car of the session with its entry, standings and stints.
void restoreCompetitors(RestoreContext &context)
{
    DbCursor &cursor = context.competitors;
    cursor.clearWhere().where(u"SessionCode", LiveSessionInfo.SessionCode).setIndexName(u"Number");
    if (!cursor.open())
        throw RestoreError(cursor.lastError());
    const qint64 rows = cursor.recordCount();
    for (; !cursor.eof(); cursor.next()) {
        showCompetitorProgress(context, rows);
        const int car = RestoreCompetitor(context);
        if (car >= 0)
            RestoreStints(context, car);
        if (context.cancelled())
            break;
    }
    cursor.close();
}

// One car's step of phase 2 or 3: a failure leaves the car as far as it got, and the restore goes on.
template <typename Step> void restoreGuarded(const char *phase, int car, Step &&step)
{
    try {
        step();
    } catch (const std::exception &error) {
        LogFile().writeLine(QStringLiteral("Restore: %1 of car %2 ended: %3")
                                .arg(QLatin1String(phase), LiveCompetitors[car].Number, QString::fromUtf8(error.what())));
    }
}

} // namespace

void RestoreSession(SessionDatabase &database, RestoreProgress &progress, bool hideWhenDone, double startDateTime,
                    const Clock &clock)
{
    RestoreFromSetup = false;
    RestoreContext context(database.connection(), progress, clock);
    context.restoreStart = context.phaseStart = clock.now();
    context.displayName = QFileInfo(database.fileName()).completeBaseName().replace(u'_', u' ');
    try {
        if (chooseSessionRow(context.sessionInfo, context.db, startDateTime))
            readSessionInformation(context);
        RestoreTrackFromSession(context.db, context.sessionInfo.row());
        context.sessionInfo.close();

        restoreCompetitors(context);
        context.totalLaps = 0;
        for (const TCompetitorInfo &car : LiveCompetitors)
            context.totalLaps += car.Laps;

        RestoreTeamCar(context);

        context.lapsDone = 0;
        context.phaseStart = clock.now();
        for (int car = 0; car < LiveCompetitors.size(); ++car) {
            if (car != TeamCarIndex)
                restoreGuarded("laps", car, [&] { RestoreLapTimes(context, car); });
        }
        if (hideWhenDone)
            progress.lapsRestored();
        BuildLapInfoTable(false);

        context.lapsDone = 0;
        context.phaseStart = clock.now();
        for (int car = 0; car < LiveCompetitors.size(); ++car) {
            if (car != TeamCarIndex && !context.cancelled())
                restoreGuarded("sections", car, [&] { RestoreSectionTimes(context, car); });
            RecalculateRestoredCar(car);
        }

        ValidateLaps();
        if (TeamCarIndex >= 0 && TeamCarIndex < LiveCompetitors.size())
            TeamCar = LiveCompetitors[TeamCarIndex];
        RestoreFlagPeriods(context);
    } catch (const std::exception &error) {
        LogFile().writeLine(QStringLiteral("Restore of %1 ended: %2").arg(context.displayName, QString::fromUtf8(error.what())));
        return;
    }

    context.percentDone = 100;
    context.showProgress(QStringLiteral("Loaded Session ") + CrLf + context.displayName + CrLf +
                         QStringLiteral(" Load Time: ") + durationText(context.secondsSinceStart()));
}
