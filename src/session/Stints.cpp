#include "session/Stints.h"

#include "common/Saturate.h"
#include "session/ModelGlobals.h"

#include <QDateTime>
#include <algorithm>
#include <cmath>
#include <limits>

StintRows *StintsTable = nullptr;

namespace {

const QString Running = QStringLiteral("RUNNING");
const QString Completed = QStringLiteral("COMPLETED");

int32_t toInt32(int64_t value)
{
    return int32_t(
        std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// Halves to even, like every rounding of the model; clamped to the 32-bit fields.
int32_t roundToInt32(double value)
{
    const double rounded = std::nearbyint(value);
    if (!(rounded > std::numeric_limits<int32_t>::min()))
        return std::numeric_limits<int32_t>::min();
    return rounded < std::numeric_limits<int32_t>::max() ? int32_t(rounded)
                                                         : std::numeric_limits<int32_t>::max();
}

double ticksPerMs()
{
    return std::max(1, LiveSessionInfo.TicksPerMs);
}

// Ticks as a date-time value (days).
double ticksToDays(int64_t ticks)
{
    return double(ticks) / 1000.0 / ticksPerMs() / 86400.0;
}

double nowAsDateTime()
{
    const QDateTime now = QDateTime::currentDateTime();
    return double(QDate(1899, 12, 30).daysTo(now.date())) + now.time().msecsSinceStartOfDay() / 86400000.0;
}

int32_t defaultElapsedTime(const TCompetitorInfo &c)
{
    return toInt32(int64_t(c.Telemetry.LastCrossingTime) - LiveSessionInfo.StartTime -
                   LiveSessionInfo.ElapsedOffset);
}

bool rowsOpen()
{
    return StintsTable && StintsTable->isOpen();
}

QVariant sessionCode()
{
    return LiveSessionInfo.SessionCode;
}

qint64 locateRow(const QString &keys, QVariantList values)
{
    values.prepend(sessionCode());
    return StintsTable->locate(QStringLiteral("SessionCode;") + keys, values);
}

// The start values of a row, TransponderID as the caller chooses.
StintColumns startColumns(const TCompetitorInfo &c, const TStint &stint, int32_t transponderId)
{
    return {{QStringLiteral("TransponderID"), transponderId},
            {QStringLiteral("DriverName"), stint.DriverName},
            {QStringLiteral("Class"), c.Class},
            {QStringLiteral("StartTime"), stint.StartTime},
            {QStringLiteral("StartLap"), stint.StartLap},
            {QStringLiteral("StartTOD"), stint.StartTOD},
            {QStringLiteral("StartRank"), stint.StartRank}};
}

StintColumns endColumns(const TStint &stint)
{
    return {{QStringLiteral("EndTime"), stint.EndTime},
            {QStringLiteral("EndLap"), stint.EndLap},
            {QStringLiteral("EndTOD"), stint.EndTOD},
            {QStringLiteral("EndRank"), stint.EndRank}};
}

StintColumns status(const QString &text)
{
    return {{QStringLiteral("Status"), text}};
}

StintColumns completedColumns(const TCompetitorInfo &c, const TStint &stint)
{
    return StintColumns{{QStringLiteral("Class"), c.Class}} + endColumns(stint) + status(Completed);
}

StintColumns identity(const TCompetitorInfo &c)
{
    return {{QStringLiteral("SessionCode"), sessionCode()}, {QStringLiteral("Number"), c.Number}};
}

// The one-letter status tests of the stint statistics, which run over every lap of the stint at each lap:
// plain character checks instead of string comparisons.
bool startsWithLetter(const QString &text, char16_t letter)
{
    return !text.isEmpty() && text.front() == letter;
}

bool isLetter(const QString &text, char16_t letter)
{
    return text.size() == 1 && text.front() == letter;
}

// A lap is green when its flag is green and the lap before it was green or not yet flagged.
bool leadsIntoGreen(const TLapTimes &lap)
{
    return isLetter(lap.TrackStatus, u'U') || startsWithLetter(lap.TrackStatus, u'G');
}

// The statistics of one stint over laps `from` to `to` of the car. Sums are 64-bit: a stint's lap times
// can pass the 32-bit range; a loaded lap time at the end of the range saturates the sum instead of wrapping.
void computeStint(const TCompetitorInfo &c, TStint &stint, int32_t from, int32_t to)
{
    int64_t total = 0;
    int64_t greenSum = 0;
    int64_t otherSum = 0;
    int32_t greenCount = 0;
    int32_t greenLaps = 0;
    int32_t otherLaps = 0;
    int64_t bestTime = std::numeric_limits<int32_t>::max();
    int32_t bestLap = 0;
    const int32_t last = int32_t(std::min<int64_t>(to, c.LapList.size() - 1));
    const int32_t first = std::max(from, 1);
    // The flag of the lap before is read once, as the lap of the step before.
    bool afterGreen = first <= last && leadsIntoGreen(c.LapList[first - 1]);
    for (int32_t lap = first; lap <= last; ++lap) {
        const TLapTimes &l = c.LapList[lap];
        const TLapTimes &previous = c.LapList[lap - 1];
        total = SaturatingAdd(total, l.LapTime);
        const bool green = startsWithLetter(l.TrackStatus, u'G');
        const bool greenLap = green && afterGreen;
        afterGreen = green || isLetter(l.TrackStatus, u'U');
        if (greenLap && l.LapTime > 0) {
            ++greenLaps;
            // In-laps and out-laps are green but not the car's pace.
            if (!isLetter(l.LapStatus, u'P') && !isLetter(previous.LapStatus, u'P')) {
                greenSum = SaturatingAdd(greenSum, l.LapTime);
                ++greenCount;
            }
        } else if (l.LapTime > 0) {
            otherSum = SaturatingAdd(otherSum, l.LapTime);
            ++otherLaps;
        }
        if (l.LapTime > 0 && l.LapTime < bestTime) {
            bestTime = l.LapTime;
            bestLap = lap;
        }
    }
    const double perSecond = ticksPerMs() * 1000.0;
    stint.GreenLaps = greenLaps;
    stint.OtherLaps = otherLaps;
    stint.BestLap = bestLap;
    if (greenLaps + otherLaps > 0)
        stint.AverageLap = double(total) / (greenLaps + otherLaps) / perSecond;
    stint.GreenAverage = greenCount > 0 ? double(greenSum) / greenCount / perSecond : 0.0;
    stint.OtherAverage = otherLaps > 0 ? double(otherSum) / otherLaps / perSecond : 0.0;
    stint.BestTime = double(bestTime) / perSecond;
}

// The lap a stint's statistics run to: the car's latest completed lap while the stint is its last and still
// open, else the stint's end lap; a stint that does not end after its start has no laps.
int32_t lastStintLap(const TCompetitorInfo &c, const TStint &stint, bool last)
{
    if (last && stint.EndLap == 0)
        return c.Laps;
    return stint.EndLap > stint.StartLap ? stint.EndLap : stint.StartLap - 1;
}

// The statistics of the car's stint `index` alone: an operation on one stint leaves the others' laps and
// ranges as they were, so their figures stand, and a crossing costs the laps of one stint, not of the race.
void calculateStint(TCompetitorInfo &c, qsizetype index)
{
    if (!c.Stints.isValidIndex(index))
        return;
    TStint &stint = c.Stints[index];
    computeStint(c, stint, stint.StartLap, lastStintLap(c, stint, index == c.Stints.size() - 1));
}

// The row of the new stint; an older row still open is completed at the new stint's start.
void writeStartRows(const TCompetitorInfo &c, const TStint &stint)
{
    if (stint.StartLap > 0) {
        const qint64 open = locateRow(QStringLiteral("Number;EndLap"), {c.Number, QVariant()});
        if (open > 0) {
            StintsTable->update(open, {{QStringLiteral("EndLap"), stint.StartLap},
                                       {QStringLiteral("EndTime"), stint.StartTime},
                                       {QStringLiteral("EndTOD"), stint.StartTOD},
                                       {QStringLiteral("EndRank"), stint.StartRank},
                                       {QStringLiteral("Status"), QStringLiteral("COMPLETE")},
                                       {QStringLiteral("Class"), c.Class}});
        }
    }
    if (locateRow(QStringLiteral("Number;StartLap"), {c.Number, stint.StartLap}) == 0)
        StintsTable->insert(identity(c) + startColumns(c, stint, c.TransponderID) + status(Running));
}

void writeUpdateRows(const TCompetitorInfo &c, const TStint &stint, int32_t oldStartLap)
{
    const int32_t transponderId = stint.TransponderID >= 1 ? stint.TransponderID : c.TransponderID;
    const qint64 open =
        locateRow(QStringLiteral("Number;StartLap;EndLap"), {c.Number, oldStartLap, QVariant()});
    if (open != 0) {
        if (open > 0)
            StintsTable->update(open, startColumns(c, stint, transponderId) + status(Running));
        return; // a table that cannot be read gets no second row
    }
    if (c.TrackStatus == u"K")
        return; // a car that has taken the chequered flag opens no row
    const qint64 row = locateRow(QStringLiteral("Number;StartLap"), {c.Number, oldStartLap});
    if (row < 0)
        return;
    if (row > 0) {
        StintColumns reopened = startColumns(c, stint, transponderId) + status(Running);
        for (const char *column : {"EndTime", "EndLap", "EndTOD", "EndRank"})
            reopened.append({QString::fromLatin1(column), QVariant()});
        StintsTable->update(row, reopened);
        return;
    }
    StintsTable->insert(identity(c) + startColumns(c, stint, c.TransponderID) + status(Running));
}

void writeEndRows(const TCompetitorInfo &c, const TStint &stint)
{
    const qint64 open =
        locateRow(QStringLiteral("Number;StartLap;EndLap"), {c.Number, stint.StartLap, QVariant()});
    if (open != 0) {
        if (open > 0)
            StintsTable->update(open, completedColumns(c, stint));
        return;
    }
    const qint64 row = locateRow(QStringLiteral("Number;StartLap"), {c.Number, stint.StartLap});
    if (row != 0) {
        if (row < 0)
            return;
        const QVariant rowEndLap = StintsTable->value(row, QStringLiteral("EndLap"));
        const bool endsEarlier = !rowEndLap.isNull() && rowEndLap.toInt() < stint.EndLap;
        if (c.Status == u"Active" || endsEarlier)
            StintsTable->update(row, completedColumns(c, stint));
        return;
    }
    if (locateRow(QStringLiteral("Number;StartTime;EndTime"), {c.Number, stint.StartTime, stint.EndTime}) !=
        0)
        return;
    StintsTable->insert(identity(c) + startColumns(c, stint, c.TransponderID) + endColumns(stint) +
                        status(Completed));
}

} // namespace

int StartStint(TCompetitorInfo &competitor, int32_t startTime, int32_t startLap, double startTOD,
               int32_t startRank)
{
    if (competitor.StintStartTime < 0 || startTime > 0)
        competitor.StintStartTime = startTime;
    if (startLap == 0) {
        if (!competitor.Stints.isEmpty())
            return -1;
        if (startTOD < 0)
            startTOD = LiveSessionInfo.StartDateTime;
    }
    if (!competitor.Stints.isEmpty() && competitor.Stints.last().EndTime == 0)
        EndStint(competitor, startTime, startLap, startTOD, startRank, -1);

    competitor.Stints.append(TStint());
    const int index = int(competitor.Stints.size() - 1);
    TStint &stint = competitor.Stints[index];
    if (startTime < 0)
        startTime = defaultElapsedTime(competitor);
    stint.StartTime = startTime;
    stint.DriverName = competitor.Driver;
    stint.StartRank = startRank >= 1 ? startRank : competitor.Rank;
    if (startTOD < 0) {
        if (LiveSessionInfo.StartDateTime > 0) {
            startTOD = LiveSessionInfo.StartDateTime + ticksToDays(startTime);
        } else {
            const int64_t ticks = int64_t(LiveSessionInfo.StartTime) + startTime;
            const bool fits =
                ticks >= std::numeric_limits<int32_t>::min() && ticks <= std::numeric_limits<int32_t>::max();
            startTOD = fits ? ticksToDays(ticks) : nowAsDateTime();
        }
    }
    stint.StartTOD = startTOD;
    stint.TireType = competitor.TireType;
    stint.StartLap = startLap >= 0 ? startLap : competitor.CrossingLap;
    // The stint before stops being the last one: its figures run to its own end from now on.
    calculateStint(competitor, index - 1);
    calculateStint(competitor, index);
    if (rowsOpen())
        writeStartRows(competitor, competitor.Stints[index]);
    return index;
}

void UpdateStint(TCompetitorInfo &competitor, const QString &driver, int index, int32_t startTime,
                 int32_t startLap, int32_t startRank, double startTOD)
{
    if (competitor.Stints.isEmpty()) {
        index = StartStint(competitor, 0, 1, -1, -1);
        startTime = 0;
        if (startTOD < 0)
            startTOD = LiveSessionInfo.StartDateTime;
    } else {
        if (index < 0)
            index = int(competitor.Stints.size() - 1);
        if (startTime < 0)
            startTime = defaultElapsedTime(competitor);
    }
    if (!competitor.Stints.isValidIndex(index))
        return;
    TStint &stint = competitor.Stints[index];
    const QString name = driver.isEmpty() ? competitor.Driver : driver;
    if (!(name.contains(u'/') && !stint.DriverName.isEmpty()))
        stint.DriverName = name;
    if (stint.StartTime < 0)
        stint.StartTime = startTime;
    const int32_t oldStartLap = stint.StartLap;
    if (startLap >= 0)
        stint.StartLap = startLap;
    if (startRank > 0)
        stint.StartRank = startRank;
    if (startTOD > 0)
        stint.StartTOD = startTOD;
    stint.TireType = competitor.TireType;
    calculateStint(competitor, index);
    if (rowsOpen())
        writeUpdateRows(competitor, competitor.Stints[index], oldStartLap);
}

void EndStint(TCompetitorInfo &competitor, int32_t endTime, int32_t endLap, double endTOD, int32_t endRank,
              int index)
{
    if (endTime < 0)
        endTime = defaultElapsedTime(competitor);
    const double sessionEnd = LiveSessionInfo.SessionLengthSeconds;
    if (sessionEnd > 0 && sessionEnd < endTime / ticksPerMs() / 1000.0) {
        endTime = roundToInt32(sessionEnd * ticksPerMs() * 1000.0);
        endTOD = LiveSessionInfo.StartDateTime + sessionEnd / 86400.0;
    }
    if (endLap < 0)
        endLap = competitor.CrossingLap;
    if (endTOD < 0)
        endTOD = ticksToDays(int64_t(LiveSessionInfo.StartTime) + endTime); // a time of day without a date
    if (endRank < 1)
        endRank = competitor.Rank;
    if (competitor.Stints.isEmpty()) {
        competitor.Stints.append(TStint());
        index = 0;
    } else if (index < 0) {
        index = int(competitor.Stints.size() - 1);
    }
    if (!competitor.Stints.isValidIndex(index))
        return;

    TStint &stint = competitor.Stints[index];
    if (endLap < stint.StartLap)
        stint.StartLap = endLap;
    if (endTime < stint.StartTime)
        return; // an end before the start leaves the stint open
    stint.EndLap = endLap;
    stint.EndTime = endTime;
    stint.EndTOD = endTOD;
    stint.EndRank = endRank;
    if (competitor.CrossingLap < endLap) {
        if (stint.TireType.isEmpty() && competitor.LapList.isValidIndex(endLap)) {
            if (!competitor.LapList[endLap].TireType.isEmpty())
                stint.TireType = competitor.LapList[endLap].TireType;
            else if (endLap >= 1 && !competitor.LapList[endLap - 1].TireType.isEmpty())
                stint.TireType = competitor.LapList[endLap - 1].TireType;
        }
    } else {
        stint.TireType = competitor.TireType;
    }
    calculateStint(competitor, index);
    if (rowsOpen())
        writeEndRows(competitor, competitor.Stints[index]);
}

void CalculateStintAverages(TCompetitorInfo &competitor)
{
    for (qsizetype k = 0; k < competitor.Stints.size(); ++k)
        calculateStint(competitor, k);
}

void CalculateLastStintAverages(TCompetitorInfo &competitor)
{
    if (competitor.Stints.isEmpty())
        return;
    calculateStint(competitor, competitor.Stints.size() - 1);
}

void SaveStintsTable(bool empty)
{
    if (!StintsTable)
        return;
    if (empty)
        StintsTable->removeSession(LiveSessionInfo.SessionCode);
    if (!StintsTable->isOpen())
        return;
    for (const TCompetitorInfo &c : LiveCompetitors) {
        for (const TStint &stint : c.Stints) {
            StintColumns columns = identity(c) + startColumns(c, stint, c.TransponderID);
            columns += stint.EndTime < 1 ? status(Running) : endColumns(stint) + status(Completed);
            const qint64 row = locateRow(QStringLiteral("Number;StartLap"), {c.Number, stint.StartLap});
            if (row > 0)
                StintsTable->update(row, columns);
            else if (row == 0)
                StintsTable->insert(columns);
        }
    }
}

void UpdateLoggedDriver(TCompetitorInfo &competitor)
{
    // A stint in which the car has not started a lap yet (the first driver set up, a change in the lap the
    // stint began) is the new driver's own: ended, it would be an empty stint whose start lap, and so its
    // Stints row, the next stint shares.
    if (competitor.Stints.isEmpty()) {
        StartStint(competitor, -1, -1, -1, -1);
        return;
    }
    const TStint &current = competitor.Stints.last();
    if (current.EndTime == 0 && current.StartLap == competitor.CrossingLap) {
        UpdateStint(competitor);
        return;
    }
    EndStint(competitor, -1, -1, -1, -1, -1);
    StartStint(competitor, -1, -1, -1, -1);
}
