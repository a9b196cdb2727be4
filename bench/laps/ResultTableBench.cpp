#include "ui/grid/ResultTable.h"

#include <QStringList>
#include <benchmark/benchmark.h>
#include <chrono>

namespace {

// A "Show All Cars" time card at the end of a 24-hour race: 60 cars of 1,083 laps each, 45 fields as the
// card has them (twelve sections), indexed on Car, LapTime and ElapsedTime.
constexpr int Cars = 60;
constexpr int LapsPerCar = 1083;
constexpr int Sections = 12;

struct Card
{
    ResultTable table{QStringLiteral("TimeCard")};
    QList<int> key;
    int car = 0;
    int lapTime = 0;
    int elapsed = 0;
    int tow = 0;
    QList<int> texts;   // P, Driver, Diff, Gap, Status, Team, Engine, Flag, WindDirection
    QList<int> numbers; // the float fields but LapTime and ElapsedTime
    QList<int> integers;
    QStringList numbersText;
    int nextLap = LapsPerCar + 1;

    Card()
    {
        using T = ResultTable;
        texts << table.addField("P", T::Text, 3);
        car = table.addField("Car", T::Text, 6);
        texts << table.addField("Driver", T::Text, 16);
        integers << table.addField("Lap", T::Integer);
        lapTime = table.addField("LapTime", T::Float);
        texts << table.addField("Diff", T::Text, 16) << table.addField("Gap", T::Text, 16)
              << table.addField("Status", T::Text, 1);
        numbers << table.addField("Speed", T::Float);
        integers << table.addField("LSP", T::Integer);
        texts << table.addField("Team", T::Text, 40) << table.addField("Engine", T::Text, 40)
              << table.addField("Flag", T::Text, 1);
        for (int s = 1; s <= Sections; ++s)
            numbers << table.addField(QStringLiteral("S%1").arg(s), T::Float);
        elapsed = table.addField("ElapsedTime", T::Float);
        numbers << table.addField("GapOnTrack", T::Float);
        integers << table.addField("LeaderLap", T::Integer);
        numbers << table.addField("TOD", T::Float) << table.addField("MinimumGap", T::Float)
                << table.addField("MinGapOnStraight", T::Float);
        tow = table.addField("TowLap", T::Boolean);
        integers << table.addField("OT_Remain", T::Integer) << table.addField("OT_Used", T::Integer)
                 << table.addField("Track", T::Integer) << table.addField("Ambient", T::Integer)
                 << table.addField("Humidity", T::Integer);
        numbers << table.addField("Pressure", T::Float) << table.addField("WindSpeed", T::Float);
        texts << table.addField("WindDirection", T::Text, 10);
        numbers << table.addField("WindChill", T::Float) << table.addField("Brake", T::Float)
                << table.addField("Throttle", T::Float);
        for (const char *name : {"Car", "LapTime", "ElapsedTime"})
            table.addIndex(name, {{table.fieldIndex(QString::fromLatin1(name))}});
        key = table.fieldIndexes(u"Car;ElapsedTime");
        for (int i = 0; i < 1000; ++i)
            numbersText << QStringLiteral("+%1.%2").arg(i / 10).arg(i % 1000, 3, 10, QLatin1Char('0'));
        for (int lap = 1; lap <= LapsPerCar; ++lap)
            for (int c = 0; c < Cars; ++c)
                writeLap(c, lap);
    }

    // One lap of a car, as a time card refresh writes it: located by car and elapsed time, every field set.
    void writeLap(int c, int lap)
    {
        const double time = 80.0 + (c * 7 + lap * 13) % 997 / 100.0;
        const double at = lap * 85.0 + c * 0.7;
        const int row = table.upsert(key, {QString::number(c + 1), at});
        table.setNumber(row, lapTime, time);
        table.setBoolean(row, tow, (c + lap) % 9 == 0);
        const QString labels[] = {QString::number(c % 60 + 1),
                                  QStringLiteral("Driver %1").arg(c * 3 + lap % 3),
                                  numbersText[(c + lap) % 1000],
                                  numbersText[(c * lap) % 1000],
                                  QStringLiteral("T"),
                                  QStringLiteral("Team %1").arg(c),
                                  QStringLiteral("Engine %1").arg(c % 4),
                                  QStringLiteral("G"),
                                  QStringLiteral("NNW")};
        for (int i = 0; i < texts.size(); ++i)
            table.setText(row, texts[i], labels[i]);
        for (int i = 0; i < numbers.size(); ++i)
            table.setNumber(row, numbers[i], time / (i + 2));
        for (int i = 0; i < integers.size(); ++i)
            table.setInteger(row, integers[i], lap + i);
    }

    // One display pass: a new lap of every car, then the page a grid shows read through the view.
    void newLaps()
    {
        for (int c = 0; c < Cars; ++c)
            writeLap(c, nextLap);
        ++nextLap;
    }

    double readPage() const
    {
        double sum = 0;
        const int count = table.viewCount();
        for (int position = std::max(1, count - 40); position <= count; ++position)
            sum += table.number(table.viewRow(position), lapTime);
        return sum;
    }
};

Card &card()
{
    static Card shared;
    return shared;
}

double seconds()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// 60 upserts of new laps and one read of the ordered view, with the view in `index` (and the tow filter).
// "x full sort" compares with the same writes followed by ordering the view afresh.
void runDisplayPasses(benchmark::State &state, const char *index, bool towFilter)
{
    Card &shared = card();
    ResultTable &table = shared.table;
    table.setFilter(towFilter ? ResultTable::Filter([tow = shared.tow](const ResultTable &t, int row) {
        return !t.boolean(row, tow);
    })
                              : ResultTable::Filter());
    table.setCurrentIndex(QLatin1String(index));
    benchmark::DoNotOptimize(shared.readPage());

    double incremental = 0;
    double sorted = 0;
    for (auto _ : state) {
        const double start = seconds();
        shared.newLaps();
        benchmark::DoNotOptimize(shared.readPage());
        incremental += seconds() - start;

        state.PauseTiming();
        const double sortStart = seconds();
        shared.newLaps();
        table.setCurrentIndex({});
        table.setCurrentIndex(QLatin1String(index));
        benchmark::DoNotOptimize(shared.readPage());
        sorted += seconds() - sortStart;
        state.ResumeTiming();
    }
    state.counters["rows"] = table.rowCount();
    state.counters["bytes"] = double(table.memoryBytes());
    state.counters["bytes/row"] = double(table.memoryBytes()) / table.rowCount();
    state.counters["x full sort"] = incremental / sorted;
    table.setFilter({});
}

void BM_NewLapsByElapsedTime(benchmark::State &state)
{
    runDisplayPasses(state, "ElapsedTime", false);
}

void BM_NewLapsByLapTime(benchmark::State &state)
{
    runDisplayPasses(state, "LapTime", false);
}

void BM_NewLapsByLapTimeWithoutTowLaps(benchmark::State &state)
{
    runDisplayPasses(state, "LapTime", true);
}

} // namespace

// A fixed count of passes: each adds 2 × 60 rows to the shared card, which must stay near 65,000 rows.
BENCHMARK(BM_NewLapsByElapsedTime)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewLapsByLapTime)->Iterations(30)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_NewLapsByLapTimeWithoutTowLaps)->Iterations(30)->Unit(benchmark::kMicrosecond);
