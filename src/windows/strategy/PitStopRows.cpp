/*
 * Builds the pit stop table in three steps that must run in order: MakePitStopTable lays out
 * fields and indexes, BuildPitStopRows fills the rows, and ApplyPitStopTotals derives the sums
 * from the filled fields. The build picks the cars, then hands each to a PitStopRowWriter, either
 * straight into the table or through per-car recordings made on several threads. The table is only
 * read while those threads run; one thread writes it afterwards. The rows written come back in the
 * result, so the totals can be limited to them.
 */
#include "windows/strategy/PitStopRows.h"

#include "windows/strategy/PitStopRowWriter.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

QList<ResultTable::Field> PitStopFields(const TTrackData &track)
{
    using F = ResultTable;
    // These names are the contract with the row writer and TotalFields, which find their fields by
    // the same text; a name changed here must change there too.
    QList<ResultTable::Field> fields{
        {QStringLiteral("P"), F::Text, 3},         {QStringLiteral("Car"), F::Text, 4},
        {QStringLiteral("Driver"), F::Text, 16},   {QStringLiteral("Stop"), F::Integer},
        {QStringLiteral("Lap"), F::Integer},       {QStringLiteral("BaseLap"), F::Float},
        {QStringLiteral("InLap"), F::Float},       {QStringLiteral("PitLane"), F::Float},
        {QStringLiteral("PitStopTime"), F::Float}, {QStringLiteral("OutLap"), F::Float},
        {QStringLiteral("Total"), F::Float},       {QStringLiteral("Average"), F::Float},
        {QStringLiteral("TimeLost"), F::Float},    {QStringLiteral("Pit-4"), F::Float},
        {QStringLiteral("Pit-3"), F::Float},       {QStringLiteral("Pit-2"), F::Float},
        {QStringLiteral("Pit-1"), F::Float},       {QStringLiteral("Pit+1"), F::Float},
        {QStringLiteral("Pit+2"), F::Float},       {QStringLiteral("Pit+3"), F::Float},
        {QStringLiteral("Pit+4"), F::Float},       {QStringLiteral("Flag"), F::Text, 1},
        {QStringLiteral("InRank"), F::Integer},    {QStringLiteral("OutRank"), F::Integer},
        {QStringLiteral("ElapsedTime"), F::Float}, {QStringLiteral("GapOnTrack"), F::Float},
        {QStringLiteral("LSP"), F::Integer},       {QStringLiteral("GL"), F::Integer},
        {QStringLiteral("YL"), F::Integer},        {QStringLiteral("FuelUsed"), F::Float},
        {QStringLiteral("FuelEconomy"), F::Float}, {QStringLiteral("TOD"), F::Float},
        {QStringLiteral("Tire"), F::Text, 2}};
    // All "IN-" fields come before all "OUT-" ones: sections S1 and S2 give IN-S1, IN-S2, OUT-S1,
    // OUT-S2. PitStopRowWriter builds the same names from the section list, so the table has to be
    // made from the track the build uses.
    for (const char *prefix : {"IN-", "OUT-"})
        for (const TSectionData &section : track.SectionList)
            fields.append({QLatin1String(prefix) + section.Name, F::Float, 0});
    fields.append({QStringLiteral("Engine"), F::Text, 20});
    return fields;
}

void MakePitStopTable(ResultTable &table, const TTrackData &track)
{
    table.drop();
    for (const ResultTable::Field &field : PitStopFields(track))
        table.addField(field.name, field.type, field.size);
    for (const char *name : {"Car", "Lap", "ElapsedTime", "TOD"}) {
        const QString index = QLatin1String(name);
        table.addIndex(index, {{table.fieldIndex(index), false, true}});
    }
    // The name must be one of the four indexes added just above.
    table.setCurrentIndex(QStringLiteral("ElapsedTime"));
}

namespace {

// A build from nothing of this many stops reads the cars' laps on threads, up to this many unless told.
constexpr qsizetype StopsWorthThreads = 300;
constexpr int MostReadingThreads = 4;

// Whether a build writes a car: a checked or followed one, or any with "Show All Cars". The followed list is
// framed once per build, not once per car.
class CarChoice
{
public:
    explicit CarChoice(const PitStopInputs &inputs)
        : m_showAll(inputs.options.showAll)
        , m_followed(u',' + inputs.followedCars + u',')
    {
    }
    bool operator()(const TCompetitorInfo &car) const
    {
        // Commas on both sides make the match whole: ",12,7," holds ",7," but not ",2,". A blank
        // next to a number in the followed list would prevent its match.
        return m_showAll || bool(car.Selected) || m_followed.contains(QString(u',' + car.Number + u','));
    }

private:
    bool m_showAll;
    QString m_followed;
};

} // namespace

QStringList PitStopCars(const PitStopInputs &inputs)
{
    const CarChoice chosen(inputs);
    QStringList cars;
    for (const TCompetitorInfo &car : inputs.competitors)
        if (chosen(car))
            cars.append(car.Number);
    return cars;
}

bool PitStopSameLapLayout(const TTrackData &track, int pitLaneStart, int pitLaneEnd)
{
    // With both line indexes at their default of -1 the second test is false, so the control lines
    // alone decide.
    return track.PitControlLine == track.ControlLine || pitLaneEnd > pitLaneStart;
}

PitStopBuild BuildPitStopRows(const PitStopInputs &inputs, ResultTable &table, PitStopProgress *progress,
                              int readingThreads)
{
    PitStopBuild build;
    build.caption = QStringLiteral("Pit Stops ");
    const PitStopOptions &options = inputs.options;
    // Excluding non-green stops takes precedence over a custom filter. The filter is only handed
    // back here; rows it would hide are written all the same.
    if (options.excludeNonGreen)
        build.filter = QStringLiteral("Flag='G'");
    else if (options.customFilter)
        build.filter = options.customFilterText;

    const CarChoice chosen(inputs);
    QList<const TCompetitorInfo *> cars;
    qsizetype stops = 0;
    for (const TCompetitorInfo &car : inputs.competitors) {
        if (!chosen(car))
            continue;
        // The blank that ends "Pit Stops " also serves as the leading blank of the first number,
        // so the search matches whole numbers and a number is listed once.
        if (!options.showAll && options.floating && !build.caption.contains(u' ' + car.Number + u' '))
            build.caption += car.Number + u' ';
        cars.append(&car);
        stops += car.PitStopList.size();
    }
    // Each car's progress is found here, so that the threads of a build from nothing touch only their own;
    // every car is in the progress before any is looked up, as adding one moves the others.
    QList<PitStopProgress::Car *> kept;
    for (const TCompetitorInfo *car : std::as_const(cars)) {
        if (progress)
            progress->cars[car->Number];
    }
    for (const TCompetitorInfo *car : std::as_const(cars))
        kept.append(progress ? &progress->cars[car->Number] : nullptr);

    PitStopRowWriter writer(inputs, table);
    // The limit of four applies only to the automatic choice; a positive `readingThreads` is taken
    // as given.
    const int threads =
        readingThreads > 0 ? readingThreads : std::min(QThread::idealThreadCount(), MostReadingThreads);
    // Recording needs an empty table and no finished stops in any car's progress, because a
    // recording numbers its rows from its own start and cannot refer to rows already in the table.
    if (threads > 1 && stops >= StopsWorthThreads && table.rowCount() == 0 &&
        std::all_of(kept.begin(), kept.end(),
                    [](const PitStopProgress::Car *car) { return !car || car->finishedStops == 0; })) {
        // A build from nothing reads the laps of many stops: the cars' laps are read on several threads,
        // each a car at a time, and the rows written in the cars' order.
        std::vector<PitStopCarRecording> recordings(size_t(cars.size()));
        // A shared counter deals out the cars: each `next++` claims one index for one thread, so a
        // thread with short cars simply takes more of them. The recordings are sized beforehand,
        // so each thread fills its own elements without a lock.
        std::atomic<qsizetype> next{0};
        const auto record = [&] {
            // Each thread has its own writer, since a writer changes its field number cache and
            // its section time lists as it works.
            PitStopRowWriter reader(inputs, table);
            for (qsizetype k = next++; k < cars.size(); k = next++)
                reader.recordCar(*cars[k], kept[k], recordings[size_t(k)]);
        };
        std::vector<std::thread> helpers;
        // Counting starts at 1 because the calling thread records too.
        for (int helper = 1; helper < threads; ++helper)
            helpers.emplace_back(record);
        record();
        // All helpers must have ended before the first row is written, as they read the table and
        // fill the recordings used below.
        for (std::thread &helper : helpers)
            helper.join();
        for (qsizetype k = 0; k < cars.size(); ++k) {
            writer.writeRecording(*cars[k], recordings[size_t(k)]);
            // One car whose progress no longer fits marks the whole build stale, yet the remaining
            // cars are still written.
            build.stale = build.stale || !recordings[size_t(k)].fits;
        }
    } else {
        for (qsizetype k = 0; k < cars.size(); ++k) {
            if (!writer.writeCar(*cars[k], kept[k]))
                build.stale = true;
        }
    }
    build.written = writer.takeWritten();
    return build;
}

namespace {

// The fields the totals read and write, looked up once for all rows.
struct TotalFields
{
    explicit TotalFields(const ResultTable &table)
        : inLap(table.fieldIndex(u"InLap"))
        , pitLane(table.fieldIndex(u"PitLane"))
        , outLap(table.fieldIndex(u"OutLap"))
        , total(table.fieldIndex(u"Total"))
        , average(table.fieldIndex(u"Average"))
        , timeLost(table.fieldIndex(u"TimeLost"))
        , baseLap(table.fieldIndex(u"BaseLap"))
    {
    }

    // With InLap 95, PitLane 30 and OutLap 100 the Total is 225. On the same line Average is 225
    // and, for a BaseLap of 90, TimeLost is 135; otherwise they are 112.5 and 225 - 180 = 45.
    void apply(ResultTable &table, int row, bool sameLine) const
    {
        const double in = table.number(row, inLap), lane = table.number(row, pitLane),
                     out = table.number(row, outLap);
        if (in > 0 && lane > 0 && out > 0)
            table.setNumber(row, total, in + lane + out);
        // Read back from the table, so a Total the row already holds still yields Average and
        // TimeLost when one of its three parts is not above 0.
        const double sum = table.number(row, total);
        if (sum <= 0)
            return;
        table.setNumber(row, average, sameLine ? sum : sum / 2);
        if (const double base = table.number(row, baseLap); base > 0)
            table.setNumber(row, timeLost, sameLine ? sum - base : sum - 2 * base);
    }

    int inLap, pitLane, outLap, total, average, timeLost, baseLap;
};

} // namespace

void ApplyPitStopTotals(ResultTable &table, int row, bool sameLine)
{
    // Looks up all seven fields for this single row; for several rows the list overload does that
    // once.
    TotalFields(table).apply(table, row, sameLine);
}

void ApplyPitStopTotals(ResultTable &table, const QList<int> &rows, bool sameLine)
{
    const TotalFields fields(table);
    for (const int row : rows)
        fields.apply(table, row, sameLine);
}

void ApplyPitStopTotals(ResultTable &table, bool sameLine)
{
    const TotalFields fields(table);
    for (int row = 0; row < table.rowCount(); ++row)
        fields.apply(table, row, sameLine);
}
