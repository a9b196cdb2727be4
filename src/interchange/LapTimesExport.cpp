#include "LapTimesExport.h"

#include "platform/TextLog.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelGlobals.h"

namespace {

const QString interactiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");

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
            if (found < 0 || (m_lap == 0 && LiveCompetitors[found].Laps <= row.LastLapUpdated)) {
                nextRow();
                continue;
            }
            TCompetitorInfo &car = LiveCompetitors[found];
            m_lap = std::max(m_lap, 1);
            if (m_lap >= car.LapList.size()) {
                nextRow();
                continue;
            }
            const int j = m_lap++;
            TLapTimes &lap = car.LapList[j];
            if (lap.LapTime <= 0)
                return true;
            if (lap.Lap <= 0)
                lap.Lap = j;
            try {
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
    row.LastLapUpdated = lap.Lap;
}

std::unique_ptr<SlicedJob> RefreshLapTimesJob(LapTimesTarget &target)
{
    return std::make_unique<RefreshJob>(target);
}

void UpdateNewLapTimes(LapTimesTarget &target)
{
    LapTimeRows &rows = target.lapTimeRows();
    for (int i = 0; i < rows.size(); ++i) {
        const qint32 found = rows.row(i).enabled ? FindCompetitor(rows.row(i).carNumber) : -1;
        if (found < 0)
            continue;
        TCompetitorInfo &car = LiveCompetitors[found];
        for (int lap = rows.row(i).LastLapUpdated + 1; lap <= car.Laps && lap < car.LapList.size(); ++lap) {
            const int before = rows.row(i).LastLapUpdated;
            TLapTimes &entry = car.LapList[lap];
            if (entry.Lap <= 0)
                entry.Lap = lap;
            UpdateLapTimes(target, rows.row(i), entry);
            // A refused cell ends the row; the next tick tries the lap again.
            if (rows.row(i).LastLapUpdated == before)
                break;
        }
    }
}
