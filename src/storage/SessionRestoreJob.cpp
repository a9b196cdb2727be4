#include "storage/SessionRestoreJob.h"

#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/BestTimeOrders.h"
#include "session/ClassLeaderOrder.h"
#include "session/DisplayView.h"
#include "session/LapInfoTable.h"
#include "session/LapValidation.h"
#include "session/ModelGlobals.h"
#include "session/ProjectedCrossing.h"
#include "storage/DatabaseServices.h"
#include "storage/RestoreContext.h"
#include "storage/SessionDatabase.h"
#include "storage/TrackSessionStore.h"

#include <QFileInfo>
#include <QSqlQuery>
#include <cmath>
#include <limits>

namespace {

enum Statement { LapLogPages = DbConnection::CallerStatement + 1700 };

// Lap log rows read for their pages in one step.
constexpr qint64 LapLogRowsPerStep = 4000;
// Laps of the lap order table filled in one step: the cars' records of each lap are read from all over the
// model.
constexpr qsizetype LapOrderRowsPerStep = 250;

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
        s.SessionCode = Dialogs::current().inputBox(
            QStringLiteral("Restore Session"), QStringLiteral("SessionCode of session to restore"), proposed);
    }
    readColumn(row, u"EventName", s.EventName);
    readColumn(row, u"RunName", s.RunName);
    readColumn(row, u"RunType", s.RunType);
    readColumn(row, u"Series", s.Series);
    readColumn(row, u"StartTime", s.StartTime);
    readColumn(row, u"StartDate", s.StartDate);
    readColumn(row, u"StartDateTime", s.StartDateTime);
    readColumn(row, u"EventShortName", s.EventShortName);
    readColumn(row, u"TotalLaps", s.TotalLaps);
    // The day the feed's clock gives the crossings' stamps; rows written by the run message keep only the
    // start's date and time.
    if (s.StartDate < 1 && s.StartDateTime >= 1 && s.StartDateTime < std::numeric_limits<int32_t>::max())
        s.StartDate = int32_t(std::floor(s.StartDateTime));
}

void showCompetitorProgress(RestoreContext &context, qint64 rows)
{
    context.percentDone = rows > 0 ? double(context.competitors.recNo() - 1) / double(rows) * 100 : 0;
    const QString percent = percentText(context.percentDone) + u'%';
    if (context.percentDone > 0) {
        const double elapsed = context.secondsSinceStart();
        context.showProgress(QStringLiteral("Loading Session") + RestoreLineBreak + context.displayName +
                             RestoreLineBreak + percent + RestoreLineBreak +
                             QStringLiteral("Phase 1: Elapsed: ") + durationText(elapsed) + RestoreLineBreak +
                             QStringLiteral(" Estimated: ") +
                             durationText(100 / context.percentDone * elapsed));
    } else {
        context.showProgress(QStringLiteral("Loading Session ") + RestoreLineBreak + context.displayName +
                             RestoreLineBreak + percent);
    }
}

// One car's piece of phase 2 or 3: a failure leaves the car as far as it got, and the restore goes on.
template <typename Step> bool carGuarded(const char *phase, int car, Step &&step)
{
    try {
        step();
        return true;
    } catch (const std::exception &error) {
        LogFile().writeLine(
            QStringLiteral("Restore: %1 of car %2 ended: %3")
                .arg(QLatin1String(phase), LiveCompetitors[car].Number, QString::fromUtf8(error.what())));
        return false;
    }
}

} // namespace

SessionRestoreJob::SessionRestoreJob(SessionDatabase &database, RestoreProgress &progress, bool hideWhenDone,
                                     double startDateTime, const Clock &clock)
    : m_database(database)
    , m_clock(clock)
    , m_hideWhenDone(hideWhenDone)
    , m_startDateTime(startDateTime)
{
    RestoreFromSetup = false;
    m_context = std::make_unique<RestoreContext>(database.connection(), progress, clock);
}

SessionRestoreJob::~SessionRestoreJob() = default;

bool SessionRestoreJob::stopping() const
{
    return m_stop || m_context->cancelled();
}

int SessionRestoreJob::nextCar(int from) const
{
    while (from < LiveCompetitors.size() && from == TeamCarIndex)
        ++from;
    return from;
}

bool SessionRestoreJob::step()
{
    try {
        switch (m_stage) {
        case Stage::Session:
            startSession();
            break;
        case Stage::Competitors:
            competitorStep();
            break;
        case Stage::LapLogPages:
            lapLogPagesStep();
            break;
        case Stage::TeamLaps:
        case Stage::TeamSections:
            if (!teamStep(m_stage == Stage::TeamSections))
                m_stage = m_stage == Stage::TeamLaps ? Stage::TeamSections : Stage::Laps;
            if (m_stage == Stage::Laps) {
                TeamCar = LiveCompetitors[TeamCarIndex];
                m_context->lapsDone = 0;
                m_context->phaseStart = m_clock.now();
                m_car = nextCar(0);
            }
            break;
        case Stage::Laps:
            lapStep();
            break;
        case Stage::LapOrder:
            lapOrderStep();
            break;
        case Stage::Sections:
            sectionStep();
            break;
        case Stage::Validation:
            validationStep();
            break;
        case Stage::Completion:
            complete();
            break;
        case Stage::Done:
            break;
        }
    } catch (const std::exception &error) {
        LogFile().writeLine(QStringLiteral("Restore of %1 ended: %2")
                                .arg(m_context->displayName, QString::fromUtf8(error.what())));
        m_stage = Stage::Done;
    }
    return m_stage != Stage::Done;
}

void SessionRestoreJob::startSession()
{
    // The restored session is read into a model that holds nothing of the one before; a file whose session
    // row names no code is read for the code the program held.
    const QString heldCode = LiveSessionInfo.SessionCode;
    ClearSessionModel();
    LiveSessionInfo.SessionCode = heldCode;
    RestoreContext &context = *m_context;
    context.restoreStart = context.phaseStart = m_clock.now();
    context.displayName = QFileInfo(m_database.fileName()).completeBaseName().replace(u'_', u' ');
    if (chooseSessionRow(context.sessionInfo, context.db, m_startDateTime))
        readSessionInformation(context);
    // What the steps read of the session through the display view (its clock's ticks) is the restored one's.
    SelectDisplayView();
    RestoreTrackFromSession(context.db, context.sessionInfo.row());
    context.sessionInfo.close();

    DbCursor &cursor = context.competitors;
    cursor.clearWhere().where(u"SessionCode", LiveSessionInfo.SessionCode).setIndexName(u"Number");
    if (!cursor.open())
        throw RestoreError(cursor.lastError());
    m_competitorRows = cursor.recordCount();
    m_stage = Stage::Competitors;
}

void SessionRestoreJob::competitorStep()
{
    DbCursor &cursor = m_context->competitors;
    if (!cursor.eof() && !stopping()) {
        showCompetitorProgress(*m_context, m_competitorRows);
        const int car = RestoreCompetitor(*m_context);
        if (car >= 0)
            RestoreStints(*m_context, car);
        cursor.next();
    }
    if (cursor.eof() || stopping())
        afterCompetitors();
}

void SessionRestoreJob::afterCompetitors()
{
    m_context->competitors.close();
    UpdateClassLeaders();
    m_context->totalLaps = 0;
    for (const TCompetitorInfo &car : LiveCompetitors)
        m_context->totalLaps += car.Laps;
    m_carOpen = false;
    m_lapLogRow = 0;
    m_stage = Stage::LapLogPages;
}

// Every car's laps lie on pages all over the lap log, which the first cars' reads brought into the
// connection's page cache page by page (a step of 40 ms at the end of a 24-hour race): the log's rows are
// read in their own order first, for their pages only, a step of rows at a time.
void SessionRestoreJob::lapLogPagesStep()
{
    QSqlQuery *query =
        m_context->db.statement(LapLogPages, u"SessionLog", [](const QString &table) -> QString {
            return QStringLiteral("SELECT IDX FROM ") + table +
                   QStringLiteral(" WHERE IDX > ? ORDER BY IDX LIMIT ?");
        });
    qint64 rows = 0;
    if (!stopping() && DbConnection::run(query, {m_lapLogRow, LapLogRowsPerStep}, nullptr)) {
        for (; query->next(); ++rows)
            m_lapLogRow = query->value(0).toLongLong();
        query->finish();
    }
    if (rows == LapLogRowsPerStep)
        return;
    startLaps();
}

void SessionRestoreJob::startLaps()
{
    if (FindRestoredTeamCar() >= 0) {
        m_stage = Stage::TeamLaps;
        return;
    }
    m_stage = Stage::Laps;
    m_context->lapsDone = 0;
    m_context->phaseStart = m_clock.now();
    m_car = nextCar(0);
}

// The followed car is not guarded: a failure there ends the restore, as it is restored first.
bool SessionRestoreJob::teamStep(bool sections)
{
    RestoreContext &context = *m_context;
    const int car = TeamCarIndex;
    if (!m_carOpen) {
        sections ? BeginSectionTimes(context, car) : BeginLapTimes(context, car);
        m_carOpen = true;
        return true;
    }
    const bool more = !stopping() && (sections ? RestoreSectionRows(context, car, sectionRowsPerStep())
                                               : RestoreLapRows(context, car, m_rowsPerStep));
    if (more)
        return true;
    if (sections) {
        EndSectionTimes(context, car);
    } else {
        context.sessionLog.close();
        EndLapTimes(car);
    }
    m_carOpen = false;
    return false;
}

void SessionRestoreJob::lapStep()
{
    RestoreContext &context = *m_context;
    // A car's laps, and the lap order table after the last car, each take steps of their own: opening a
    // car's rows reads and sorts them all, and the table goes through every lap of the race.
    if (m_car < LiveCompetitors.size()) {
        const int car = m_car;
        bool more = false;
        const bool ok = carGuarded("laps", car, [&] {
            if (!m_carOpen) {
                BeginLapTimes(context, car);
                m_carOpen = true;
                more = true;
                return;
            }
            more = !stopping() && RestoreLapRows(context, car, m_rowsPerStep);
            if (!more) {
                context.sessionLog.close();
                EndLapTimes(car);
            }
        });
        if (ok && more)
            return;
        context.sessionLog.close();
        m_carOpen = false;
        m_car = nextCar(car + 1);
        return;
    }
    // Every car's best lap is read: the section deltas and projections after this compare against the
    // fastest car.
    if (BestTimeOrderFollowsBestLaps())
        SortByOverallBestTime();
    if (m_hideWhenDone)
        context.progress.lapsRestored();
    m_lapOrderRow = -1;
    m_stage = Stage::LapOrder;
}

void SessionRestoreJob::lapOrderStep()
{
    // The table is sized in a step of its own, then filled a few hundred laps a step; what is left after a
    // stop is filled at once, as the one-call restore fills the whole table.
    if (m_lapOrderRow < 0) {
        m_lapOrderRow = 0;
        if (!BeginLapInfoTable())
            startSections();
        return;
    }
    const qsizetype rows = stopping() ? std::numeric_limits<qsizetype>::max() : LapOrderRowsPerStep;
    if (!FillLapInfoTableRows(m_lapOrderRow, rows))
        startSections();
}

void SessionRestoreJob::startSections()
{
    RestoreContext &context = *m_context;
    context.lapsDone = 0;
    context.phaseStart = m_clock.now();
    m_car = 0;
    m_stage = Stage::Sections;
}

void SessionRestoreJob::sectionStep()
{
    RestoreContext &context = *m_context;
    if (m_car >= LiveCompetitors.size()) {
        RestorePitStopTimes(context);
        BeginLapValidation(displayOrderView());
        m_car = 0;
        m_stage = Stage::Validation;
        return;
    }
    const int car = m_car;
    if (car != TeamCarIndex && !stopping()) {
        bool more = false;
        const bool ok = carGuarded("sections", car, [&] {
            if (!m_carOpen) {
                BeginSectionTimes(context, car);
                m_carOpen = true;
            }
            more = RestoreSectionRows(context, car, sectionRowsPerStep());
            if (!more)
                EndSectionTimes(context, car);
        });
        if (ok && more)
            return;
        context.sectionLog.close();
        context.lineCrossingLog.close();
        m_carOpen = false;
    }
    RecalculateRestoredCar(car);
    ++m_car;
}

void SessionRestoreJob::validationStep()
{
    const OrderView view = displayOrderView();
    if (m_car < view.competitors.size()) {
        ValidateCarLaps(view.competitors[m_car++], view);
        return;
    }
    EndLapValidation();
    m_stage = Stage::Completion;
}

void SessionRestoreJob::complete()
{
    RestoreContext &context = *m_context;
    if (TeamCarIndex >= 0 && TeamCarIndex < LiveCompetitors.size())
        TeamCar = LiveCompetitors[TeamCarIndex];
    CompleteRestoredTrack();
    RestoreFlagPeriods(context);
    // The projections and the projected order, as each car's last crossing left them live: the order was
    // last sorted under the racing flag, before a closed session stopped sorting it.
    SelectDisplayView();
    const QString flag = DisplaySessionInfo.TrackStatus;
    if (!LiveSessionInfo.FlagStatus.isEmpty())
        DisplaySessionInfo.TrackStatus = LiveSessionInfo.FlagStatus;
    for (TCompetitorInfo &car : LiveCompetitors)
        UpdateProjectedCrossing(car, 0);
    DisplaySessionInfo.TrackStatus = flag;
    context.percentDone = 100;
    context.showProgress(QStringLiteral("Loaded Session ") + RestoreLineBreak + context.displayName +
                         RestoreLineBreak + QStringLiteral(" Load Time: ") +
                         durationText(context.secondsSinceStart()));
    m_stage = Stage::Done;
}

void SessionRestoreJob::finish(bool aborted)
{
    if (!aborted || m_stage == Stage::Session || m_stage == Stage::Done)
        return;
    // The rows left unread are skipped; what was read is completed as after a stop.
    m_stop = true;
    while (step()) {
    }
}
