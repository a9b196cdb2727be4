#include "storage/SessionSnapshot.h"

#include "common/FileNames.h"
#include "platform/Dialogs.h"
#include "platform/TextLog.h"
#include "session/BestTimeOrders.h"
#include "session/Classes.h"
#include "session/CompetitorOrder.h"
#include "session/CrossingLogSave.h"
#include "session/DisplayView.h"
#include "session/GapOnTrack.h"
#include "session/LapAverages.h"
#include "session/LapInfoTable.h"
#include "session/LapSorting.h"
#include "session/LapValidation.h"
#include "session/RunningOrder.h"
#include "session/SecondBestLap.h"
#include "session/SectionBests.h"
#include "session/SectionRanks.h"
#include "session/Stints.h"
#include "session/TrackModel.h"
#include "storage/DbTable.h"
#include "storage/SessionDatabase.h"

#include <QIODevice>
#include <optional>
#include <utility>

namespace {

constexpr qsizetype MaxDatabaseNameLength = 200;
// Files of one event and session tried for a load whose own file holds an earlier run; the last is used.
constexpr int MaxDatabaseVariants = 99;

SnapshotCaptionHook &captionHook()
{
    static SnapshotCaptionHook hook;
    return hook;
}

void showCaption(const QString &caption)
{
    if (captionHook())
        captionHook()(caption);
    else
        LogFile().writeLine(caption);
}

template <class T> void writeBlock(QIODevice &stream, const T &value)
{
    TVelDynamic::WriteTo(stream, value, SnapshotVersion, SnapshotOptions, true);
}

template <class T> void readBlock(QIODevice &stream, T &value, const char *name)
{
    if (!TVelDynamic::ReadFrom(stream, value, SnapshotVersion))
        throw EVelDynamic(QStringLiteral("the %1 block is of another version").arg(QLatin1StringView(name)));
}

bool outOfRange(int64_t time)
{
    return time < -MaxSnapshotTime || time > MaxSnapshotTime;
}

// The first lap or section time of the car beyond what the feed can send, as "<what> <time>"; empty when
// there is none. Averages and sums of the model add these up.
QString checkTimes(const TCompetitorInfo &c)
{
    const auto lapTimes = [](const TLapTimes &lap, const QString &what) -> QString {
        if (outOfRange(lap.LapTime))
            return QStringLiteral("%1 time %2").arg(what).arg(lap.LapTime);
        for (const TSectionTimes &section : lap.Sections)
            if (outOfRange(section.SectionTime))
                return QStringLiteral("%1 section time %2").arg(what).arg(section.SectionTime);
        return {};
    };
    for (const auto &[time, name] : {std::pair{c.LapTime, "LapTime"}, std::pair{c.FastTime, "FastTime"},
                                     std::pair{c.SecondBestTime, "SecondBestTime"}}) {
        if (outOfRange(time))
            return QStringLiteral("%1 %2").arg(QLatin1StringView(name)).arg(time);
    }
    for (const TLapTimesArray *laps : {&c.LapList, &c.LapsByTime, &c.QualifyingLaps}) {
        for (qsizetype n = 0; n < laps->size(); ++n)
            if (QString bad = lapTimes((*laps)[n], QStringLiteral("lap %1").arg(n)); !bad.isEmpty())
                return bad;
    }
    if (QString bad = lapTimes(c.BestSections, QStringLiteral("best lap")); !bad.isEmpty())
        return bad;
    return lapTimes(c.AverageSections, QStringLiteral("average lap"));
}

QString checkLimits(const SessionSnapshot &snapshot)
{
    const TTrackData &track = snapshot.Track;
    for (const auto *sections : {&track.SectionList, &track.SpeedTraps, &track.SpareSectionList195,
                                 &track.SpareSectionList203, &track.SSectionList}) {
        if (sections->size() > MaxSnapshotSections)
            return QStringLiteral("the track holds %1 sections (at most %2)")
                .arg(sections->size())
                .arg(MaxSnapshotSections);
    }
    if (track.TimeLines.size() > MaxSnapshotTimelines)
        return QStringLiteral("the track holds %1 timelines (at most %2)")
            .arg(track.TimeLines.size())
            .arg(MaxSnapshotTimelines);
    for (const TCompetitorInfo &c : snapshot.Competitors) {
        // Entry n of a lap list is lap n, so lap 0 takes one entry more.
        for (const TLapTimesArray *laps : {&c.LapList, &c.LapsByTime, &c.QualifyingLaps}) {
            if (laps->size() > MaxSnapshotLaps + 1)
                return QStringLiteral("car %1 holds %2 laps (at most %3)")
                    .arg(c.Number)
                    .arg(laps->size())
                    .arg(MaxSnapshotLaps);
        }
        // The next message of the car walks and sizes its lists by these; the lap in progress is one past
        // the last completed lap.
        const struct
        {
            const char *name;
            int32_t value;
            int32_t max;
        } indexes[] = {{"Laps", c.Laps, MaxSnapshotLaps},
                       {"CrossingLap", c.CrossingLap, MaxSnapshotLaps + 1},
                       {"Rank", c.Rank, MaxSnapshotPosition},
                       {"OverallRank", c.OverallRank, MaxSnapshotPosition},
                       {"QualifyingPosition", c.QualifyingPosition, MaxSnapshotPosition}};
        for (const auto &index : indexes) {
            if (index.value < 0 || index.value > index.max)
                return QStringLiteral("car %1 has %2 %3 (0..%4)")
                    .arg(c.Number, QLatin1StringView(index.name))
                    .arg(index.value)
                    .arg(index.max);
        }
        if (const QString bad = checkTimes(c); !bad.isEmpty())
            return QStringLiteral("car %1 has %2 (at most %3 ticks either way)")
                .arg(c.Number, bad)
                .arg(MaxSnapshotTime);
    }
    return {};
}

// The second-best lap follows the fastest in time order; a lap without a time is never one.
void updateSecondBestLap(TCompetitorInfo &c)
{
    const TLapByTime *second = SecondBestInTimeOrder(c.TimeOrder, c.FastTime);
    if (second && second->LapTime > 0 && second->LapTime < NoLapTime) {
        c.SecondBestLap = c.LapList[second->Index].Lap;
        c.SecondBestTime = second->LapTime;
    }
}

void rebuildCompetitor(TCompetitorInfo &c)
{
    if (!c.Class.isEmpty())
        c.ClassNr = FindClass(c.Class, true);
    c.LapsByTime.clear();
    c.TimeOrder.rebuild(c.LapList);
    if (!c.LapList.isEmpty()) {
        c.AverageLapTime = AverageLapTime(c.LapList, 0, QString(), QString());
        updateSecondBestLap(c);
    }
    RecalculateBestSection(c, -1);
}

// Whether the open session file holds another run of the session: laps of its code, none of them the last
// lap of a loaded car as the program that logged this run wrote it (the car, its laps and elapsed time). The
// laps of the same run are the loaded session's own, which the windows reading the database show with it.
bool holdsAnotherRun(SessionDatabase &database, const QString &sessionCode)
{
    DbTable laps = database.table(u"SessionLog");
    if (!laps.exists() || laps.locate(u"SessionCode", {sessionCode}) <= DbTable::NotFound)
        return false;
    for (const TCompetitorInfo &c : LiveCompetitors) {
        if (c.Laps < 1 || !c.LapList.isValidIndex(c.Laps) || c.LapList[c.Laps].ElapsedTime < 1)
            continue;
        const QVariantList lastLap{sessionCode, c.Number, c.Laps, qint64(c.LapList[c.Laps].ElapsedTime)};
        if (laps.locate(u"SessionCode;Number;Laps;ElapsedTime", lastLap) > DbTable::NotFound)
            return false;
    }
    return true;
}

// The event's session database, or, when that file holds another run of the session, the first of
// "<name>_2.abs", "<name>_3.abs" ... that holds none: the loaded session's rows are then its own alone, and
// the file of the earlier run keeps its rows.
void attachDatabase(SessionDatabase &database)
{
    const QString name = SnapshotDatabaseName(LiveSessionInfo);
    const QString base = name.chopped(4);
    QString file = name;
    for (int n = 2;; ++n) {
        if (!database.OpenSessionDatabase(file, false)) {
            LogFile().writeError(QStringLiteral("LoadSessionSnapshot"),
                                 QStringLiteral("session database %1: %2").arg(file, database.lastError()));
            return;
        }
        if (n > MaxDatabaseVariants || !holdsAnotherRun(database, LiveSessionInfo.SessionCode))
            return;
        file = base + u'_' + QString::number(n) + QStringLiteral(".abs");
    }
}

// Everything the live model derives from the four loaded values, in the order each step needs the ones
// before it. Steps that only refresh derived data drop their own errors.
void rebuildAfterLoad(SessionDatabase &database)
{
    BuildTrackSections(Track);
    attachDatabase(database);
    runGuarded(QStringLiteral("UpdateClassRank"), [] { UpdateClassRank(); });
    // The orders are built through the display view, which shows the loaded session from here on.
    SelectDisplayView();
    runGuarded(QStringLiteral("BuildRunningOrder"), [] { BuildRunningOrder(); });
    runGuarded(QStringLiteral("SortByOverallBestTime"), [] { SortByOverallBestTime(); });
    SortLapInfoByLap(-1);

    const bool saveCrossings =
        Dialogs::current().confirm(QStringLiteral("Save Line Crossing Log? Used with Line Chart"));
    // The rows of the rebuild go in one transaction.
    std::optional<DbPass> pass;
    if (database.isOpen())
        pass.emplace(database.connection());
    if (saveCrossings) {
        showCaption(QStringLiteral("Saving Line Crossings to database."));
        if (!SaveLineCrossingsToDatabase([](const QString &caption) {
                showCaption(caption);
                return true;
            }))
            LogFile().writeError(QStringLiteral("SaveLineCrossingsToDatabase"));
        showCaption(QStringLiteral("Saved Line Crossings to database."));
    }
    runGuarded(QStringLiteral("ValidateLaps"), [] { ValidateLaps(); });
    for (TCompetitorInfo &c : LiveCompetitors)
        rebuildCompetitor(c);
    runGuarded(QStringLiteral("RecalculateAllSectionStats"), [] { RecalculateAllSectionStats(); });
    BiggestMoverIndex = FindBiggestMover();
    SaveStintsTable(false);
}

} // namespace

void setSnapshotCaptionHook(SnapshotCaptionHook hook)
{
    captionHook() = std::move(hook);
}

QString SnapshotDatabaseName(const TSessionInfo &session)
{
    return SanitizeFileName(session.EventName + u'_' + session.SessionCode).left(MaxDatabaseNameLength) +
           QStringLiteral(".abs");
}

bool SaveSessionSnapshot(QIODevice &stream, QString *error)
{
    try {
        writeBlock(stream, Track);
        // Value pairs hold variants, which no block can store: the copy goes without them.
        TSessionInfo session = LiveSessionInfo;
        session.Values.clear();
        writeBlock(stream, session);
        // The stored record holds each car's laps in time order as lap records, sorted from the laps as
        // they are now; the live model keeps only their order.
        ArrayOfCompetitors competitors = LiveCompetitors.copy();
        for (TCompetitorInfo &c : competitors) {
            LapTimeOrder order = c.TimeOrder;
            order.update(c.LapList);
            c.LapsByTime = order.records(c.LapList);
        }
        writeBlock(stream, competitors);
        writeBlock(stream, FlagPeriods);
        return true;
    } catch (const std::exception &e) {
        return FailSnapshotStep(QStringLiteral("SaveSessionSnapshot"), QString::fromUtf8(e.what()), error);
    }
}

bool DecodeSessionSnapshot(QIODevice &stream, SessionSnapshot &snapshot, QString &error)
{
    try {
        SessionSnapshot decoded;
        readBlock(stream, decoded.Track, "track");
        readBlock(stream, decoded.SessionInfo, "session");
        readBlock(stream, decoded.Competitors, "competitors");
        readBlock(stream, decoded.FlagPeriods, "flag periods");
        error = checkLimits(decoded);
        if (!error.isEmpty())
            return false;
        snapshot = std::move(decoded);
        return true;
    } catch (const std::bad_alloc &) {
        error = QStringLiteral("out of memory");
    } catch (const std::exception &e) {
        error = QString::fromUtf8(e.what());
    }
    return false;
}

bool LoadSessionSnapshot(QIODevice &stream, SessionDatabase &database, QString *error)
{
    SessionSnapshot snapshot;
    QString reason;
    if (!DecodeSessionSnapshot(stream, snapshot, reason)) {
        RefuseSessionSnapshot(reason, error);
        return false;
    }
    return ApplySessionSnapshot(std::move(snapshot), database, error);
}

void RefuseSessionSnapshot(const QString &reason, QString *error)
{
    FailSnapshotStep(QStringLiteral("LoadSessionSnapshot"),
                     QStringLiteral("Session snapshot refused: ") + reason, error);
}

bool FailSnapshotStep(const QString &step, const QString &reason, QString *error)
{
    LogFile().writeError(step, reason);
    if (error)
        *error = reason;
    return false;
}

bool ApplySessionSnapshot(SessionSnapshot &&snapshot, SessionDatabase &database, QString *error)
{
    if (database.isOpen())
        database.connection().commit();
    ClearSessionModel();
    Track = std::move(snapshot.Track);
    LiveSessionInfo = std::move(snapshot.SessionInfo);
    LiveCompetitors = std::move(snapshot.Competitors);
    FlagPeriods = std::move(snapshot.FlagPeriods);
    try {
        rebuildAfterLoad(database);
        return true;
    } catch (const std::exception &e) {
        return FailSnapshotStep(QStringLiteral("LoadSessionSnapshot"), QString::fromUtf8(e.what()), error);
    }
}
