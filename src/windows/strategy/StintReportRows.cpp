/*
 * Defines the stint table, picks the cars it lists and fills it from the live competitors.
 * MakeStintTable must run before BuildStintRows, which empties the rows but relies on the fields
 * being there in the order of the enum below. StintReportCars yields the car numbers that
 * BuildStintRows looks up again, one row per car and start lap. Times are held in ticks in the
 * model; the rows show them as seconds and as fractions of a day turned into date-times.
 */
#include "windows/strategy/StintReportRows.h"

#include <cmath>

namespace {

// The order is binding: the enum below addresses these fields by position, so a field added or
// moved here must be added or moved there as well.
const ResultTable::Field StintFields[] = {
    {QStringLiteral("Car"), ResultTable::Text, 4},      {QStringLiteral("Driver"), ResultTable::Text, 80},
    {QStringLiteral("TOD_IN"), ResultTable::DateTime},  {QStringLiteral("TOD_OUT"), ResultTable::DateTime},
    {QStringLiteral("Elapsed_IN"), ResultTable::Float}, {QStringLiteral("Elapsed_OUT"), ResultTable::Float},
    {QStringLiteral("Lap_IN"), ResultTable::Integer},   {QStringLiteral("Lap_OUT"), ResultTable::Integer},
    {QStringLiteral("InRank"), ResultTable::Integer},   {QStringLiteral("OutRank"), ResultTable::Integer},
    {QStringLiteral("Laps"), ResultTable::Integer},     {QStringLiteral("Average"), ResultTable::Float},
    {QStringLiteral("GL"), ResultTable::Integer},       {QStringLiteral("GLapTime"), ResultTable::Float},
    {QStringLiteral("YL"), ResultTable::Integer},       {QStringLiteral("YLapTime"), ResultTable::Float},
    {QStringLiteral("FL"), ResultTable::Integer},       {QStringLiteral("FLapTime"), ResultTable::Float},
    {QStringLiteral("Duration"), ResultTable::Float},   {QStringLiteral("TimeInWindow"), ResultTable::Float},
};

// Positions in StintFields, not free numbers: Lap_IN is 6 because "Lap_IN" is the seventh entry.
enum StintField {
    Car,
    Driver,
    TOD_IN,
    TOD_OUT,
    Elapsed_IN,
    Elapsed_OUT,
    Lap_IN,
    Lap_OUT,
    InRank,
    OutRank,
    Laps,
    Average,
    GL,
    GLapTime,
    YL,
    YLapTime,
    FL,
    FLapTime,
    Duration,
    TimeInWindow,
};

// The competitor's index by number; -1 for none (an empty number names none).
qsizetype findCar(const ArrayOfCompetitors &competitors, const QString &number)
{
    if (number.isEmpty())
        return -1;
    for (qsizetype i = 0; i < competitors.size(); ++i)
        if (competitors[i].Number == number)
            return i;
    return -1;
}

} // namespace

QDateTime StintTimeOfDay(double dayFraction)
{
    static const QDateTime epoch(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC);
    // Rounded to whole milliseconds, so 0.4375 becomes 37,800,000 ms, which is 10:30. UTC keeps
    // daylight saving from shifting the result.
    return epoch.addMSecs(qint64(std::llround(dayFraction * 86400000.0)));
}

QStringList StintReportCars(const ArrayOfCompetitors &competitors, const QString &followedCars,
                            const QString &teamCarNumber, const StintReportCarOptions &options)
{
    QStringList tokens;
    if (options.includeAllCars) {
        for (const TCompetitorInfo &car : competitors)
            if (!car.Number.startsWith(u'E') && !car.Number.startsWith(u"SC") && !car.Class.isEmpty())
                tokens << car.Number;
    } else {
        // Splitting an empty text gives one empty token; findCar refuses it below, so no car is
        // listed.
        tokens = (options.includeFollowCars ? followedCars : teamCarNumber).split(u',');
    }
    QStringList cars;
    for (const QString &token : tokens)
        if (findCar(competitors, token) >= 0)
            cars << token;
    return cars;
}

void MakeStintTable(ResultTable &table)
{
    // Dropping first lets the function run on a table that already has fields.
    table.drop();
    for (const ResultTable::Field &field : StintFields)
        table.addField(field.name, field.type, field.size);
    // An index name need not be its field's name: "Lap" orders by Lap_IN. The false stands for
    // ascending.
    const auto index = [&table](const char *name, const char *field) {
        table.addIndex(QString::fromLatin1(name),
                       {{table.fieldIndex(QString::fromLatin1(field)), false, true}});
    };
    index("Driver", "Driver");
    index("Lap", "Lap_IN");
    index("ElapsedTime", "Elapsed_IN");
    index("TOD", "TOD_IN");
    table.setCurrentIndex(QStringLiteral("Lap"));
}

void BuildStintRows(ResultTable &table, ArrayOfCompetitors &competitors, const TSessionInfo &session,
                    const QStringList &cars)
{
    table.empty();
    // At least one tick per millisecond, so the divisions below cannot be by zero. With 10 ticks
    // per millisecond a second has 10,000 ticks and a day 864,000,000.
    const double ticksPerSecond = 1000.0 * std::max(1, session.TicksPerMs);
    const double ticksPerDay = 86400.0 * ticksPerSecond;
    // Matters only for a last stint without an end: once the status begins with C or K, the car's
    // own time of day stands in for TOD_OUT.
    const bool finished = session.TrackStatus.startsWith(u'C') || session.TrackStatus.startsWith(u'K');
    for (const QString &number : cars) {
        const qsizetype index = findCar(competitors, number);
        if (index < 0)
            continue;
        TCompetitorInfo *car = &competitors[index];
        for (qsizetype i = 0; i < car->Stints.size(); ++i) {
            // A reference, since the times of day filled in below are meant to stay in the model.
            TStint &stint = car->Stints[i];
            const bool last = i == car->Stints.size() - 1;
            const int row = table.upsert({Car, Lap_IN}, {car->Number, stint.StartLap});
            table.setText(row, Driver, stint.DriverName);
            table.setInteger(row, Lap_OUT, stint.EndLap);
            const double in = stint.StartTime / ticksPerSecond;
            const double out = stint.EndTime / ticksPerSecond;
            table.setNumber(row, Elapsed_IN, in);
            table.setNumber(row, Elapsed_OUT, out);
            // An end of 0 means the stint is still open, so it is measured to the session's
            // elapsed time: started at 600 s with the session at 1500 s, it shows 900.
            table.setNumber(row, Duration, out > 0 ? out - in : session.ElapsedSeconds - in);
            table.setNumber(row, TimeInWindow, -1);

            // Zero means not set, so a time of day already there, such as an edited one, is kept.
            // With one tick per millisecond, a session start of 36,000,000 and a stint start of
            // 1,800,000 give 37,800,000 / 86,400,000 = 0.4375.
            if (stint.StartTOD == 0)
                stint.StartTOD = (double(session.StartTime) + stint.StartTime) / ticksPerDay;
            // An open stint has EndTime 0 and stays without an end time of day, which the choice
            // of TOD_OUT below depends on.
            if (stint.EndTime > 0 && stint.EndTOD == 0)
                stint.EndTOD = (double(session.StartTime) + stint.EndTime) / ticksPerDay;
            table.setDateTime(row, TOD_IN, StintTimeOfDay(stint.StartTOD));
            if (stint.EndTOD > 0)
                table.setDateTime(row, TOD_OUT, StintTimeOfDay(stint.EndTOD));
            else if (last && finished)
                table.setDateTime(row, TOD_OUT, StintTimeOfDay(car->TOD / ticksPerDay));
            else
                table.setNull(row, TOD_OUT);

            table.setInteger(row, InRank, stint.StartRank);
            // An end rank below 1 is not set: the last stint then shows the car's present rank, an
            // earlier one a null.
            if (stint.EndRank >= 1)
                table.setInteger(row, OutRank, stint.EndRank);
            else if (last)
                table.setInteger(row, OutRank, car->Rank);
            else
                table.setNull(row, OutRank);
            // A closed stint counts both its ends: laps 5 to 12 are 12 - 5 + 1 = 8. An open last
            // stint leaves out the crossing lap, so start lap 5 at crossing lap 12 gives 7. The
            // sums are made in 64 bits and cannot overflow.
            if (stint.EndLap >= 1)
                table.setInteger(row, Laps, qint64(stint.EndLap) - stint.StartLap + 1);
            else if (last)
                table.setInteger(row, Laps, qint64(car->CrossingLap) - stint.StartLap);
            else
                table.setNull(row, Laps);
            table.setNumber(row, Average, stint.AverageLap);
            table.setInteger(row, GL, stint.GreenLaps);
            table.setNumber(row, GLapTime, stint.GreenAverage);
            table.setInteger(row, YL, stint.OtherLaps);
            table.setNumber(row, YLapTime, stint.OtherAverage);
            table.setInteger(row, FL, stint.BestLap);
            table.setNumber(row, FLapTime, stint.BestTime);
        }
    }
}
