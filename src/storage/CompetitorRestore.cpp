#include "platform/TextLog.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/GapText.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/RestoreContext.h"

#include <array>
#include <limits>

namespace {

// Positions and class numbers index order lists; a stored value outside these never grows a list.
constexpr int32_t MaxPosition = 10000;
constexpr int32_t MaxClassNr = 999;

bool fitsRange(const QString &number, QStringView column, int32_t value, int32_t low, int32_t high)
{
    if (value >= low && value <= high)
        return true;
    LogFile().writeLine(QStringLiteral("Restore: car %1 has %2 %3; its standings are skipped")
                            .arg(number, column)
                            .arg(value));
    return false;
}

// Miles per hour over one lap of the track; 0 without a track length or a time.
double lapSpeed(int64_t ticks)
{
    const TSessionInfo &s = LiveSessionInfo;
    if (s.TrackLength <= 0 || ticks < 1)
        return 0;
    return s.TrackLength / (double(ticks) / 1000 / s.TicksPerMs) * 3600;
}

// In a race a car laps down shows its laps behind ("1 L"); otherwise the time gap in seconds. A gap of 0
// is the feed's "no gap" (the leader's, the first car's): the text stays empty, as the feed leaves it.
void readGapText(const DbCursor &row, QStringView lapsColumn, QStringView timeColumn, QString &text)
{
    const QVariant laps = row.value(lapsColumn);
    if (LiveSessionInfo.RunType == u"R" && !laps.isNull() && laps.toLongLong() > 0) {
        text = QString::number(laps.toLongLong()) + QStringLiteral(" L");
        return;
    }
    const QVariant time = row.value(timeColumn);
    if (time.isNull())
        return;
    if (time.toLongLong() == 0)
        text.clear();
    else
        text = GapText(time.toLongLong(), 7, std::min(ResultsDigits, LiveSessionInfo.Decimals));
}

QString qualifyingStatusText(int32_t code)
{
    static const std::array<const char *, 13> texts = {
        "Qualifying",
        "Qualified - Pole Day",
        "Qualified - 2nd Day",
        "Qualified - 3rd Day",
        "Qualified - Bump Day",
        "Bumped",
        "Failed To Qualify - Pole Day",
        "Failed To Qualify - 2nd Day",
        "Failed To Qualify - 3rd Day",
        "Failed To Qualify - Bump Day",
        "Withdrawn",
        "Waived Off",
        "No Attempt",
    };
    if (code >= 100 && code < 100 + int32_t(texts.size()))
        return QString::fromLatin1(texts[std::size_t(code - 100)]);
    return QStringLiteral("UNKNOWN");
}

// FirstName and LastName from the Competitors row: the full name split at its first blank, the name
// columns winning over the split, the short name standing in for both.
void readNames(const DbCursor &row, TCompetitorInfo &c)
{
    readColumn(row, u"FirstName", c.FirstName);
    readColumn(row, u"LastName", c.LastName);
    if (c.FirstName.isEmpty() && c.LastName.isEmpty())
        readColumn(row, u"ShortName", c.LastName);
    const QVariant fullName = row.value(u"FullName");
    if (!fullName.isNull()) {
        const QString full = fullName.toString();
        const int blank = full.indexOf(u' ');
        c.LastName = full.mid(std::max(blank, 0), 80).trimmed();
        c.FirstName = full.left(blank + 1);
    }
    readColumn(row, u"FirstName", c.FirstName);
    readColumn(row, u"LastName", c.LastName);
}

// Entry data; false when a stored number is outside what the order lists take.
bool readEntry(const DbCursor &row, TCompetitorInfo &c)
{
    bool inRange = true;
    readNames(row, c);

    readColumn(row, u"StartPosition", c.StartPosition);
    if (c.StartPosition < std::numeric_limits<int32_t>::min() ||
        c.StartPosition > std::numeric_limits<int32_t>::max())
        throw RestoreError(QStringLiteral("StartPosition of car %1 does not fit its field").arg(c.Number));
    c.BestPosition = c.WorstPosition = int32_t(c.StartPosition);

    int32_t classNr = c.ClassNr;
    readColumn(row, u"ClassNr", classNr);
    if (classNr > MaxClassNr) {
        inRange = fitsRange(c.Number, u"ClassNr", classNr, 0, MaxClassNr);
        classNr = -1; // found by its name below
    }
    c.ClassNr = classNr;
    const QVariant className = row.value(u"Class");
    if (!className.isNull()) {
        c.Class = className.toString();
        if (c.ClassNr < 0)
            c.ClassNr = FindClass(c.Class, true);
        else if (ClassLeaders.size() < c.ClassNr + 1)
            ClassLeaders.setLength(c.ClassNr + 1);
        if (c.ClassNr >= 0)
            ClassLeaders[c.ClassNr].Class = c.Class;
    }

    readColumn(row, u"HomeTown", c.HomeTown);
    readColumn(row, u"Nation", c.Nation);
    readColumn(row, u"Sponsor", c.Sponsor);
    readColumn(row, u"Chassis", c.Chassis);
    readColumn(row, u"Engine", c.Engine);
    c.CarDescription = QString(c.Engine + u' ' + c.Chassis).trimmed();
    readColumn(row, u"Tires", c.Tires);
    readColumn(row, u"Points", c.Points);

    readColumn(row, u"PrevBestTime", c.PrevBestTime);
    if (c.PrevBestTime < 1)
        c.OverallBestTime = c.FastTime;
    else if (c.FastTime < 1)
        c.OverallBestTime = c.PrevBestTime;
    else
        c.OverallBestTime = std::min(c.FastTime, c.PrevBestTime);

    readColumn(row, u"TeamName", c.TeamName);
    int32_t qualifyingPosition = c.QualifyingPosition;
    readColumn(row, u"QualifyingPosition", qualifyingPosition);
    if (fitsRange(c.Number, u"QualifyingPosition", qualifyingPosition, 0, MaxPosition))
        c.QualifyingPosition = qualifyingPosition;
    else
        inRange = false;
    return inRange;
}

// A position column of the Session row into the car; false (logged) when it is outside the order lists.
bool readPosition(const DbCursor &row, QStringView column, TCompetitorInfo &c, int32_t &field)
{
    int32_t value = field;
    readColumn(row, column, value);
    if (!fitsRange(c.Number, column, value, 0, MaxPosition))
        return false;
    field = value;
    return true;
}

// Standings, best lap, gaps, qualifying and telemetry summary of the car's Session row.
void readStandings(RestoreContext &context, int index)
{
    TCompetitorInfo &c = LiveCompetitors[index];
    DbCursor &row = context.session;
    row.clearWhere()
        .where(u"SessionCode", LiveSessionInfo.SessionCode)
        .where(u"Number", c.Number)
        .where(u"TransponderID", c.TransponderID);
    if (!row.open())
        throw RestoreError(row.lastError());
    if (row.eof() || row.value(u"Rank").isNull())
        return;

    int32_t rank = 0;
    if (!readPosition(row, u"Rank", c, rank))
        return;
    // The lap count indexes the car's lap list for every later message: it stays within what the feed
    // itself accepts.
    int32_t laps = c.Laps;
    readColumn(row, u"Laps", laps);
    if (!fitsRange(c.Number, u"Laps", laps, 0, MaxRestoredLap))
        return;
    if (ResultsOrder.size() < rank + 1)
        ResultsOrder.setLength(rank + 1);
    ResultsOrder[rank].Index = index;
    c.Rank = rank;
    c.Laps = laps;
    readColumn(row, u"Laps", ResultsOrder[rank].Value);

    readColumn(row, u"ElapsedTime", c.ElapsedTime);
    readColumn(row, u"TrackStatus", c.TrackStatus);
    readColumn(row, u"LapStatus", c.LapStatus);
    readColumn(row, u"TOD", c.TOD);
    if (!row.value(u"LapTime").isNull()) {
        readColumn(row, u"LapTime", c.LapTime);
        c.LapSpeed = lapSpeed(c.LapTime);
    }
    if (!row.value(u"FastTime").isNull()) {
        readColumn(row, u"FastTime", c.FastTime);
        c.FastSpeed = lapSpeed(c.FastTime);
    }
    readColumn(row, u"FastLap", c.FastLap);
    if (c.FastLap >= 1) {
        RestoreLapSections(context, index, c.FastLap);
        if (c.FastLap < c.LapList.size())
            c.FastLapTimes = c.LapList[c.FastLap];
    }

    if (!readPosition(row, u"OverallRank", c, c.QualifyingPosition))
        return;
    readColumn(row, u"OverallRank", c.OverallRank);
    // The best-time order the live session kept beside the results order: the best splits, the live
    // sections' projections and the fastest-lap reference read it.
    if (c.OverallRank >= 1) {
        if (BestTimeOrder.size() < c.OverallRank + 1)
            BestTimeOrder.setLength(c.OverallRank + 1);
        BestTimeOrder[c.OverallRank].Index = index;
        BestTimeOrder[c.OverallRank].Value = laps;
    }
    readColumn(row, u"OverallBestTime", c.OverallBestTime);
    readColumn(row, u"Status", c.Status);
    readColumn(row, u"PitStops", c.PitStops);
    readColumn(row, u"LastPitLap", c.LastPitLap);
    readColumn(row, u"StartPosition", c.StartPosition);
    readColumn(row, u"LapsLed", c.LapsLed);
    readColumn(row, u"GreenFlagStops", c.GreenFlagStops);
    readColumn(row, u"PushToPass", c.PushToPass);
    readColumn(row, u"TireType", c.TireType);
    readColumn(row, u"FuelUsed", c.Telemetry.FuelUsed);
    readColumn(row, u"Brake", c.Telemetry.Brake);
    readColumn(row, u"Throttle", c.Telemetry.Throttle);

    readColumn(row, u"LapsBLeader", c.LapsBLeader);
    readColumn(row, u"TimeBLeader", c.TimeBLeader);
    readColumn(row, u"LapsBPrec", c.LapsBPrec);
    readColumn(row, u"TimeBPrec", c.TimeBPrec);
    readGapText(row, u"LapsBLeader", u"TimeBLeader", c.GapToLeader);
    readGapText(row, u"LapsBPrec", u"TimeBPrec", c.GapToPrevious);

    c.QualifyingLaps.setLength(5);
    if (!readPosition(row, u"QRank", c, c.QualifyingPosition))
        return;
    readColumn(row, u"WUTime", c.QualifyingLaps[0].LapTime);
    readColumn(row, u"L1Time", c.QualifyingLaps[1].LapTime);
    readColumn(row, u"L2Time", c.QualifyingLaps[2].LapTime);
    readColumn(row, u"L3Time", c.QualifyingLaps[3].LapTime);
    readColumn(row, u"L4Time", c.QualifyingLaps[4].LapTime);
    readColumn(row, u"QTime", c.QTime);
    readColumn(row, u"QLaps", c.QLaps);
    const QVariant status = row.value(u"QStatus");
    if (!status.isNull())
        c.QStatus = qualifyingStatusText(status.toInt());

    // The session shows the clock and flag of the car that has run longest among cars with two laps.
    const double seconds = double(c.ElapsedTime) / 1000 / LiveSessionInfo.TicksPerMs;
    if (c.Laps >= 2 && seconds > LiveSessionInfo.ElapsedSeconds) {
        LiveSessionInfo.ElapsedSeconds = seconds;
        LiveSessionInfo.TrackStatus = c.TrackStatus;
    }
}

} // namespace

int RestoreCompetitor(RestoreContext &context)
{
    const DbCursor &row = context.competitors;
    const QVariant number = row.value(u"Number");
    if (number.isNull())
        return -1;
    int32_t transponder = -1;
    readColumn(row, u"TransponderID", transponder);
    const int index = FindCompetitor(number.toString(), -1, true, transponder);
    if (index < 0)
        return -1;
    if (readEntry(row, LiveCompetitors[index]))
        readStandings(context, index);
    return index;
}
