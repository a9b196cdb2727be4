/*
 * Turns one lap of a car into a list of positioned cell values, without touching the spreadsheet.
 * Tick counts become seconds first and then either text or a double. Each value is paired with the
 * start cell the row holds for it, and the lap number is added to that cell's row.
 */
#include "LapTimeCells.h"

#include "common/CellReferences.h"
#include "common/TimeText.h"
#include "session/LapRecords.h"
#include "session/TrackLookups.h"
#include "session/TrackRecords.h"

#include <QLocale>

namespace {

double seconds(qint64 ticks, const LapTimeFormat &format)
{
    return TickSeconds(ticks, format.ticksPerMs);
}

} // namespace

// 951230 ticks at 10 per millisecond give 95.123 seconds.
double TickSeconds(qint64 ticks, int ticksPerMs)
{
    // Rather than dividing by 0 before the feed said its tick size.
    return double(ticks) / 1000 / std::max(ticksPerMs, 1);
}

// QString::number writes a point whatever the system's locale, so the separator is swapped
// afterwards. Negative decimals count as 0.
QString FixedSecondsText(double seconds, int decimals)
{
    QString text = QString::number(seconds, 'f', std::max(decimals, 0));
    return text.replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

QList<LapTimeCell> LapTimeCells(const TLapTimeSettings &row, const TLapTimes &lap,
                                const LapTimeFormat &format, const TTrackData &track)
{
    const double lapSeconds = seconds(lap.LapTime, format);
    // The order has to match TLapTimeSettings::Cell, because the loop below pairs values[c] with
    // row.cells[c]. The apostrophe makes the car number literal text, so "007" keeps its zeros.
    const std::array<std::pair<CellValue, const char *>, TLapTimeSettings::CellCount> values = {{
        {CellValue(u'\'' + row.carNumber), "CarNr"},
        {CellValue(qint32(lap.Lap)), "Lap"},
        {CellValue(format.lapTimeMinutes ? SecondsToTimeText(lapSeconds, false, format.decimals)
                                         : FixedSecondsText(lapSeconds, format.decimals)),
         "LapTime"},
        {CellValue(lap.TrackStatus), "Flag"},
        {CellValue(lap.LapStatus), "Crossing"},
        {CellValue(lap.Driver), "Driver"},
        {CellValue(SecondsToTimeText(seconds(lap.ElapsedTime, format), false, format.decimals)),
         "ElapsedTime"},
        {CellValue(QString::number(lap.Rank)), "Rank"},
        {CellValue(lap.GapToLeader), "Diff"},
        {CellValue(lap.GapToPrevious), "Gap"},
    }};

    QList<LapTimeCell> cells;
    for (int c = 0; c < TLapTimeSettings::CellCount; ++c) {
        const QString &start = row.cells[c];
        if (start.isEmpty())
            continue;
        // Start cell "C1" and lap 5 give row 1 + 5 = 6 in column 3.
        cells.append({CellRowNumber(start) + lap.Lap, ColumnLettersToNumber(start), values[c].first,
                      QString::fromLatin1(values[c].second)});
    }
    for (int k = 0; k < row.sectionCells.size(); ++k) {
        const QString &start = row.sectionCells[k];
        if (start.isEmpty())
            continue;
        // Box 0 looks up "S01". The index found is the section's place in the track, which need
        // not equal k; it selects the lap's time and is the number shown in the label.
        const int section = FindSection(track, QStringLiteral("S%1").arg(k + 1, 2, 10, QLatin1Char('0')));
        if (section < 0 || section >= lap.Sections.size())
            continue;
        cells.append({CellRowNumber(start) + lap.Lap, ColumnLettersToNumber(start),
                      CellValue(seconds(lap.Sections[section].SectionTime, format)),
                      QStringLiteral("SectionTimes (%1)").arg(section)});
    }
    return cells;
}
