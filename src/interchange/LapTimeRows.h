#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class IniFile;

// One row of the "Lap Times " page: a car whose laps go into the live workbook, the sheet that takes them
// and the start cell of each item's column ("B1": lap n goes to row 1 + n). An empty cell is not written.
struct TLapTimeSettings
{
    enum Cell {
        CarNrCell,
        LapCell,
        LapTimeCell,
        FlagCell,
        CrossingCell,
        DriverCell,
        ElapsedTimeCell,
        RankCell,
        DiffCell,
        GapCell,
        CellCount
    };
    // The settings keys of the cells, in Cell order.
    static const std::array<QString, CellCount> &cellKeys();
    static const std::array<QString, CellCount> &defaultCells();
    // "S01Cell", "S02Cell", ...: the key of section box k (from 0).
    static QString sectionKey(int k);

    QString carNumber; // the check box's caption
    bool enabled = false;
    QString sheet = QStringLiteral("Select");
    std::array<QString, CellCount> cells = defaultCells();
    // One start cell per track section known when the row was built; box k stands for section "S01" + k.
    QStringList sectionCells;
    // The last lap written completely; the next pass goes on from there.
    int LastLapUpdated = 0;
};

// The rows of the "Lap Times " page in page order, and their "Car_" sections of a settings file.
class LapTimeRows
{
public:
    const QList<TLapTimeSettings> &rows() const { return m_rows; }
    TLapTimeSettings &row(int index) { return m_rows[index]; }
    int size() const { return int(m_rows.size()); }

    // A new row at the end for a car number not listed yet (compared exactly: "12" is not " 12"), with one
    // section cell per track section; false, and nothing added, for an empty or listed number.
    bool AddCarToList(const QString &carNumber, int sectionCount);
    // Removes the row's contents: every later row's contents, its last lap written included, move up one
    // row, and the last row goes. Section cells move where both rows have the box.
    void deleteRow(int index);
    void clear() { m_rows.clear(); }
    // Every row after the first takes the first row's sheet.
    void applyFirstSheetToAll();

    // Writes every row into "Car_0", "Car_1", ... and erases the section just after the last row, so a
    // shorter list ends where it should.
    void save(IniFile &file) const;
    // Replaces the rows by those of the file's "Car_" sections up to the first missing index; a section
    // without a car number adds no row. Keys that are absent keep the new row's defaults.
    void load(const IniFile &file, int sectionCount);

private:
    QList<TLapTimeSettings> m_rows;
};

// The car numbers of the live cars whose class is exactly that name (case matters), in list order.
QStringList CarNumbersInClass(const QString &className);
// Every live car's number, in list order.
QStringList AllCarNumbers();
