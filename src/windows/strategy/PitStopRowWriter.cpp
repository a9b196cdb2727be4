/*
 * Turns a car's pit stops and laps into table rows keyed by car number and lap. writeCar walks the
 * stops from the first unfinished one, writeStop fills a row through the count, fuel, base lap,
 * lap time and tyre helpers, and writeChecker may add a closing row. The setters go either
 * straight to the table or, while recordCar runs, into a recording that writeRecording later
 * replays. A filled "Pit+4" marks a row as finished, and rowFor then refuses it, so later
 * refreshes leave it alone.
 */
#include "windows/strategy/PitStopRowWriter.h"

#include "session/FuelArithmetic.h"
#include "session/LapRecords.h"

#include <algorithm>
#include <utility>

namespace {

const double KilometresPerMile = 1.609344;

// The last lap a stop's row reads, counted from the stop lap: the fourth after its out lap.
constexpr int LapsReadAfterAStop = 5;

// The order matters: entry k belongs to the lap k steps away from the first one read, and the last
// "Pit+" name is the field that marks a row finished.
const char *const PrePitNames[4] = {"Pit-1", "Pit-2", "Pit-3", "Pit-4"};
const char *const PostPitNames[4] = {"Pit+1", "Pit+2", "Pit+3", "Pit+4"};

} // namespace

// Gives the row to write for this car and lap, or -1 when it is finished and must be left alone.
// An unfinished row is handed out again on each refresh, so its cells are overwritten as more laps
// arrive.
int PitStopRowWriter::rowFor(const QString &car, int lap)
{
    if (m_recording) {
        std::vector<PitStopCarRecording::Row> &rows = m_recording->rows;
        const PitStopCarRecording::Row *held = recordedRow(lap);
        if (held && held->finished)
            return -1;
        // The index is taken before the push, which may move the rows and leave the held pointer
        // dangling. For a new row the old size is its index.
        const int row = held ? int(held - rows.data()) : int(rows.size());
        if (!held)
            rows.push_back({lap, false});
        // Two stops on one lap note the same row twice, just as the direct path appends it twice
        // to the written list.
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

bool PitStopRowWriter::finished(const QString &car, int lap) const
{
    if (m_recording) {
        const PitStopCarRecording::Row *held = recordedRow(lap);
        return held && held->finished;
    }
    const int row = m_table.locate({m_carField, m_lapField}, {car, lap});
    return row >= 0 && !m_table.isNull(row, m_pitPlus4Field);
}

// The pointer refers into the row vector and is good only until a row is added.
PitStopCarRecording::Row *PitStopRowWriter::recordedRow(int lap) const
{
    for (PitStopCarRecording::Row &row : m_recording->rows) {
        if (row.lap == lap)
            return &row;
    }
    return nullptr;
}

PitStopCarRecording::Cell &PitStopRowWriter::recordCell(int row, int field,
                                                        PitStopCarRecording::Cell::Kind kind)
{
    PitStopCarRecording::Row &recorded = m_recording->rows[size_t(row)];
    // Once set, the mark stays, so cells written to the row after "Pit+4" do not clear it.
    recorded.finished = recorded.finished || field == m_pitPlus4Field;
    // The returned reference lasts until the next cell is added, so callers fill in the value at
    // once.
    PitStopCarRecording::Cell &cell = m_recording->cells.emplace_back();
    cell.row = row;
    cell.field = field;
    cell.kind = kind;
    return cell;
}

void PitStopRowWriter::setNumber(int row, int field, double value)
{
    if (m_recording)
        recordCell(row, field, PitStopCarRecording::Cell::Kind::Number).number = value;
    else
        m_table.setNumber(row, field, value);
}

void PitStopRowWriter::setInt(int row, const char *field, qint64 value)
{
    if (m_recording)
        recordCell(row, m_fields(field), PitStopCarRecording::Cell::Kind::Integer).integer = value;
    else
        m_table.setInteger(row, m_fields(field), value);
}

void PitStopRowWriter::setText(int row, const char *field, const QString &value)
{
    if (m_recording) {
        std::vector<QString> &texts = m_recording->texts;
        // The cell stores the index its text is about to get: the size before the push below, 0
        // for the first text.
        recordCell(row, m_fields(field), PitStopCarRecording::Cell::Kind::Text).text =
            qsizetype(texts.size());
        texts.push_back(value);
    } else
        m_table.setText(row, m_fields(field), value);
}

// Runs the same writing code as the direct path, but with the setters switched to the recording.
// The table itself is still read for its field count, and the switch is undone at the end so that
// later calls write directly again.
void PitStopRowWriter::recordCar(const TCompetitorInfo &car, PitStopProgress::Car *progress,
                                 PitStopCarRecording &recording)
{
    m_recording = &recording;
    // One row more than there are stops leaves room for the closing row of writeChecker.
    recording.rows.reserve(size_t(car.PitStopList.size()) + 1);
    // A row writes about as many cells as the table has fields: room for the car's is made at once.
    recording.cells.reserve(recording.rows.capacity() * size_t(m_table.fieldCount()));
    // False means the kept progress no longer matches the car's stop list and nothing was
    // recorded.
    recording.fits = writeCar(car, progress);
    m_recording = nullptr;
}

// Replays one car's recording into the table. Recorded row numbers count from 0 within the
// recording, so they are first mapped to table rows by upsert and the cells are then written
// through that map.
void PitStopRowWriter::writeRecording(const TCompetitorInfo &car, const PitStopCarRecording &recording)
{
    // The rows are appended in the order they were first written, then their cells are written.
    std::vector<int> rows(recording.rows.size(), -1);
    for (const int recorded : recording.written) {
        int &row = rows[size_t(recorded)];
        // A row noted twice is looked up once but still appended twice to the written list.
        if (row < 0)
            row =
                m_table.upsert({m_carField, m_lapField}, {car.Number, recording.rows[size_t(recorded)].lap});
        m_written.append(row);
    }
    for (const PitStopCarRecording::Cell &cell : recording.cells) {
        const int row = rows[size_t(cell.row)];
        switch (cell.kind) {
        case PitStopCarRecording::Cell::Kind::Number:
            m_table.setNumber(row, cell.field, cell.number);
            break;
        case PitStopCarRecording::Cell::Kind::Integer:
            m_table.setInteger(row, cell.field, cell.integer);
            break;
        case PitStopCarRecording::Cell::Kind::Text:
            m_table.setText(row, cell.field, recording.texts[size_t(cell.text)]);
            break;
        }
    }
}

// Writes the car's unfinished stops and its closing row, and moves the progress forward. Returns
// false before writing anything when the progress does not fit the stop list; without a progress
// object it starts from the first stop.
bool PitStopRowWriter::writeCar(const TCompetitorInfo &car, PitStopProgress::Car *progress)
{
    const DynArray<TSectionTimes> &stops = car.PitStopList;
    PitStopProgress::Car unused;
    PitStopProgress::Car &kept = progress ? *progress : unused;
    // The count alone would miss a list that was edited and grew again, so the lap of the last
    // finished stop is compared too. With 3 finished stops and a list cut to 2, the call fails
    // here.
    if (kept.finishedStops > stops.size() ||
        (kept.finishedStops > 0 && stops[kept.finishedStops - 1].Lap != kept.lastFinishedLap))
        return false;
    if (kept.finishedStops > 0 && (kept.driver != car.LastName || kept.engine != car.Engine))
        rewriteNames(car, kept.finishedStops);
    // Stops before the first unfinished one stay finished: their rows read only laps that are completed. A
    // row whose "Pit+4" stays empty (a lap without a time) is finished once the car has gone past every lap
    // it reads; otherwise it and every later stop of the car were written again at each refresh.
    bool leading = true;
    // Stops after the first unfinished one are still written, but they do not raise the count,
    // because the count must describe an unbroken run from the start of the list.
    for (int j = kept.finishedStops; j < stops.size(); ++j) {
        if (stops[j].Lap >= 1)
            writeStop(car, j);
        // A stop below lap 1 gets no row and so counts as finished at once. For a stop on lap 20
        // the laps read end at 25, so the row is settled from lap 26 on even if "Pit+4" is empty.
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

void PitStopRowWriter::rewriteNames(const TCompetitorInfo &car, int stops)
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

// Splits the laps since the previous stop into yellow and green. A stop on lap 30 after one on lap
// 12 covers laps 13 to 30: 18 laps, and with 5 of them yellow, 13 green. Laps missing from the
// list or without a status are not yellow and so count as green.
void PitStopRowWriter::writeCounts(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int *green,
                                   int *yellow)
{
    *green = *yellow = 0;
    // A loop of reads only: a long race's laps are each a read from memory, and nothing between two of them
    // keeps the next from starting.
    const auto laps = car.LapList.begin();
    const qsizetype count = car.LapList.size();
    // Both ends are held inside the list: a stop lap that is not there yet shortens the loop
    // instead of reading past the end.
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

// Uses the car's measured fuel when the stop lap is in its list, else an estimate from its green
// and yellow economies. A lap of -1, as writeChecker passes, goes straight to the estimate, which
// fills "FuelUsed" but not "FuelEconomy".
void PitStopRowWriter::writeFuel(int row, const TCompetitorInfo &car, int lap, int lapsSincePit, int green,
                                 int yellow)
{
    const bool metric = m_in.session.Metric;
    const double length = m_in.track.TrackLength;
    if (lap >= 1 && lap < car.LapList.size()) {
        // The stint fuel is read at the lap before the stop, so the stop lap's own use is added as
        // the difference of two running totals. The two are in different units and one must be
        // converted before they are summed.
        const double change = car.LapList[lap].FuelUsed - car.LapList[lap - 1].FuelUsed; // litres
        const double stint = car.LapList[lap - 1].StintFuel;                             // gallons
        if (!metric) {
            // The economy here is distance per gallon: 20 laps of 2.5 miles on 10 gallons give 5.
            const double used = stint + change / LitresPerGallon;
            set(row, "FuelUsed", used);
            // No economy from no fuel: a division by zero would be shown as a number.
            if (stint <= 0)
                set(row, "FuelEconomy", 0);
            else if (used != 0)
                set(row, "FuelEconomy", lapsSincePit * length / used);
        } else {
            // The economy here is litres per 100 km: 20 laps of 2.5 miles are 80.47 km, so 40
            // litres give about 49.7.
            const double used = stint * LitresPerGallon + change;
            set(row, "FuelUsed", used);
            if (length > 0 && lapsSincePit > 0)
                set(row, "FuelEconomy", used * 100 / (lapsSincePit * length * KilometresPerMile));
            else
                set(row, "FuelEconomy", 0);
        }
        return;
    }
    // Both economies are divisors, so both must be above zero.
    if (car.FuelEconomyGreen > 0 && car.FuelEconomyYellow > 0) {
        // The litre factor is folded into the lap length so that one formula serves both units. In
        // gallons, 10 green laps of 2.5 miles at 5 and 4 yellow ones at 10 use 5 + 1 = 6.
        const double lapLength = m_in.session.TrackLength * (metric ? LitresPerGallon : 1.0);
        set(row, "FuelUsed",
            green * lapLength / car.FuelEconomyGreen + yellow * lapLength / car.FuelEconomyYellow);
    }
}

// Outside a race, or without the leader option, the base is the car's own lap before the stop; a
// stop on lap 1 has none.
std::optional<double> PitStopRowWriter::baseLap(const TCompetitorInfo &car, int lap) const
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
std::optional<double> PitStopRowWriter::leaderBaseLap(const TCompetitorInfo &car, int lap) const
{
    const DynArray<DynArray<TLapInfo>> &order = m_in.lapOrder;
    const TLapTimes *own = lapOf(car.LapList, lap);
    // Slot 1 of a lap's order holds its leader, so an order with fewer than two slots names
    // nobody.
    if (!own || !order.isValidIndex(lap) || order[lap].size() < 2)
        return std::nullopt;
    const TCompetitorInfo *leader = find(order[lap][1].Number);
    const TLapTimes *leaderLap = leader ? lapOf(leader->LapList, lap) : nullptr;
    if (!leaderLap)
        return std::nullopt;
    // The car ended this lap ahead of the listed leader. The -1 is a value, so writeStop puts it
    // in the cell, whereas a missing base lap leaves the cell as it is.
    if (leaderLap->ElapsedTime > own->ElapsedTime)
        return -1.0;

    // The search starts one lap on, or at the last lap of the order table when that ends here.
    int m = std::min(lap + 1, int(order.size()) - 1);
    QString number = order[lap][1].Number;
    const DynArray<TLapInfo> &next = order[m];
    if (next.size() > 1) {
        number = next[1].Number;
        // When slot 1 has no number, the first named car among the other slots stands in for the
        // leader.
        for (int slot = 0; number.isEmpty() && slot < next.size(); ++slot)
            if (slot != 1)
                number = next[slot].Number;
    }
    leader = find(number);
    if (!leader)
        return std::nullopt;
    // Goes forward until a leader's lap is not yet over when the car ends its own. If the car's
    // lap 40 ends at 3000 s and the leader's laps 41 and 42 at 2950 and 3040, the loop stops at 42
    // and the step back gives 41.
    for (;;) {
        const TLapTimes *at = lapOf(leader->LapList, m);
        if (!at)
            return std::nullopt;
        // A lap without a time of day counts as not yet run and also ends the search.
        if (!(at->TOD > 0 && at->ElapsedTime < own->ElapsedTime))
            break;
        ++m;
        // The leader may change from lap to lap. Past the end of the order table the last one
        // found is kept, and the search ends with his laps.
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
    // Status T lets the lap stand; otherwise the lap before is used. Below lap 2 there is no
    // earlier lap to fall back on.
    if (base->LapStatus == u"T" || m < 2)
        return seconds(base->LapTime);
    const TLapTimes *before = lapOf(leader->LapList, m - 1);
    return before ? std::optional<double>(seconds(before->LapTime)) : std::nullopt;
}

void PitStopRowWriter::writeLapTimes(int row, const Laps &laps, int first, const char *const names[4],
                                     qint64 minimum)
{
    // The direction is told by the array's address, so callers must pass PrePitNames itself to
    // walk backwards; a copy with the same texts would walk forwards.
    const int step = names == PrePitNames ? -1 : 1;
    for (int k = 0; k < 4; ++k) {
        const TLapTimes *at = lapOf(laps, first + step * k);
        // Laps below the minimum leave their cell empty. For "Pit+4" this also keeps the row
        // unfinished, so a lap time that arrives later is still picked up.
        if (at && at->LapTime >= minimum)
            set(row, names[k], seconds(at->LapTime));
    }
}

// Used when the in and out times belong to one lap: the laps before and after it give "Pit-1" and
// "Pit+1". For a stop on lap 30 these are laps 29 and 31, and "Pit+4" is lap 34.
void PitStopRowWriter::writeSameLap(int row, const Laps &laps, int lap)
{
    const int in = m_in.track.InLapIndex, out = m_in.track.OutLapIndex;
    const int start = m_in.pitLaneStart, end = m_in.pitLaneEnd;
    if (lap < laps.size()) {
        // Which in time is accepted depends on the order of the pit lane's start and end. With the
        // start after the end a positive time is needed; with the start before the end the next
        // lap must exist as well.
        const std::optional<qint64> inTime = sectionTime(laps, lap, in);
        if (in > -1 && start > end && inTime && *inTime > 0)
            set(row, "InLap", seconds(*inTime));
        else if (in > -1 && start < end && lapOf(laps, lap + 1) && inTime)
            set(row, "InLap", seconds(*inTime));

        const std::optional<qint64> outTime = sectionTime(laps, lap, out);
        // Stays 0 when no out time is found and is written all the same, unlike "InLap", which is
        // left untouched.
        double outLap = 0;
        if (out > 0 && start > end && outTime && *outTime > 0) {
            outLap = seconds(*outTime);
        } else if (out > -1 && start < end && outTime) {
            // A time below one tick means this lap has none, so the next lap's section time is
            // tried.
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
        // Section times of an hour or more are skipped like missing ones.
        const double hour = 3600.0 * m_ticksPerSecond;
        readSectionTimes(laps, lap, m_inTimes);
        for (int i = 0; i < m_inTimes.size(); ++i) {
            const qint64 time = m_inTimes[i];
            if (time <= 0 || time >= hour)
                continue;
            setNumber(row, m_inFields[i], seconds(time));
            // One lap supplies both sets of columns, so each section time goes to its in and its
            // out field. The field lists must run parallel to the times.
            setNumber(row, m_outFields[i], seconds(time));
        }
    }
    writeLapTimes(row, laps, lap - 1, PrePitNames, 1);
    writeLapTimes(row, laps, lap + 1, PostPitNames, 1);
}

// Used when the car comes in on one lap and goes out on the next. For a stop on lap 30 the out
// times come from lap 31, "Pit-1" is lap 29 and "Pit+1" lap 32, which puts "Pit+4" on lap 35, the
// furthest lap a row reads.
void PitStopRowWriter::writeNextLap(int row, const Laps &laps, int lap)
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
    // Without this option "Pit+4" stays empty, and the row becomes finished only through the lap
    // count in writeCar.
    if (m_in.options.postPitLaps)
        writeLapTimes(row, laps, lap + 2, PostPitNames, 1);
}

// Takes the tyre noted for the stop lap, else the one of the lap before. With neither, the cell
// keeps what it had.
void PitStopRowWriter::writeTyre(int row, const Laps &laps, int lap)
{
    const TLapTimes *at = lap >= 1 ? lapOf(laps, lap) : nullptr;
    const TLapTimes *before = lap >= 1 ? lapOf(laps, lap - 1) : nullptr;
    if (at && !at->TireType.isEmpty())
        setText(row, "Tire", at->TireType);
    else if (before && !before->TireType.isEmpty())
        setText(row, "Tire", before->TireType);
}

// Fills the row of one stop. Many cells are written only when their source has a value, so on a
// repeated write an earlier value stays until a new one replaces it.
void PitStopRowWriter::writeStop(const TCompetitorInfo &car, int index)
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
    // Without an elapsed time the two stamps are subtracted; they count days, so a difference of
    // 0.05 is 4320 seconds.
    if (stop.ElapsedTime >= 1)
        set(row, "ElapsedTime", seconds(stop.ElapsedTime));
    else if (m_in.session.StartDateTime > 0 && stop.EndStamp > 0)
        set(row, "ElapsedTime", (stop.EndStamp - m_in.session.StartDateTime) * 86400.0);
    // The first stop counts from the start of the race. A second stop on lap 45 after one on lap
    // 20 gives 25.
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

// Adds a closing row for the last stint, on the car's current lap, once both the session's and the
// car's status letters allow it. As "Pit+4" is not written here, the row stays open and follows
// the car's data at each refresh.
void PitStopRowWriter::writeChecker(const TCompetitorInfo &car)
{
    const auto startsWithAny = [](const QString &text, const char *letters) {
        return !text.isEmpty() && QLatin1String(letters).contains(text.front());
    };
    const int stops = int(car.PitStopList.size());
    // A stop on the current lap or later already has that key, and the closing row would overwrite
    // it.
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
    // The lap of -1 asks for the estimate, which needs both economies.
    if (car.FuelEconomyGreen > 0 && car.FuelEconomyYellow > 0)
        writeFuel(row, car, -1, lapsSincePit, green, yellow);
    if (m_in.session.RunType == u"R") {
        // There is no stop behind this row, so these are set to 0, which PitStopCellStyle draws as
        // blank in a Float field.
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
