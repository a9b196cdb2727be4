#include "windows/strategy/PitStopRows.h"

#include "session/LapRecords.h"

#include <QHash>
#include <QThread>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <thread>
#include <utility>

namespace {

const double LitresPerGallon = 3.7854118;
const double KilometresPerMile = 1.609344;

using Laps = TLapTimesArray;

// The field numbers of a pit stop table by name, each looked up once per build: the table's own lookup
// compares names one by one, and a build writes some thirty fields of every row.
class Fields
{
public:
    explicit Fields(const ResultTable &table)
        : m_table(table)
    {
    }
    // `name` is a literal: its address stands for its text.
    int operator()(const char *name)
    {
        const auto known = m_known.constFind(name);
        if (known != m_known.cend())
            return *known;
        const int field = m_table.fieldIndex(QString::fromLatin1(name));
        m_known.insert(name, field);
        return field;
    }

private:
    const ResultTable &m_table;
    QHash<const char *, int> m_known;
};

// The rows a car's stops write, kept aside: a build from nothing reads the cars' laps on several threads into
// recordings, and one thread writes the rows from them in the cars' order, as a build on one thread writes
// them.
struct CarRecording
{
    struct Cell
    {
        enum class Kind : quint8 { Number, Integer, Text };
        int field = -1;
        Kind kind = Kind::Number;
        union {
            double number;
            qint64 integer;
            qsizetype text; // in the row's texts
        };
    };
    struct Row
    {
        int lap = 0;
        bool finished = false; // its "Pit+4" holds a value
        std::vector<Cell> cells;
        std::vector<QString> texts;
    };
    std::vector<Row> rows;
    std::vector<int> written; // the rows in the order the build wrote them, as its `written` lists them
    bool fits = true;         // the kept progress fitted the car's stops
};

class RowWriter
{
public:
    RowWriter(const PitStopInputs &inputs, ResultTable &table)
        : m_in(inputs)
        , m_table(table)
        , m_fields(table)
        , m_ticksPerSecond(1000.0 * std::max(1, int(inputs.session.TicksPerMs)))
        , m_sameLap(PitStopSameLapLayout(inputs.track, inputs.pitLaneStart, inputs.pitLaneEnd))
        , m_carField(table.fieldIndex(u"Car"))
        , m_lapField(table.fieldIndex(u"Lap"))
        , m_pitPlus4Field(table.fieldIndex(u"Pit+4"))
    {
        for (qsizetype i = 0; i < inputs.competitors.size(); ++i)
            m_carIndex.insert(inputs.competitors[i].Number, int(i));
        const TSectionData *begin = inputs.track.SectionList.begin();
        for (const TSectionData *section = begin; section != inputs.track.SectionList.end(); ++section) {
            m_inFields.append(table.fieldIndex(QString(QStringLiteral("IN-") + section->Name)));
            m_outFields.append(table.fieldIndex(QString(QStringLiteral("OUT-") + section->Name)));
            if (section->Name == u"STOPTIME")
                m_stopTimeSection = int(section - begin);
        }
    }

    // Writes the car's stops from its first unfinished one on (all of them without progress); false when
    // the kept progress no longer fits the car's stops.
    bool writeCar(const TCompetitorInfo &car, PitStopProgress::Car *progress);
    // writeCar() into a recording instead of the table, which is empty and is not written meanwhile.
    void recordCar(const TCompetitorInfo &car, PitStopProgress::Car *progress, CarRecording &recording);
    // Writes the rows of a recording into the table.
    void writeRecording(const TCompetitorInfo &car, const CarRecording &recording);
    QList<int> takeWritten() { return std::exchange(m_written, {}); }

private:
    double seconds(qint64 ticks) const { return double(ticks) / m_ticksPerSecond; }
    void set(int row, const char *field, double value) { setNumber(row, m_fields(field), value); }
    void setInt(int row, const char *field, qint64 value);
    void setText(int row, const char *field, const QString &value);
    void setNumber(int row, int field, double value);

    // The row of (car, lap); -1 when that row is finished (its "Pit+4" holds a value).
    int rowFor(const QString &car, int lap);
    bool finished(const QString &car, int lap) const;
    CarRecording::Row *recordedRow(int lap) const;
    CarRecording::Cell &recordCell(int row, int field, CarRecording::Cell::Kind kind);
    // The car's driver and engine written again on the rows of its finished stops.
    void rewriteNames(const TCompetitorInfo &car, int stops);
    const TCompetitorInfo *find(const QString &number) const
    {
        const auto at = m_carIndex.constFind(number);
        return at == m_carIndex.cend() ? nullptr : &m_in.competitors[*at];
    }
    static const TLapTimes *lapOf(const Laps &laps, qint64 lap)
    {
        return lap >= 0 && lap < laps.size() ? &laps[lap] : nullptr;
    }
    static std::optional<qint64> sectionTime(const Laps &laps, qint64 lap, int section)
    {
        const TLapTimes *at = lapOf(laps, lap);
        if (!at || section < 0 || section >= at->Sections.size())
            return std::nullopt;
        return at->Sections[section].SectionTime;
    }
    // The lap's section times, as many as the table has section fields and the lap has sections, all read
    // before any is written: the reads of the lap's sections wait for memory together.
    void readSectionTimes(const Laps &laps, qint64 lap, QList<qint64> &times) const
    {
        const TLapTimes *at = lapOf(laps, lap);
        times.resize(at ? std::min(at->Sections.size(), m_inFields.size()) : 0);
        for (qsizetype i = 0; i < times.size(); ++i)
            times[i] = at->Sections[i].SectionTime;
    }

    void writeStop(const TCompetitorInfo &car, int index);
    void writeCounts(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int *green, int *yellow);
    void writeFuel(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int green, int yellow);
    std::optional<double> baseLap(const TCompetitorInfo &car, int lap) const;
    std::optional<double> leaderBaseLap(const TCompetitorInfo &car, int lap) const;
    void writeSameLap(int row, const Laps &laps, int lap);
    void writeNextLap(int row, const Laps &laps, int lap);
    void writeLapTimes(int row, const Laps &laps, int first, const char *const names[4], qint64 minimum);
    void writeTyre(int row, const Laps &laps, int lap);
    void writeChecker(const TCompetitorInfo &car);

    const PitStopInputs &m_in;
    ResultTable &m_table;
    Fields m_fields;
    double m_ticksPerSecond;
    bool m_sameLap;
    QHash<QString, int> m_carIndex;
    int m_carField, m_lapField, m_pitPlus4Field;
    QList<int> m_inFields, m_outFields;
    QList<qint64> m_inTimes, m_outTimes; // the section times of a stop's laps
    int m_stopTimeSection = -1;          // where the feed's stop times of a lap are kept
    QList<int> m_written;
    CarRecording *m_recording = nullptr; // rows go here instead of into the table; a row is its index
};

// The last lap a stop's row reads, counted from the stop lap: the fourth after its out lap.
constexpr int LapsReadAfterAStop = 5;
// A build from nothing of this many stops reads the cars' laps on threads, up to this many unless told.
constexpr qsizetype StopsWorthThreads = 300;
constexpr int MostReadingThreads = 4;
// Cells a stop's row is given about: room for them is made at once.
constexpr size_t RecordedCellsPerRow = 64;

const char *const PrePitNames[4] = {"Pit-1", "Pit-2", "Pit-3", "Pit-4"};
const char *const PostPitNames[4] = {"Pit+1", "Pit+2", "Pit+3", "Pit+4"};

int RowWriter::rowFor(const QString &car, int lap)
{
    if (m_recording) {
        std::vector<CarRecording::Row> &rows = m_recording->rows;
        const CarRecording::Row *held = recordedRow(lap);
        if (held && held->finished)
            return -1;
        const int row = held ? int(held - rows.data()) : int(rows.size());
        if (!held) {
            rows.push_back({lap, false, {}, {}});
            rows.back().cells.reserve(RecordedCellsPerRow);
        }
        m_recording->written.push_back(row);
        return row;
    }
    bool appended = false;
    const int row = m_table.upsert({m_carField, m_lapField}, {car, lap}, &appended);
    if (!appended && !m_table.isNull(row, m_pitPlus4Field))
        return -1;
    m_written.append(row);
    return row;
}

bool RowWriter::finished(const QString &car, int lap) const
{
    if (m_recording) {
        const CarRecording::Row *held = recordedRow(lap);
        return held && held->finished;
    }
    const int row = m_table.locate({m_carField, m_lapField}, {car, lap});
    return row >= 0 && !m_table.isNull(row, m_pitPlus4Field);
}

CarRecording::Row *RowWriter::recordedRow(int lap) const
{
    for (CarRecording::Row &row : m_recording->rows) {
        if (row.lap == lap)
            return &row;
    }
    return nullptr;
}

CarRecording::Cell &RowWriter::recordCell(int row, int field, CarRecording::Cell::Kind kind)
{
    CarRecording::Row &recorded = m_recording->rows[size_t(row)];
    recorded.finished = recorded.finished || field == m_pitPlus4Field;
    CarRecording::Cell &cell = recorded.cells.emplace_back();
    cell.field = field;
    cell.kind = kind;
    return cell;
}

void RowWriter::setNumber(int row, int field, double value)
{
    if (m_recording)
        recordCell(row, field, CarRecording::Cell::Kind::Number).number = value;
    else
        m_table.setNumber(row, field, value);
}

void RowWriter::setInt(int row, const char *field, qint64 value)
{
    if (m_recording)
        recordCell(row, m_fields(field), CarRecording::Cell::Kind::Integer).integer = value;
    else
        m_table.setInteger(row, m_fields(field), value);
}

void RowWriter::setText(int row, const char *field, const QString &value)
{
    if (m_recording) {
        std::vector<QString> &texts = m_recording->rows[size_t(row)].texts;
        recordCell(row, m_fields(field), CarRecording::Cell::Kind::Text).text = qsizetype(texts.size());
        texts.push_back(value);
    } else
        m_table.setText(row, m_fields(field), value);
}

void RowWriter::recordCar(const TCompetitorInfo &car, PitStopProgress::Car *progress, CarRecording &recording)
{
    m_recording = &recording;
    recording.rows.reserve(size_t(car.PitStopList.size()) + 1);
    recording.fits = writeCar(car, progress);
    m_recording = nullptr;
}

void RowWriter::writeRecording(const TCompetitorInfo &car, const CarRecording &recording)
{
    std::vector<int> rows(recording.rows.size(), -1);
    for (const int recorded : recording.written) {
        int &row = rows[size_t(recorded)];
        if (row < 0) {
            row =
                m_table.upsert({m_carField, m_lapField}, {car.Number, recording.rows[size_t(recorded)].lap});
            for (const CarRecording::Cell &cell : recording.rows[size_t(recorded)].cells) {
                switch (cell.kind) {
                case CarRecording::Cell::Kind::Number:
                    m_table.setNumber(row, cell.field, cell.number);
                    break;
                case CarRecording::Cell::Kind::Integer:
                    m_table.setInteger(row, cell.field, cell.integer);
                    break;
                case CarRecording::Cell::Kind::Text:
                    m_table.setText(row, cell.field,
                                    recording.rows[size_t(recorded)].texts[size_t(cell.text)]);
                    break;
                }
            }
        }
        m_written.append(row);
    }
}

bool RowWriter::writeCar(const TCompetitorInfo &car, PitStopProgress::Car *progress)
{
    const DynArray<TSectionTimes> &stops = car.PitStopList;
    PitStopProgress::Car unused;
    PitStopProgress::Car &kept = progress ? *progress : unused;
    if (kept.finishedStops > stops.size() ||
        (kept.finishedStops > 0 && stops[kept.finishedStops - 1].Lap != kept.lastFinishedLap))
        return false;
    if (kept.finishedStops > 0 && (kept.driver != car.LastName || kept.engine != car.Engine))
        rewriteNames(car, kept.finishedStops);
    // Stops before the first unfinished one stay finished: their rows read only laps that are completed. A
    // row whose "Pit+4" stays empty (a lap without a time) is finished once the car has gone past every lap
    // it reads; otherwise it and every later stop of the car were written again at each refresh.
    bool leading = true;
    for (int j = kept.finishedStops; j < stops.size(); ++j) {
        if (stops[j].Lap >= 1)
            writeStop(car, j);
        if (leading && (stops[j].Lap < 1 || finished(car.Number, stops[j].Lap) ||
                        car.Laps > qint64(stops[j].Lap) + LapsReadAfterAStop)) {
            kept.finishedStops = j + 1;
            kept.lastFinishedLap = stops[j].Lap;
        } else {
            leading = false;
        }
    }
    kept.driver = car.LastName;
    kept.engine = car.Engine;
    writeChecker(car);
    return true;
}

void RowWriter::rewriteNames(const TCompetitorInfo &car, int stops)
{
    for (int j = 0; j < stops; ++j) {
        const int lap = car.PitStopList[j].Lap;
        const int row = lap >= 1 ? m_table.locate({m_carField, m_lapField}, {car.Number, lap}) : -1;
        if (row < 0)
            continue;
        setText(row, "Driver", car.LastName);
        setText(row, "Engine", car.Engine);
    }
}

void RowWriter::writeCounts(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int *green,
                            int *yellow)
{
    *green = *yellow = 0;
    // A loop of reads only: a long race's laps are each a read from memory, and nothing between two of them
    // keeps the next from starting.
    const TLapTimes *laps = car.LapList.begin();
    const qsizetype count = car.LapList.size();
    const qsizetype last = std::min<qsizetype>(lap, count - 1);
    for (qsizetype k = std::max(lap - lapsSincePit + 1, 0); k <= last; ++k) {
        const QString &flag = laps[k].TrackStatus;
        *yellow += !flag.isEmpty() && flag.front() == u'Y';
    }
    *green = std::max(lapsSincePit, 0) - *yellow;
    setInt(row, "LSP", lapsSincePit);
    setInt(row, "GL", *green);
    setInt(row, "YL", *yellow);
}

void RowWriter::writeFuel(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int green,
                          int yellow)
{
    const bool metric = m_in.session.Metric;
    const double length = m_in.track.TrackLength;
    if (lap >= 1 && lap < car.LapList.size()) {
        const double change = car.LapList[lap].FuelUsed - car.LapList[lap - 1].FuelUsed; // litres
        const double stint = car.LapList[lap - 1].StintFuel;                             // gallons
        if (!metric) {
            const double used = stint + change / LitresPerGallon;
            set(row, "FuelUsed", used);
            // No economy from no fuel: a division by zero would be shown as a number.
            if (stint <= 0)
                set(row, "FuelEconomy", 0);
            else if (used != 0)
                set(row, "FuelEconomy", lapsSincePit * length / used);
        } else {
            const double used = stint * LitresPerGallon + change;
            set(row, "FuelUsed", used);
            if (length > 0 && lapsSincePit > 0)
                set(row, "FuelEconomy", used * 100 / (lapsSincePit * length * KilometresPerMile));
            else
                set(row, "FuelEconomy", 0);
        }
        return;
    }
    if (car.FuelEconomyGreen > 0 && car.FuelEconomyYellow > 0) {
        const double lapLength = m_in.session.TrackLength * (metric ? LitresPerGallon : 1.0);
        set(row, "FuelUsed",
            green * lapLength / car.FuelEconomyGreen + yellow * lapLength / car.FuelEconomyYellow);
    }
}

std::optional<double> RowWriter::baseLap(const TCompetitorInfo &car, int lap) const
{
    if (m_in.session.RunType != u"R" || !m_in.options.timeLostVsLeader) {
        const TLapTimes *before = lap > 1 ? lapOf(car.LapList, lap - 1) : nullptr;
        return before ? std::optional<double>(seconds(before->LapTime)) : std::nullopt;
    }
    return leaderBaseLap(car, lap);
}

// The leader's lap run when the car made its stop: the leader's last lap ended before the car's lap ended,
// or the lap before it when that lap was not valid. The search stays within the leader's laps and the lap
// order table; where either runs out there is no base lap.
std::optional<double> RowWriter::leaderBaseLap(const TCompetitorInfo &car, int lap) const
{
    const DynArray<DynArray<TLapInfo>> &order = m_in.lapOrder;
    const TLapTimes *own = lapOf(car.LapList, lap);
    if (!own || !order.isValidIndex(lap) || order[lap].size() < 2)
        return std::nullopt;
    const TCompetitorInfo *leader = find(order[lap][1].Number);
    const TLapTimes *leaderLap = leader ? lapOf(leader->LapList, lap) : nullptr;
    if (!leaderLap)
        return std::nullopt;
    if (leaderLap->ElapsedTime > own->ElapsedTime)
        return -1.0;

    int m = std::min(lap + 1, int(order.size()) - 1);
    QString number = order[lap][1].Number;
    const DynArray<TLapInfo> &next = order[m];
    if (next.size() > 1) {
        number = next[1].Number;
        for (int slot = 0; number.isEmpty() && slot < next.size(); ++slot)
            if (slot != 1)
                number = next[slot].Number;
    }
    leader = find(number);
    if (!leader)
        return std::nullopt;
    for (;;) {
        const TLapTimes *at = lapOf(leader->LapList, m);
        if (!at)
            return std::nullopt;
        if (!(at->TOD > 0 && at->ElapsedTime < own->ElapsedTime))
            break;
        ++m;
        if (order.isValidIndex(m) && order[m].size() >= 2) {
            leader = find(order[m][1].Number);
            if (!leader)
                return std::nullopt;
        }
    }
    --m;
    const TLapTimes *base = lapOf(leader->LapList, m);
    if (!base)
        return std::nullopt;
    if (base->LapStatus == u"T" || m < 2)
        return seconds(base->LapTime);
    const TLapTimes *before = lapOf(leader->LapList, m - 1);
    return before ? std::optional<double>(seconds(before->LapTime)) : std::nullopt;
}

void RowWriter::writeLapTimes(int row, const Laps &laps, int first, const char *const names[4],
                              qint64 minimum)
{
    const int step = names == PrePitNames ? -1 : 1;
    for (int k = 0; k < 4; ++k) {
        const TLapTimes *at = lapOf(laps, first + step * k);
        if (at && at->LapTime >= minimum)
            set(row, names[k], seconds(at->LapTime));
    }
}

void RowWriter::writeSameLap(int row, const Laps &laps, int lap)
{
    const int in = m_in.track.InLapIndex, out = m_in.track.OutLapIndex;
    const int start = m_in.pitLaneStart, end = m_in.pitLaneEnd;
    if (lap < laps.size()) {
        const std::optional<qint64> inTime = sectionTime(laps, lap, in);
        if (in > -1 && start > end && inTime && *inTime > 0)
            set(row, "InLap", seconds(*inTime));
        else if (in > -1 && start < end && lapOf(laps, lap + 1) && inTime)
            set(row, "InLap", seconds(*inTime));

        const std::optional<qint64> outTime = sectionTime(laps, lap, out);
        double outLap = 0;
        if (out > 0 && start > end && outTime && *outTime > 0) {
            outLap = seconds(*outTime);
        } else if (out > -1 && start < end && outTime) {
            if (*outTime >= 1)
                outLap = seconds(*outTime);
            else if (const std::optional<qint64> later = sectionTime(laps, lap + 1, out))
                outLap = seconds(*later);
        }
        set(row, "OutLap", outLap);

        if (const TLapTimes *before = lapOf(laps, lap - 1))
            setInt(row, "InRank", before->Rank);
        if (const TLapTimes *after = lapOf(laps, lap + 1))
            setInt(row, "OutRank", after->Rank);
        const double hour = 3600.0 * m_ticksPerSecond;
        readSectionTimes(laps, lap, m_inTimes);
        for (int i = 0; i < m_inTimes.size(); ++i) {
            const qint64 time = m_inTimes[i];
            if (time <= 0 || time >= hour)
                continue;
            setNumber(row, m_inFields[i], seconds(time));
            setNumber(row, m_outFields[i], seconds(time));
        }
    }
    writeLapTimes(row, laps, lap - 1, PrePitNames, 1);
    writeLapTimes(row, laps, lap + 1, PostPitNames, 1);
}

void RowWriter::writeNextLap(int row, const Laps &laps, int lap)
{
    const int in = m_in.track.InLapIndex, out = m_in.track.OutLapIndex;
    if (const std::optional<qint64> inTime = sectionTime(laps, lap, in); in >= 0 && inTime)
        set(row, "InLap", seconds(*inTime));
    if (const TLapTimes *before = lapOf(laps, lap - 1))
        setInt(row, "InRank", before->Rank);
    if (const TLapTimes *after = lapOf(laps, lap + 1))
        setInt(row, "OutRank", after->Rank);
    if (const std::optional<qint64> outTime = sectionTime(laps, lap + 1, out); out >= 0 && outTime)
        set(row, "OutLap", seconds(*outTime));
    const double hour = 3600.0 * m_ticksPerSecond;
    readSectionTimes(laps, lap, m_inTimes);
    readSectionTimes(laps, lap + 1, m_outTimes);
    for (int i = 0; i < m_inTimes.size(); ++i) {
        if (m_inTimes[i] > 0 && m_inTimes[i] < hour)
            setNumber(row, m_inFields[i], seconds(m_inTimes[i]));
    }
    for (int i = 0; i < m_outTimes.size(); ++i) {
        if (m_outTimes[i] > 0 && m_outTimes[i] < hour)
            setNumber(row, m_outFields[i], seconds(m_outTimes[i]));
    }
    if (m_in.options.prePitLaps)
        writeLapTimes(row, laps, lap - 1, PrePitNames, 1);
    if (m_in.options.postPitLaps)
        writeLapTimes(row, laps, lap + 2, PostPitNames, 1);
}

void RowWriter::writeTyre(int row, const Laps &laps, int lap)
{
    const TLapTimes *at = lap >= 1 ? lapOf(laps, lap) : nullptr;
    const TLapTimes *before = lap >= 1 ? lapOf(laps, lap - 1) : nullptr;
    if (at && !at->TireType.isEmpty())
        setText(row, "Tire", at->TireType);
    else if (before && !before->TireType.isEmpty())
        setText(row, "Tire", before->TireType);
}

void RowWriter::writeStop(const TCompetitorInfo &car, int index)
{
    const TSectionTimes &stop = car.PitStopList[index];
    const int lap = stop.Lap;
    const int row = rowFor(car.Number, lap);
    if (row < 0)
        return;
    const Laps &laps = car.LapList;
    if (const TLapTimes *at = lapOf(laps, lap))
        setText(row, "P", QString::number(at->Rank));
    setText(row, "Car", car.Number);
    setText(row, "Driver", car.LastName);
    setInt(row, "Lap", lap);
    setInt(row, "Stop", index);
    if (stop.ElapsedTime >= 1)
        set(row, "ElapsedTime", seconds(stop.ElapsedTime));
    else if (m_in.session.StartDateTime > 0 && stop.EndStamp > 0)
        set(row, "ElapsedTime", (stop.EndStamp - m_in.session.StartDateTime) * 86400.0);
    const int lapsSincePit = index > 0 ? lap - car.PitStopList[index - 1].Lap : lap;
    int green = 0, yellow = 0;
    writeCounts(row, car, lap, lapsSincePit, &green, &yellow);
    set(row, "PitLane", seconds(stop.SectionTime));
    // The stationary time as the bridge gives it with the stop, else as the feed's stop time message gives
    // it for the lap.
    const qint64 stationary =
        stop.StopTime > 0 ? stop.StopTime : sectionTime(laps, lap, m_stopTimeSection).value_or(0);
    if (stationary > 0)
        set(row, "PitStopTime", seconds(stationary));
    if (stop.TOD >= 1)
        set(row, "TOD", seconds(stop.TOD));
    else if (const TLapTimes *at = lap > 0 ? lapOf(laps, lap) : nullptr)
        set(row, "TOD", seconds(at->TOD));
    setText(row, "Flag", stop.TrackStatus);
    set(row, "GapOnTrack", seconds(stop.GapOnTrack));
    writeFuel(row, car, lap, lapsSincePit, green, yellow);
    if (const std::optional<double> base = baseLap(car, lap))
        set(row, "BaseLap", *base);
    if (m_sameLap)
        writeSameLap(row, laps, lap);
    else
        writeNextLap(row, laps, lap);
    writeTyre(row, laps, lap);
    setText(row, "Engine", car.Engine);
}

void RowWriter::writeChecker(const TCompetitorInfo &car)
{
    const auto startsWithAny = [](const QString &text, const char *letters) {
        return !text.isEmpty() && QLatin1String(letters).contains(text.front());
    };
    const int stops = int(car.PitStopList.size());
    if (!m_in.options.addStopAtChecker || !startsWithAny(m_in.session.TrackStatus, "CKU") ||
        !startsWithAny(car.TrackStatus, "CK") || (stops > 0 && car.PitStopList.last().Lap >= car.Laps))
        return;
    const int lap = car.Laps;
    const int row = rowFor(car.Number, lap);
    if (row < 0)
        return;
    setText(row, "P", QString::number(car.Rank));
    setText(row, "Car", car.Number);
    setText(row, "Driver", car.LastName);
    setInt(row, "Lap", lap);
    set(row, "ElapsedTime", seconds(car.ElapsedTime));
    setInt(row, "Stop", stops + 2);
    const int lapsSincePit = stops > 0 ? lap - car.PitStopList.last().Lap : lap;
    int green = 0, yellow = 0;
    writeCounts(row, car, lap, lapsSincePit, &green, &yellow);
    if (car.FuelEconomyGreen > 0 && car.FuelEconomyYellow > 0)
        writeFuel(row, car, -1, lapsSincePit, green, yellow);
    if (m_in.session.RunType == u"R") {
        for (const char *field : {"BaseLap", "PitLane", "InLap", "OutLap"})
            set(row, field, 0);
        set(row, "TOD", seconds(car.TOD));
        setText(row, "Flag", car.TrackStatus);
        set(row, "GapOnTrack", seconds(car.GapOnTrack));
        setInt(row, "InRank", car.Rank);
        setInt(row, "OutRank", car.Rank);
        if (m_in.options.prePitLaps)
            writeLapTimes(row, car.LapList, lap - 1, PrePitNames, 1);
    }
    writeTyre(row, car.LapList, lap);
    setText(row, "Engine", car.Engine);
}

} // namespace

QList<ResultTable::Field> PitStopFields(const TTrackData &track)
{
    using F = ResultTable;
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
    table.setCurrentIndex(QStringLiteral("ElapsedTime"));
}

namespace {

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
    return track.PitControlLine == track.ControlLine || pitLaneEnd > pitLaneStart;
}

PitStopBuild BuildPitStopRows(const PitStopInputs &inputs, ResultTable &table, PitStopProgress *progress,
                              int readingThreads)
{
    PitStopBuild build;
    build.caption = QStringLiteral("Pit Stops ");
    const PitStopOptions &options = inputs.options;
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

    RowWriter writer(inputs, table);
    const int threads =
        readingThreads > 0 ? readingThreads : std::min(QThread::idealThreadCount(), MostReadingThreads);
    if (threads > 1 && stops >= StopsWorthThreads && table.rowCount() == 0 &&
        std::all_of(kept.begin(), kept.end(),
                    [](const PitStopProgress::Car *car) { return !car || car->finishedStops == 0; })) {
        // A build from nothing reads the laps of many stops: the cars' laps are read on several threads,
        // each a car at a time, and the rows written in the cars' order.
        std::vector<CarRecording> recordings(size_t(cars.size()));
        std::atomic<qsizetype> next{0};
        const auto record = [&] {
            RowWriter reader(inputs, table);
            for (qsizetype k = next++; k < cars.size(); k = next++)
                reader.recordCar(*cars[k], kept[k], recordings[size_t(k)]);
        };
        std::vector<std::thread> helpers;
        for (int helper = 1; helper < threads; ++helper)
            helpers.emplace_back(record);
        record();
        for (std::thread &helper : helpers)
            helper.join();
        for (qsizetype k = 0; k < cars.size(); ++k) {
            writer.writeRecording(*cars[k], recordings[size_t(k)]);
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

    void apply(ResultTable &table, int row, bool sameLine) const
    {
        const double in = table.number(row, inLap), lane = table.number(row, pitLane),
                     out = table.number(row, outLap);
        if (in > 0 && lane > 0 && out > 0)
            table.setNumber(row, total, in + lane + out);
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
    TotalFields(table).apply(table, row, sameLine);
}

void ApplyPitStopTotals(ResultTable &table, bool sameLine)
{
    const TotalFields fields(table);
    for (int row = 0; row < table.rowCount(); ++row)
        fields.apply(table, row, sameLine);
}
