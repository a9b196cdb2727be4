/*
 * Writes laps of the live session into the workbook in two ways. The refresh job calls
 * UpdateLapTimes for one lap per step and waits for each cell. UpdateNewLapTimes first collects
 * the cells of all new laps, hands them to the backend as one piece of work and takes the result
 * in a callback. Both build their cells with LapTimeCells and record progress in the row's
 * LastLapUpdated, which decides where the next pass starts.
 */
#include "LapTimesExport.h"

#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

#include <mutex>
#include <utility>

namespace {

const QString interactiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

// Sheet names are compared without regard to case, and the backend counts sheets from 1, so the
// name at list position 2 is sheet 3. No match gives no value, which callers take as nothing to
// write.
std::optional<SpreadsheetBackend::Sheet> rowSheet(LapTimesTarget &target, const TLapTimeSettings &row)
{
    const std::optional<SpreadsheetBackend::Workbook> book = target.liveWorkbook();
    if (!book)
        return std::nullopt;
    const QStringList names = target.liveSheetNames();
    for (qsizetype position = 0; position < names.size(); ++position)
        if (names[position].compare(row.sheet, Qt::CaseInsensitive) == 0)
            return target.backend().sheet(*book, int(position) + 1);
    return std::nullopt;
}

// The row and lap indexes are all that is kept between steps; m_lap 0 means the row has not been
// begun. A step returns true after dealing with one lap and false once the rows run out.
class RefreshJob : public SlicedJob
{
public:
    explicit RefreshJob(LapTimesTarget &target)
        : m_target(target)
    {
    }

    bool step() override
    {
        LapTimeRows &rows = m_target.lapTimeRows();
        while (m_row < rows.size()) {
            TLapTimeSettings &row = rows.row(m_row);
            const qint32 found = row.enabled ? FindCompetitor(row.carNumber) : -1;
            // The comparison applies only before a row is begun, since the writes themselves move
            // LastLapUpdated. A car with 10 laps and 7 written starts over at lap 1, and that
            // write sets the mark back to 1.
            if (found < 0 || (m_lap == 0 && LiveCompetitors[found].Laps <= row.LastLapUpdated)) {
                nextRow();
                continue;
            }
            TCompetitorInfo &car = LiveCompetitors[found];
            // Laps start at index 1 of LapList; entry 0 is not written.
            m_lap = std::max(m_lap, 1);
            if (m_lap >= car.LapList.size()) {
                nextRow();
                continue;
            }
            // Counting on before the write means a lap that fails cannot hold the job in place.
            const int j = m_lap++;
            TLapTimes &lap = car.LapList[j];
            if (lap.LapTime <= 0)
                return true;
            // The lap number decides the sheet row, so a lap without one takes its list index, and
            // the live entry keeps it.
            if (lap.Lap <= 0)
                lap.Lap = j;
            try {
                // UpdateLapTimes deals with a refused sheet or cell itself. The catch is for a
                // SpreadsheetError thrown elsewhere in it, so that the job goes on with the next
                // lap.
                UpdateLapTimes(m_target, row, lap);
            } catch (const SpreadsheetError &failure) {
                LogFile().writeError(QStringLiteral("Refresh lap times"), failure.message());
            }
            return true;
        }
        return false;
    }

private:
    void nextRow()
    {
        ++m_row;
        m_lap = 0;
    }

    LapTimesTarget &m_target;
    int m_row = 0;
    int m_lap = 0;
};

} // namespace

void UpdateLapTimes(LapTimesTarget &target, TLapTimeSettings &row, const TLapTimes &lap)
{
    std::optional<SpreadsheetBackend::Sheet> sheet;
    try {
        sheet = rowSheet(target, row);
    } catch (const SpreadsheetError &failure) {
        LogFile().writeError(QStringLiteral("Lap times"), failure.message());
        target.setCaption(interactiveMode);
        return;
    }
    if (!sheet)
        return;
    SpreadsheetBackend &backend = target.backend();
    for (const LapTimeCell &cell : LapTimeCells(row, lap, target.lapTimeFormat(), Track)) {
        try {
            backend.put(*sheet, cell.row, cell.column, cell.value);
        } catch (const SpreadsheetError &failure) {
            LogFile().writeError(QStringLiteral("Lap times"), failure.message());
            target.setCaption(cell.label + QStringLiteral(" - ") + interactiveMode);
            return;
        }
    }
    // Reached only when no cell was refused. The mark is set, not raised, so writing an earlier
    // lap moves it back.
    row.LastLapUpdated = lap.Lap;
}

std::unique_ptr<SlicedJob> RefreshLapTimesJob(LapTimesTarget &target)
{
    return std::make_unique<RefreshJob>(target);
}

namespace {

// One row's laps to write, and how far they got: filled on the office's call thread while the GUI thread
// may already read it (a call the office did not answer in time is left running), hence the lock.
struct RowLaps
{
    // Index and car number together identify the row when the result comes back, as rows may have
    // moved by then.
    int index = 0;
    QString carNumber;
    int position = 0;
    // Each lap number with its finished cells, so the call thread needs neither the session nor
    // the rows.
    QList<std::pair<int, QList<LapTimeCell>>> laps;
};
// Shared by the submitted work and its callback, and so kept alive until both are done with it.
// Book and rows are filled before the submit and only read afterwards; outcomes change during the
// work and are accessed under the lock from then on.
struct RowsWritten
{
    std::optional<SpreadsheetBackend::Workbook> book;
    QList<RowLaps> rows;

    struct Outcome
    {
        int lastWritten = 0;
        // The refused item's label (none when the sheet could not be found) and the office's words.
        std::optional<std::pair<QString, QString>> failed;
    };
    std::mutex lock;
    QList<Outcome> outcomes;

    // Returns a copy, so the caller can go through it without holding the lock.
    QList<Outcome> taken()
    {
        const std::lock_guard guard(lock);
        return outcomes;
    }

    // On the office's call thread.
    void make(SpreadsheetBackend &office)
    {
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const RowLaps &row = rows[r];
            // Still empty if finding the sheet fails, which is how the callback tells that case
            // from a refused cell.
            QString label;
            try {
                const SpreadsheetBackend::Sheet sheet = office.sheet(*book, row.position);
                for (const auto &[lap, cells] : row.laps) {
                    for (const LapTimeCell &cell : cells) {
                        label = cell.label;
                        office.put(sheet, cell.row, cell.column, cell.value);
                    }
                    // The lock covers just the mark and not the calls to the office, so the GUI
                    // thread does not wait for a slow cell.
                    const std::lock_guard guard(lock);
                    outcomes[r].lastWritten = lap;
                }
            } catch (const SpreadsheetError &failure) {
                // A failure ends this row only. If laps 5, 6 and 7 are due and 6 fails,
                // lastWritten stays 5 and the next row is tried.
                const std::lock_guard guard(lock);
                outcomes[r].failed = std::pair(label, failure.message());
            }
        }
    }
};

} // namespace

bool UpdateNewLapTimes(LapTimesTarget &target, std::function<void()> ended, std::function<bool()> targetAlive)
{
    auto written = std::make_shared<RowsWritten>();
    written->book = target.liveWorkbook();
    if (!written->book)
        return false;
    const QStringList names = target.liveSheetNames();
    const LapTimeFormat format = target.lapTimeFormat();
    LapTimeRows &rows = target.lapTimeRows();
    for (int i = 0; i < rows.size(); ++i) {
        const TLapTimeSettings &row = rows.row(i);
        const qint32 found = row.enabled ? FindCompetitor(row.carNumber) : -1;
        if (found < 0)
            continue;
        qsizetype position = 0;
        while (position < names.size() && names[position].compare(row.sheet, Qt::CaseInsensitive) != 0)
            ++position;
        if (position == names.size())
            continue;
        RowLaps laps{i, row.carNumber, int(position) + 1, {}};
        TCompetitorInfo &car = LiveCompetitors[found];
        // With 5 written and 7 completed, laps 6 and 7 are taken. The second bound stops at the
        // end of LapList, whose entry 0 counts towards its size.
        for (int lap = row.LastLapUpdated + 1; lap <= car.Laps && lap < car.LapList.size(); ++lap) {
            TLapTimes &entry = car.LapList[lap];
            if (entry.Lap <= 0)
                entry.Lap = lap;
            laps.laps.append({entry.Lap, LapTimeCells(row, entry, format, Track)});
        }
        if (!laps.laps.isEmpty())
            written->rows.append(std::move(laps));
    }
    if (written->rows.isEmpty())
        return false;
    // Sized before the submit, because make() writes outcomes[r] by the row's index.
    written->outcomes.resize(written->rows.size());

    target.backend().submit(
        QStringLiteral("Lap times"), [written](SpreadsheetBackend &office) { written->make(office); },
        [&target, written, ended = std::move(ended), targetAlive = std::move(targetAlive)](
            const std::optional<SpreadsheetBackend::WorkFailure> &failure) {
            // Comes before any use of target, which is captured by reference and may no longer
            // exist. In that case `ended` does not run either; without a targetAlive function the
            // target counts as alive.
            if (targetAlive && !targetAlive())
                return;
            if (failure)
                LogFile().writeError(QStringLiteral("Lap times"), failure->message);
            // Taken even after a failure, since some laps may have been written before it. A
            // lastWritten of 0 or one not above the row's mark changes nothing below.
            const QList<RowsWritten::Outcome> outcomes = written->taken();
            LapTimeRows &rows = target.lapTimeRows();
            for (qsizetype r = 0; r < outcomes.size(); ++r) {
                const RowLaps &laps = written->rows[r];
                // A row removed or given another car meanwhile keeps what it has.
                if (laps.index < rows.size() && rows.row(laps.index).carNumber == laps.carNumber &&
                    outcomes[r].lastWritten > rows.row(laps.index).LastLapUpdated)
                    rows.row(laps.index).LastLapUpdated = outcomes[r].lastWritten;
                if (const auto &failed = outcomes[r].failed) {
                    LogFile().writeError(QStringLiteral("Lap times"), failed->second);
                    target.setCaption(failed->first.isEmpty()
                                          ? interactiveMode
                                          : failed->first + QStringLiteral(" - ") + interactiveMode);
                }
            }
            // Set after the loop, so this general message replaces a caption that names a single
            // item.
            if (failure)
                target.setCaption(interactiveMode);
            // Runs last, when the marks have been moved on, so a new pass started from it does not
            // pick up the laps just recorded.
            if (ended)
                ended();
        });
    return true;
}
