/*
 * Gathers the times of one chosen fast lap and of the class leaders' fast laps into a flat list of
 * entries, then writes that list to the default lap file. The laps are read in place from the
 * session's globals, so those must not change while the list is built. The whole list is
 * range-checked before the file object is made, and the file is saved by one flush at the end, so
 * a refused value leaves the disk untouched.
 */
#include "storage/DefaultLapFile.h"

#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "session/TrackReference.h"

#include <limits>
#include <variant>

namespace {

// One key of the file to be; the type held by the value picks the write call in
// SaveDefaultLapFile.
struct Entry
{
    QString section;
    QString key;
    std::variant<QString, double, qint64> value;
};

// The result refers into the globals and is not a copy. The team car's lap is taken only with a
// crossing for every line of the track; the leader's lap needs just a lap time.
const TLapTimes &chooseLap()
{
    const TLapTimes &teamLap = TeamCar.FastLapTimes;
    if (!TeamCar.Number.isEmpty() && teamLap.LapTime > 0 &&
        teamLap.Crossings.size() == Track.TimeLines.size())
        return teamLap;
    if (ResultsOrder.size() > 1) {
        const int leader = ResultsOrder[1].Index;
        if (leader >= 0 && leader < int(LiveCompetitors.size()) &&
            LiveCompetitors[leader].FastLapTimes.LapTime > 0)
            return LiveCompetitors[leader].FastLapTimes;
    }
    return ReferenceLap;
}

// The fast laps of the class leaders that are known, with their class names.
QList<std::pair<QString, const TLapTimes *>> classLaps()
{
    QList<std::pair<QString, const TLapTimes *>> laps;
    for (const TClassLeader &leader : ClassLeaders) {
        if (leader.LeaderIndex >= 0 && leader.LeaderIndex < int(LiveCompetitors.size()))
            laps.append({leader.Class, &LiveCompetitors[leader.LeaderIndex].FastLapTimes});
    }
    return laps;
}

// The lap's elapsed time is that at its end, so the lap began at ElapsedTime - LapTime. A lap of
// 90000 ending at 500000 began at 410000, and a crossing at 440000 gives 30000. The caller checks
// that the line is within Crossings.
qint64 timeToLine(const TLapTimes &lap, int line)
{
    return lap.Crossings[line].ElapsedTime - lap.ElapsedTime + lap.LapTime;
}

QList<Entry> collectEntries()
{
    const TLapTimes &chosen = chooseLap();
    const auto classes = classLaps();
    QList<Entry> entries;
    for (int s = 0; s < int(chosen.Sections.size()); ++s) {
        const TSectionTimes &time = chosen.Sections[s];
        if (time.Section.isEmpty())
            continue; // no file section can be named after it
        if (time.SectionTime > 0 && s < int(Track.SectionList.size())) {
            entries.append({time.Section, QStringLiteral("Name"), time.Section});
            entries.append({time.Section, QStringLiteral("Length"), Track.SectionList[s].Length});
            entries.append({time.Section, QStringLiteral("SectionTime"), time.SectionTime});
            entries.append({time.Section, QStringLiteral("Lap"), qint64(time.Lap)});
        }
        // Class laps are matched by position, not by name, and are written even where the chosen
        // lap has no time for the section.
        for (const auto &[className, lap] : classes) {
            if (s < int(lap->Sections.size()) && lap->Sections[s].SectionTime > 0)
                entries.append({time.Section, className, lap->Sections[s].SectionTime});
        }
    }
    for (int t = 0; t < int(Track.TimeLines.size()); ++t) {
        const QString &line = Track.TimeLines[t].Name;
        if (t < int(chosen.Crossings.size()) && chosen.Crossings[t].ElapsedTime > 0) {
            entries.append({line, QStringLiteral("Name"), line});
            entries.append({line, QStringLiteral("TimeToLine"), timeToLine(chosen, t)});
        }
        for (const auto &[className, lap] : classes) {
            if (t < int(lap->Crossings.size()) && lap->Crossings[t].ElapsedTime > 0)
                entries.append({line, className, timeToLine(*lap, t)});
        }
    }
    return entries;
}

// Text and floating values pass; 2147483647 fits and 2147483648 does not.
bool fitsInt32(const Entry &entry)
{
    const auto *integer = std::get_if<qint64>(&entry.value);
    return !integer ||
           (*integer >= std::numeric_limits<qint32>::min() && *integer <= std::numeric_limits<qint32>::max());
}

bool fail(QString *error, const QString &text)
{
    if (error)
        *error = text;
    return false;
}

} // namespace

bool SaveDefaultLapFile(QString *error)
{
    const QList<Entry> entries = collectEntries();
    for (const Entry &entry : entries) {
        if (!fitsInt32(entry))
            return fail(error, QStringLiteral("Default lap file not written: %1 of %2 is out of range")
                                   .arg(entry.key, entry.section));
    }
    IniFile file(DefaultLapFileName(Track.TrackName), IniFile::Mode::InMemory);
    for (const Entry &entry : entries) {
        if (const auto *text = std::get_if<QString>(&entry.value))
            file.writeString(entry.section, entry.key, *text);
        else if (const auto *number = std::get_if<double>(&entry.value))
            file.writeFloat(entry.section, entry.key, *number);
        else
            file.writeInteger(entry.section, entry.key, std::get<qint64>(entry.value));
    }
    if (!file.flush())
        return fail(error, file.errorString());
    return true;
}
