#include "common/DateTimeValue.h"
#include "common/RepeatedTexts.h"
#include "feed/FeedFieldError.h"
#include "feed/FeedFields.h"
#include "feed/SectionTiming.h"
#include "feed/TTimeGear.h"
#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/SectionBests.h"
#include "session/SectionRanks.h"
#include "session/TrackLookups.h"
#include "storage/DbConnection.h"
#include "storage/DbTable.h"

#include <limits>

namespace {

using Kind = FeedResult::Kind;

enum Field {
    Mode = 1,
    SessionCode = 3,
    Number,
    Transponder,
    Section,
    TimeOfDay,
    SectionTime,
    Laps,
    FieldCount
};

// The lap list is sized from the lap field: a lap no session reaches is a broken message.
constexpr int MaxLapIndex = 10000;

int32_t transponderOf(const FeedFields &fields)
{
    const QByteArray trimmed = fields[Transponder].trimmed();
    try {
        return TTimeGear::FieldToInt(trimmed, true);
    } catch (const FeedFieldError &) {
        return -1;
    }
}

// 32-bit arithmetic of the elapsed time of a time of day, as the rows and entries store it.
int32_t elapsedOf(int64_t timeOfDay)
{
    const TSessionInfo &s = LiveSessionInfo;
    return int32_t(uint32_t(timeOfDay - s.StartTime - s.ElapsedOffset));
}

QString entryStatus(const QString &carStatus)
{
    if (carStatus == u"Active")
        return QStringLiteral("T");
    if (carStatus == u"In Pit")
        return QStringLiteral("P");
    return QStringLiteral("U");
}

bool isRunning(const QString &flag)
{
    return !flag.isEmpty() && flag != u"U";
}

// The session learns its start time of day from the first section that ends at the control line after
// the start; after a red flag a changed difference moves the offset of the feed's elapsed times instead.
void learnStartTime(const TCompetitorInfo &c, const TSectionData &section, int64_t tod)
{
    TSessionInfo &s = LiveSessionInfo;
    const QString &lastLine = c.Telemetry.LastLine;
    if (!isRunning(s.TrackStatus) || section.End != lastLine || lastLine != Track.ControlLine)
        return;
    const int64_t start = tod - c.ElapsedTime;
    if (s.StartTime < 1) {
        if (start < std::numeric_limits<int32_t>::min() || start > std::numeric_limits<int32_t>::max())
            throw std::runtime_error("start time of day outside 32 bits");
        s.StartTime = int32_t(start);
        s.StartDateTime = TimeOfDayStamp(s, s.StartTime);
    } else if (s.RedSeconds > 0 && int64_t(s.StartTime) + s.ElapsedOffset != start) {
        s.ElapsedOffset = int32_t(start - s.StartTime);
    }
}

struct SectionLine
{
    const FeedFields &fields;
    int competitor;
    int32_t transponder;
    int lapIndex;
    QString section;
};

// Fills the car's entry of the section in the lap, and what follows from it: start time, smallest gap,
// best sections, pace and averages.
void fillSectionEntry(const SectionLine &line, int sectionIndex)
{
    TCompetitorInfo &c = LiveCompetitors[line.competitor];
    TSessionInfo &s = LiveSessionInfo;
    TSectionData &trackSection = Track.SectionList[sectionIndex];
    trackSection.LastSeen = NowDateTimeValue();
    trackSection.Active = true;

    const int lapIndex = line.lapIndex;
    if (lapIndex >= c.LapList.size()) {
        c.LapList.setLength(lapIndex + 1);
        c.LapList.last().Sections.setLength(Track.Sections);
    }
    if (sectionIndex >= c.LapList[lapIndex].Sections.size())
        c.LapList[lapIndex].Sections.setLength(Track.SectionList.size());
    TSectionTimes &entry = c.LapList[lapIndex].Sections[sectionIndex];

    const int64_t tod = line.fields.hex(TimeOfDay);
    entry.Section = SharedWhenEqual(line.section, trackSection.Name);
    if (entry.ElapsedTime == 0 && s.StartTime > 0)
        entry.ElapsedTime = elapsedOf(tod);
    entry.TOD = tod;
    if (s.TrackStatus == u"U")
        c.TOD = tod;
    entry.SectionTime = line.fields.hex(SectionTime);
    entry.OT_Remain = c.PushToPass;
    learnStartTime(c, trackSection, entry.TOD);

    entry.Lap = lapIndex;
    entry.Status = entryStatus(c.Status);
    entry.TrackStatus = s.TrackStatus;
    entry.StartTime = entry.TOD - entry.SectionTime;
    entry.EndTime = entry.TOD;
    entry.GapOnTrack = c.GapOnTrack;
    entry.PriorCar = c.PriorCar;
    entry.StartStamp = TimeOfDayStamp(s, entry.StartTime);
    entry.EndStamp = TimeOfDayStamp(s, entry.EndTime);
    entry.Brake = c.Telemetry.SectionBrake;
    entry.Throttle = c.Telemetry.SectionThrottle;

    if (c.MinimumGap <= 0 || entry.GapOnTrack < c.MinimumGap) {
        c.MinimumGap = entry.GapOnTrack;
        c.LapInfoText = entry.PriorCar;
    }

    if (sectionIndex >= TheoreticalBestLap.Sections.size())
        TheoreticalBestLap.Sections.setLength(Track.SectionList.size());
    if (sectionIndex >= c.BestSections.Sections.size())
        c.BestSections.Sections.setLength(Track.SectionList.size());
    RecalculateBestSection(c, sectionIndex, lapIndex);

    int endOfLapIndex = c.Laps + 1;
    if (trackSection.End == Track.ControlLine) {
        endOfLapIndex = c.Laps;
        c.TOD = tod;
    }
    UpdateSectionPace(line.competitor, lapIndex, sectionIndex);
    UpdateSectionAverages(line.competitor, endOfLapIndex, sectionIndex, line.section);
}

const TSectionTimes *sectionEntry(const TCompetitorInfo &c, int lap, int section)
{
    if (!c.LapList.isValidIndex(lap) || !c.LapList[lap].Sections.isValidIndex(section))
        return nullptr;
    return &c.LapList[lap].Sections[section];
}

// The SectionLog row of the line, found by its key so that a repeated line edits it. A field that is no
// number abandons the row; the message goes on.
void writeSectionRow(DbTable &sectionLog, DbColumnTrail &columns, const SectionLine &line, int sectionIndex,
                     const DbConnection &database)
{
    const TCompetitorInfo &c = LiveCompetitors[line.competitor];
    const TSessionInfo &s = LiveSessionInfo;
    const QString sessionCode = line.fields.text(SessionCode);
    const QString number = line.fields.text(Number);
    DbRow row = sectionLog.row(columns);
    const TSectionTimes *entry = sectionEntry(c, line.lapIndex, sectionIndex);
    qint64 sectionTime = 0;
    try {
        const int32_t tod = line.fields.hex(TimeOfDay);
        sectionTime = line.fields.hex(SectionTime);
        // Before the session knows its start time of day a time of day is no elapsed time: the entry's, from
        // the crossing that ended the section, stands instead.
        int64_t elapsed = entry ? entry->ElapsedTime : 0;
        if (s.StartTime > 0)
            elapsed = std::max(0, elapsedOf(tod));
        row.set(u"SessionCode", sessionCode)
            .set(u"Number", number)
            .set(u"Driver", c.Driver)
            .set(u"TransponderID", line.transponder)
            .set(u"Section", line.section)
            .set(u"ElapsedTime", elapsed)
            .set(u"TOD", tod)
            .set(u"SectionTime", sectionTime)
            .set(u"Lap", line.lapIndex)
            .set(u"Status", c.Status)
            .set(u"LapStatus", c.LapStatus)
            .set(u"TrackStatus", s.TrackStatus)
            .set(u"GapOnTrack", c.GapOnTrack)
            .set(u"PriorCar", c.PriorCar)
            .set(u"TireType", c.TireType)
            .set(u"OT_Status", bool(c.OT_Status))
            .set(u"Brake", c.Telemetry.SectionBrake)
            .set(u"Throttle", c.Telemetry.SectionThrottle);
        // The car's place on the road where the section began, which its start crossing gave the entry.
        if (entry && entry->Rank != 0)
            row.set(u"Rank", entry->Rank);
    } catch (const FeedFieldError &e) {
        LogFile().writeError(QStringLiteral("ProcessSection"),
                             QStringLiteral("$S car %1: %2").arg(number, QString::fromLocal8Bit(e.what())));
        return;
    }
    const QVariantList key{sessionCode, number, line.transponder, line.section, line.lapIndex, sectionTime};
    if (sectionLog.write(u"SessionCode;Number;TransponderID;Section;Lap;SectionTime", key, row) ==
        DbTable::Failed)
        LogFile().writeError(QStringLiteral("ProcessSection"),
                             QStringLiteral("$S car %1: SectionLog row: %2")
                                 .arg(number, row.isValid() ? database.lastError() : row.error()));
}

} // namespace

// $S: a car completed a timed section. Fills the section entry of its lap, feeds the section bests, pace,
// averages and pit-lane passages, writes the SectionLog row and refreshes the car's section deltas.
// The dispatcher reports every section message alike; a broken one ends here with an error.
FeedResult TTimeGear::ProcessSection(const QByteArray &message)
{
    const FeedFields fields(message, FieldCount);
    if (fields[Mode] == "R" || fields[SectionTime].isEmpty() || fields[SectionTime] == "0")
        return FeedResult(Kind::SectionTime);

    const int32_t transponder = transponderOf(fields);
    const QString number = fields.text(Number);
    const int competitor = FeedVersion == "1.3" ? FindCompetitor(number, -1, true, transponder, -1, false)
                                                : FindCompetitor(number, -1, false, -1, -1, false);
    if (competitor < 0)
        return FeedResult(Kind::SectionTime);
    TCompetitorInfo &c = LiveCompetitors[competitor];
    const TSessionInfo &s = LiveSessionInfo;

    if (c.ElapsedTime < 0 && s.RunType.toUpper() == u"R") {
        if (!fields.isEmpty(TimeOfDay))
            c.TOD = fields.hexOr(TimeOfDay, int32_t(c.TOD));
        CrossingStatusText = QStringLiteral("not crossed S/F yet");
    }

    int64_t lapIndex = int64_t(fields.hexOr(Laps, c.Laps)) + 1;
    if (s.ElapsedSeconds <= 0)
        --lapIndex;
    if (lapIndex < 0 || lapIndex > MaxLapIndex)
        throw std::runtime_error(
            QStringLiteral("lap index %1 outside 0..%2").arg(lapIndex).arg(MaxLapIndex).toStdString());

    const SectionLine line{fields, competitor, transponder, int(lapIndex), fields.text(Section)};
    const int sectionIndex = FindSection(line.section);
    if (sectionIndex >= 0 && sectionIndex < Track.SectionList.size())
        fillSectionEntry(line, sectionIndex);

    const QString &flag = s.TrackStatus;
    if (line.section == PitLaneSectionName && !flag.isEmpty() && QStringView(u"GRY").contains(flag.front()))
        RecordPitLaneSection(competitor, line.lapIndex, sectionIndex, line.section, fields.hex(TimeOfDay),
                             fields.hex(SectionTime));

    if (WriteToDatabase) {
        DbTable sectionLog = sessionTable(u"SectionLog");
        if (!sectionLog.isValid())
            return FeedResult(Kind::SectionTime);
        writeSectionRow(sectionLog, RowColumns.sectionLog, line, sectionIndex, *Database);
    }
    UpdateSectionDeltas(c);
    return FeedResult(Kind::SectionTime);
}
