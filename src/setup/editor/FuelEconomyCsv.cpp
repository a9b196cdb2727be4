/*
 * Turns the fuel economy grid into CSV text and reads such a list back into the live cars and the
 * economy file. The import has two stages: ReadFuelEconomyImport only parses, changing no car, and
 * converts the figures to mpg and gallons; ApplyFuelEconomyImport then writes them to
 * LiveCompetitors and the file. An error leaves the list of lines empty, so applying it changes
 * nothing. The exported titles match names the import looks for once it has upper-cased the
 * header.
 */
#include "setup/editor/FuelEconomyCsv.h"

#include "common/NumberText.h"
#include "common/Units.h"
#include "platform/TextDecoding.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/FuelArithmetic.h"
#include "session/FuelEconomyFile.h"
#include "session/ModelGlobals.h"
#include "setup/editor/FuelEconomyTable.h"
#include "ui/grid/GridExport.h"
#include "ui/grid/GridModel.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

// One CSV line into fields; a field in double quotes may hold commas and doubled quotes.
QStringList splitLine(QStringView line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c != u'"')
                field += c;
            else if (i + 1 < line.size() && line[i + 1] == u'"')
                field += line[++i];
            else
                quoted = false;
        } else if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            fields.append(field);
            field.clear();
        } else {
            field += c;
        }
    }
    // The last field has no comma after it, so it is added here; even an empty line gives one
    // empty field.
    fields.append(field);
    return fields;
}

// The first of the names the header holds: its column and the name found; column -1 when none.
std::pair<int, QString> findColumn(const QStringList &header, std::initializer_list<const char *> names)
{
    // The order of the names decides, not that of the columns: a header "NR,CAR" searched for CAR,
    // then NR gives column 1.
    for (const char *name : names)
        if (const int column = int(header.indexOf(QLatin1String(name))); column >= 0)
            return {column, QLatin1String(name)};
    return {-1, {}};
}

QString field(const QStringList &fields, int column)
{
    // Covers both a column the header lacks (-1) and a line shorter than the header; either reads
    // as empty.
    return column >= 0 && column < fields.size() ? fields[column].trimmed() : QString();
}

std::optional<double> positive(const QStringList &fields, int column)
{
    const std::optional<double> value = ReadDecimal(field(fields, column));
    // Written as !(> 0) so that a NaN is refused too.
    if (!value || !(*value > 0))
        return std::nullopt;
    return value;
}

} // namespace

QString FuelEconomyExportText(const GridModel &grid, bool metric)
{
    QStringList titles = grid.titles();
    const QString unit = FuelEconomyTitle(metric);
    const QStringList renamed =
        metric ? QStringList{QStringLiteral("Green(L/100KM)"), QStringLiteral("Yellow(L/100KM)")}
               : QStringList{QStringLiteral("GREEN(MPG)"), QStringLiteral("YELLOW(MPG)")};
    // Both economy columns carry the same title, so order alone tells them apart: the first match
    // becomes green, the second yellow.
    qsizetype next = 0;
    for (QString &title : titles)
        if (title == unit && next < renamed.size())
            title = renamed[next++];
    QString text;
    for (int row = 0; row < grid.rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < grid.columnCount(); ++column)
            cells.append(CsvValue(row == 0 ? titles[column] : grid.cell(column, row), u','));
        text += cells.join(u',') + QStringLiteral("\r\n");
    }
    return text;
}

FuelEconomyImport ReadFuelEconomyImport(const QByteArray &bytes)
{
    FuelEconomyImport import;
    if (bytes.size() > MaxFuelEconomyCsvBytes) {
        import.error = QStringLiteral("The file is larger than 1 MB and is not a fuel economy list.");
        return import;
    }
    QString text = DecodeEightBitText(bytes);
    // A byte order mark left in place would cling to the first column name, and that name would
    // not be found.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // "\r\n" has to stand first, or a CR LF would count as two line ends.
    const QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
    if (lines.isEmpty() || lines.first().trimmed().isEmpty()) {
        import.error = QStringLiteral("The file has no header line and is not a fuel economy list.");
        return import;
    }
    // Upper-casing lets the names below match in any letter case, "Green(L/100KM)" included.
    QStringList header = splitLine(lines.first().toUpper().trimmed());
    for (QString &name : header)
        name = name.trimmed();

    const int car = findColumn(header, {"CAR", "NR"}).first;
    if (car < 0) {
        import.error = QStringLiteral("The file has no Car or Nr column and is not a fuel economy list.");
        return import;
    }
    const int driver = findColumn(header, {"DRIVER"}).first;
    // Economies start in mpg unless a column is marked L/100KM; the capacity follows the yellow column.
    bool metric = false;
    const auto [green, greenName] =
        findColumn(header, {"GREEN(MPG)", "GREEN(L/100KM)", "GREENECONOMY", "GREEN"});
    // Only a name with a bracket states a unit; others leave metric as it is. With GREEN(L/100KM)
    // and a plain YELLOW, the yellow figures are read as metric too and the capacity as litres.
    if (greenName.contains(u'('))
        metric = greenName == u"GREEN(L/100KM)";
    // Kept apart because the yellow column may still change metric.
    const bool greenMetric = metric;
    const auto [yellow, yellowName] =
        findColumn(header, {"YELLOW(MPG)", "YELLOW(L/100KM)", "YELLOWECONOMY", "YELLOW"});
    if (yellowName.contains(u'('))
        metric = yellowName == u"YELLOW(L/100KM)";
    const int capacity = findColumn(header, {"CAPACITY", "FUELCAPACITY"}).first;
    const int className = findColumn(header, {"CLS", "CLASS", "CLASSNAME"}).first;

    // The division meets no zero, as positive lets none through.
    const auto economy = [](std::optional<double> value, bool inMetric) -> std::optional<double> {
        if (value && inMetric)
            return MpgToLitresPer100Km / *value;
        return value;
    };
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QStringList fields = splitLine(lines[i]);
        FuelEconomyImportLine line;
        line.car = field(fields, car);
        // This also drops blank lines, such as the piece after the last line end.
        if (line.car.isEmpty())
            continue;
        line.driver = field(fields, driver);
        line.className = field(fields, className);
        line.green = economy(positive(fields, green), greenMetric);
        line.yellow = economy(positive(fields, yellow), metric);
        line.capacity = positive(fields, capacity);
        if (line.capacity && metric)
            *line.capacity /= LitresPerGallon;
        import.lines.append(line);
    }
    return import;
}

void ApplyFuelEconomyImport(const FuelEconomyImport &import, IniFile &file)
{
    for (const FuelEconomyImportLine &line : import.lines) {
        const qint32 index = FindCompetitor(line.car, -1, true);
        if (!LiveCompetitors.isValidIndex(index))
            continue;
        // Taken only after FindCompetitor, which may add the car.
        TCompetitorInfo &car = LiveCompetitors[index];
        if (car.Driver.isEmpty() && !line.driver.isEmpty())
            car.Driver = line.driver;
        // Class name and class number are set together so that they agree.
        if (car.Class.isEmpty() && !line.className.isEmpty()) {
            car.Class = line.className;
            car.ClassNr = FindClass(line.className, true);
        }
        // A figure the line lacks leaves the car's own as it was.
        if (line.green)
            car.FuelEconomyGreen = *line.green;
        if (line.yellow)
            car.FuelEconomyYellow = *line.yellow;
        if (line.capacity)
            car.TankCapacity = *line.capacity;
        // A car without an economy of its own yet writes nothing: a 0 in the file would read as one.
        if ((line.green || line.yellow) && car.FuelEconomyGreen > 0 && car.FuelEconomyYellow > 0)
            WriteCarFuelEconomy(file, car.Number, car.FuelEconomyGreen, car.FuelEconomyYellow);
    }
}
