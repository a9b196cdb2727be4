#pragma once

#include "session/CompetitorInfo.h"
#include "session/SessionInfo.h"

#include <QHash>
#include <QList>
#include <QString>

class GridModel;
class IniFile;

// The per-car fuel economy grid of the editor's "Pit Stops" tab. The cars keep mpg; a metric grid shows
// L/100 km. Each row keeps the car's full economy behind its rounded text, so showing the tab and saving it
// again changes no value the user did not retype.

enum FuelEconomyColumn {
    EconomyCar,
    EconomyDriver,
    EconomyGreen,
    EconomyYellow,
    EconomyCorrected,
    FuelEconomyColumnCount
};

struct FuelEconomyRow
{
    QString car;
    QString driver;
    double green = 0;  // mpg
    double yellow = 0; // mpg
    bool corrected = false;
};

// "(mpg)" or "(L/100Km)": the title of both economy columns.
QString FuelEconomyTitle(bool metric);
// An economy as the grid shows it: 3 significant digits with 2 decimals in mpg, 4 in L/100 km.
QString FuelEconomyCellText(double mpg, bool metric);

class FuelEconomyTable
{
public:
    // The show step: one row per car in list order. A car without an economy takes the file's defaults
    // (3.2 / 8.0 without a file) into its record; a row's economy is the car's section of the file over the
    // car's own figures.
    void show(ArrayOfCompetitors &cars, const IniFile &file, bool metric);

    const QList<FuelEconomyRow> &rows() const { return m_rows; }
    bool metric() const { return m_metric; }

    // Titles and rows into the grid; at least one empty row below the titles.
    void fillGrid(GridModel &grid) const;
    // The economy a cell stands for, in mpg: the kept value while the cell shows its text, else the typed
    // number. None for text that is no number; 0 for an empty or non-positive cell.
    std::optional<double> cellEconomy(const GridModel &grid, int column, int row) const;

private:
    QList<FuelEconomyRow> m_rows;
    QHash<QString, qsizetype> m_rowOfCar;
    bool m_metric = false;
};

// Reset: every row of the grid shows the default boxes' economies.
void ResetFuelEconomyGrid(GridModel &grid, const QString &green, const QString &yellow);

// The tab's boxes Save reads, as typed (metric boxes in km, litres and L/100 km).
struct FuelEconomyBoxes
{
    QString green;
    QString yellow;
    QString capacity;
    QString trackLength;
    QString totalLaps;
    QString paceLaps;
    QString raceDuration;
    QString pitTime;
};

// Everything a Save applies, read and checked before anything changes.
struct FuelEconomySave
{
    struct Car
    {
        QString number;
        double green = 0;  // mpg
        double yellow = 0; // mpg
    };
    double green = 0; // default economies, mpg
    double yellow = 0;
    double capacity = 0;    // gallons
    double trackLength = 0; // miles
    qint32 totalLaps = 0;
    qint32 paceLaps = 0;
    double raceDuration = 0; // seconds
    qint32 pitStopTime = 0;  // ticks
    QList<Car> cars;
    QString error; // the box or cell that did not read; nothing is applied then
};

FuelEconomySave ReadFuelEconomySave(const FuelEconomyBoxes &boxes, const GridModel &grid,
                                    const FuelEconomyTable &table, int ticksPerMs);

// Applies a save that read without error: the pit stop time, the default tank capacity, the session's track
// length, laps, pace laps and duration, and each row's car (found by number, added when absent): its
// economies, tank, pit windows and stint fuel; the file gets the defaults and each car's economies.
void ApplyFuelEconomySave(const FuelEconomySave &save, IniFile &file, TSessionInfo &session);

// Moves the file to its backup: copies it over any old backup and removes it only when the copy is there.
// False (the file kept) when the copy failed; true also when there is no file.
bool BackUpFuelEconomyFile(const QString &fileName, const QString &backupName);
