#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class GridModel;
class IniFile;

// The fuel economy grid as a CSV file, and a CSV list of cars with their economies, tank capacity, driver
// and class read into the session and FuelEconomy.ini.

// Files larger than this are refused by the import.
constexpr qsizetype MaxFuelEconomyCsvBytes = 1024 * 1024;

// The grid as CSV: the titles with the economy columns renamed "GREEN(MPG)" / "YELLOW(MPG)" (metric:
// "Green(L/100KM)" / "Yellow(L/100KM)"), then every row as shown; fields holding a comma or a quote are
// quoted. CR LF line ends.
QString FuelEconomyExportText(const GridModel &grid, bool metric);

struct FuelEconomyImportLine
{
    QString car;
    QString driver;
    QString className;
    // mpg and gallons; none where the file gives no positive number
    std::optional<double> green;
    std::optional<double> yellow;
    std::optional<double> capacity;
};

struct FuelEconomyImport
{
    QList<FuelEconomyImportLine> lines;
    QString error; // the file could not be read; nothing is applied then
};

// The header picks the columns (CAR or NR; DRIVER; GREEN(MPG), GREEN(L/100KM), GREENECONOMY, GREEN; the
// same for YELLOW; CAPACITY or FUELCAPACITY; CLS, CLASS or CLASSNAME). A column marked L/100KM makes the
// economy metric and, after the yellow column, the capacity litres. Lines without a car are skipped; a
// file over MaxFuelEconomyCsvBytes, an empty one or one without a car column gives an error.
FuelEconomyImport ReadFuelEconomyImport(const QByteArray &bytes);

// Each line's car (added when absent) takes its driver when it has none, its class when it has none, and
// the values the line gives; the file gets the car's positive economies.
void ApplyFuelEconomyImport(const FuelEconomyImport &import, IniFile &file);
