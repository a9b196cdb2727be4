/*
 * Looks cars up in LiveCompetitors and drivers in a car's TeamDrivers by walking the lists, and
 * appends an entry when the caller wants a missing one created. The same number, class and
 * qualifying tests serve both car lookups, while each applies its own transponder test. A car's
 * figures come from files that are opened anew on each load, so loading belongs to adding or
 * reloading a car and not to a plain lookup.
 */
#include "session/CompetitorRegistry.h"

#include "common/DataFolder.h"
#include "platform/IniFile.h"
#include "session/CarColors.h"
#include "session/CarPictures.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"

#include <algorithm>

namespace {

const QString NoSettingsCar = QStringLiteral("PPS"); // the pace car's stand-in entry

bool passesClass(const TCompetitorInfo &car, qint32 classFilter)
{
    // A car without a class (ClassNr below 0) passes every filter: with filter 2, ClassNr -1 and 2
    // pass while 0 fails, because 0 is a real class.
    return classFilter < 0 || car.ClassNr < 0 || car.ClassNr == classFilter;
}

// Numbers of one length mostly differ in their first character: that is compared before the whole text, the
// lookup of every crossing a crossing passes runs through the whole field.
bool sameNumber(const QString &a, const QString &b)
{
    return a.size() == b.size() && (a.isEmpty() || a.front() == b.front()) && a == b;
}

bool onlyBlanks(const QString &text)
{
    // all_of is true for an empty range, so an empty text counts as blank too.
    return std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() <= u' '; });
}

bool passesQualifying(const TCompetitorInfo &car, qint32 qualifyingFilter)
{
    // Here 0 also means unset, unlike the class test: filter 1 passes QualID 0 and 1 but not 2.
    return qualifyingFilter < 0 || car.QualID <= 0 || car.QualID == qualifyingFilter;
}

void loadFuelEconomy(TCompetitorInfo &car)
{
    const IniFile file(FuelEconomyFileName(), IniFile::Mode::InMemory);
    // PaceLaps belongs to the session, not to the car: once a load has found a nonzero value,
    // later cars leave it alone.
    if (LiveSessionInfo.PaceLaps == 0)
        LiveSessionInfo.PaceLaps = ReadFuelPaceLaps(file);
    const FuelEconomyFigures figures = ReadFuelEconomy(file, car.Number, FuelCapacity);
    car.FuelEconomyGreen = figures.green;
    car.FuelEconomyYellow = figures.yellow;
    car.TankCapacity = figures.capacity;
}

void loadPracticeTime(TCompetitorInfo &car)
{
    const IniFile file(DataFolder + QStringLiteral("PracticeTimes.ini"), IniFile::Mode::InMemory);
    car.PrevBestTime = file.readInteger(car.Number, QStringLiteral("PracticeTime"), 0);
}

void loadPoints(TCompetitorInfo &car)
{
    const IniFile file(DataFolder + QStringLiteral("CurrentPoints.Txt"), IniFile::Mode::InMemory);
    const QString section = QStringLiteral("CurrentPoints");
    // A car missing from the points file keeps the points it already has; the practice time above
    // has no such check and is overwritten on every load.
    if (file.valueExists(section, car.Number))
        car.Points = file.readInteger(section, car.Number, 0);
}

} // namespace

void LoadCompetitorSettings(TCompetitorInfo &car)
{
    const IniFile colors(CarColorsFileName(), IniFile::Mode::InMemory);
    const bool hasOwnColors = LoadCarColors(car, colors);
    LoadCarNumberPicture(car, hasOwnColors,
                         hasOwnColors ? colors.readString(car.Number, QStringLiteral("bitmap")) : QString());
    loadFuelEconomy(car);
    loadPracticeTime(car);
    loadPoints(car);
}

qint32 FindCompetitor(const QString &Number, qint32 ClassFilter, bool AddIfMissing, qint32 TransponderFilter,
                      qint32 QualifyingFilter, bool ReloadSettings)
{
    if (onlyBlanks(Number))
        return -1;
    // Walking from the end makes the entry added last win when two entries share a number.
    for (qsizetype i = LiveCompetitors.size() - 1; i >= 0; --i) {
        TCompetitorInfo &car = LiveCompetitors[i];
        if (!sameNumber(car.Number, Number) || !passesClass(car, ClassFilter) ||
            !passesQualifying(car, QualifyingFilter))
            continue;
        // An entry whose TransponderID is -1 matches any transponder, so it is reused here instead
        // of a second entry being added.
        if (TransponderFilter >= 0 && car.TransponderID != -1 && car.TransponderID != TransponderFilter)
            continue;
        if (ReloadSettings && Number != NoSettingsCar)
            LoadCompetitorSettings(car);
        return qint32(i);
    }
    if (!AddIfMissing)
        return -1;

    const qint32 pitInTimeLine = FindTimeLine(PitInTimeline, false);
    LiveCompetitors.append(NewCompetitorInfo(Number, TransponderFilter, FindSection(PitLaneSectionName),
                                             pitInTimeLine < 0 ? 0 : pitInTimeLine));
    const qint32 index = qint32(LiveCompetitors.size() - 1);
    // The settings are loaded into the entry in its final place in the list, after the append.
    if (Number != NoSettingsCar)
        LoadCompetitorSettings(LiveCompetitors[index]);
    return index;
}

qint32 FindCompetitors(const QString &Number, std::span<qint32> Indices, qint32 ClassFilter,
                       qint32 TransponderFilter, qint32 QualifyingFilter)
{
    qint32 count = 0;
    for (qsizetype i = 0; i < LiveCompetitors.size(); ++i) {
        const TCompetitorInfo &car = LiveCompetitors[i];
        if (!sameNumber(car.Number, Number) || !passesClass(car, ClassFilter) ||
            !passesQualifying(car, QualifyingFilter))
            continue;
        // Any negative TransponderID passes here, whereas FindCompetitor lets only -1 through.
        if (TransponderFilter >= 0 && car.TransponderID >= 0 && car.TransponderID != TransponderFilter)
            continue;
        // Counting goes on when Indices is full: three matches with room for two write two indices
        // and return 3, so a caller must limit its reads to the size of its own buffer.
        if (std::size_t(count) < Indices.size())
            Indices[count] = qint32(i);
        ++count;
    }
    return count;
}

qint32 TeamDriverIndex(const TCompetitorInfo &Competitor, const QString &DisplayName)
{
    for (qsizetype i = 0; i < Competitor.TeamDrivers.size(); ++i) {
        if (Competitor.TeamDrivers[i].DisplayName == DisplayName)
            return qint32(i);
    }
    return -1;
}

qint32 FindTeamDriver(TCompetitorInfo &Competitor, const QString &DisplayName)
{
    // Searching before appending keeps DisplayName unique among the drivers added here.
    if (const qint32 found = TeamDriverIndex(Competitor, DisplayName); found >= 0)
        return found;
    TTeamDriver driver{};
    driver.DisplayName = DisplayName;
    Competitor.TeamDrivers.append(driver);
    return qint32(Competitor.TeamDrivers.size() - 1);
}
