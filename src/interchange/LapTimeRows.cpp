/*
 * Keeps the list of cars to export with their sheets and start cells, and stores it as numbered
 * sections of a settings file. AddCarToList is the one way a row gets in, for new cars and for
 * loaded ones, so car numbers are neither empty nor repeated when added. The last lap written is
 * not saved: loaded rows start again at 0. The car number lists at the end are read from the live
 * session and do not touch the rows.
 */
#include "LapTimeRows.h"

#include "platform/IniFile.h"
#include "session/ModelGlobals.h"

namespace {

QString carSection(int index)
{
    return QStringLiteral("Car_%1").arg(index);
}

} // namespace

// The index is a Cell value, and save and load use it for both the key and the cell, so the order
// here must follow the enum.
const std::array<QString, TLapTimeSettings::CellCount> &TLapTimeSettings::cellKeys()
{
    static const std::array<QString, CellCount> keys = {
        QStringLiteral("CarNrCell"),       QStringLiteral("LapCell"),      QStringLiteral("LapTimeCell"),
        QStringLiteral("FlagCell"),        QStringLiteral("CrossingCell"), QStringLiteral("DriverCell"),
        QStringLiteral("ElapsedTimeCell"), QStringLiteral("RankCell"),     QStringLiteral("DiffCell"),
        QStringLiteral("GapCell")};
    return keys;
}

const std::array<QString, TLapTimeSettings::CellCount> &TLapTimeSettings::defaultCells()
{
    // Flag defaults to E and SF to D, although SF stands right of Flag on the page.
    static const std::array<QString, CellCount> cells = {
        QStringLiteral("A1"), QStringLiteral("B1"), QStringLiteral("C1"), QStringLiteral("E1"),
        QStringLiteral("D1"), QStringLiteral("F1"), QStringLiteral("G1"), QStringLiteral("H1"),
        QStringLiteral("I1"), QStringLiteral("J1")};
    return cells;
}

// Box 0 gives "S01Cell" and box 11 gives "S12Cell".
QString TLapTimeSettings::sectionKey(int k)
{
    return QStringLiteral("S%1Cell").arg(k + 1, 2, 10, QLatin1Char('0'));
}

// The new section boxes are empty, so no section time is written until the user names a start
// cell.
bool LapTimeRows::AddCarToList(const QString &carNumber, int sectionCount)
{
    if (carNumber.isEmpty())
        return false;
    for (const TLapTimeSettings &row : std::as_const(m_rows))
        if (row.carNumber == carNumber)
            return false;
    TLapTimeSettings row;
    row.carNumber = carNumber;
    for (int k = 0; k < sectionCount; ++k)
        row.sectionCells.append(QString());
    m_rows.append(row);
    return true;
}

// Deleting row 1 of cars A, B, C copies C into row 1 and then drops the old row 2. The fields are
// copied one by one, so a field added to TLapTimeSettings has to be copied here as well. An index
// outside the list changes nothing.
void LapTimeRows::deleteRow(int index)
{
    if (index < 0 || index >= m_rows.size())
        return;
    for (int j = index; j + 1 < m_rows.size(); ++j) {
        TLapTimeSettings &row = m_rows[j];
        const TLapTimeSettings &next = m_rows[j + 1];
        row.carNumber = next.carNumber;
        row.enabled = next.enabled;
        row.sheet = next.sheet;
        row.cells = next.cells;
        // Rows built with different section counts have lists of different length; the shorter one
        // sets the limit, and the row keeps its own number of boxes.
        for (int k = 0; k < row.sectionCells.size() && k < next.sectionCells.size(); ++k)
            row.sectionCells[k] = next.sectionCells[k];
        // The last lap written belongs to the car, so a moved car neither skips nor rewrites laps.
        row.LastLapUpdated = next.LastLapUpdated;
    }
    m_rows.removeLast();
}

// Starting at 1 also means that first() is not called on an empty list.
void LapTimeRows::applyFirstSheetToAll()
{
    for (qsizetype i = 1; i < m_rows.size(); ++i)
        m_rows[i].sheet = m_rows.first().sheet;
}

void LapTimeRows::save(IniFile &file) const
{
    const auto &keys = TLapTimeSettings::cellKeys();
    for (int i = 0; i < m_rows.size(); ++i) {
        const TLapTimeSettings &row = m_rows[i];
        const QString section = carSection(i);
        file.writeString(section, QStringLiteral("RegNr"), row.carNumber);
        file.writeBool(section, QStringLiteral("Enabled"), row.enabled);
        file.writeString(section, QStringLiteral("Sheet"), row.sheet);
        // Every cell is kept, so after a restart no item writes into the user's other columns.
        for (int c = 0; c < TLapTimeSettings::CellCount; ++c)
            file.writeString(section, keys[c], row.cells[c]);
        for (int k = 0; k < row.sectionCells.size(); ++k)
            file.writeString(section, TLapTimeSettings::sectionKey(k), row.sectionCells[k]);
    }
    // Loading stops at the first missing index, so one erased section is enough. With 3 rows,
    // "Car_3" goes; an older "Car_4" may stay in the file but is not reached.
    if (file.sectionExists(carSection(int(m_rows.size()))))
        file.eraseSection(carSection(int(m_rows.size())));
}

void LapTimeRows::load(const IniFile &file, int sectionCount)
{
    m_rows.clear();
    const auto &keys = TLapTimeSettings::cellKeys();
    for (int i = 0; file.sectionExists(carSection(i)); ++i) {
        const QString section = carSection(i);
        // A repeated car number is refused too, so the first of two sections for the same car
        // wins. The loop still goes on to the next index.
        if (!AddCarToList(file.readString(section, QStringLiteral("RegNr")), sectionCount))
            continue;
        // AddCarToList has just appended this row, so last() is the one to fill. Its present
        // values serve as the defaults of the reads below.
        TLapTimeSettings &row = m_rows.last();
        row.enabled = file.readBool(section, QStringLiteral("Enabled"), row.enabled);
        row.sheet = file.readString(section, QStringLiteral("Sheet"), row.sheet);
        for (int c = 0; c < TLapTimeSettings::CellCount; ++c)
            row.cells[c] = file.readString(section, keys[c], row.cells[c]);
        for (int k = 0; k < row.sectionCells.size(); ++k)
            row.sectionCells[k] =
                file.readString(section, TLapTimeSettings::sectionKey(k), row.sectionCells[k]);
    }
}

// Empty or repeated numbers are passed on as they are; AddCarToList is what refuses them.
QStringList CarNumbersInClass(const QString &className)
{
    QStringList numbers;
    for (const TCompetitorInfo &car : LiveCompetitors)
        if (car.Class == className)
            numbers.append(car.Number);
    return numbers;
}

QStringList AllCarNumbers()
{
    QStringList numbers;
    for (const TCompetitorInfo &car : LiveCompetitors)
        numbers.append(car.Number);
    return numbers;
}
