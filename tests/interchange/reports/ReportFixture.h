#pragma once

#include "interchange/reports/ExportTheoretical.h"
#include "platform/ScriptedDialogs.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "support/FakeSpreadsheetBackend.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

// The Excel interface window as the reports see it: a report workbook "Report.xlsx" open in the fake
// spreadsheet, its sheet list as the sheet boxes hold it, and the captions set.
class FakeReportWindow : public ReportWorkbookLink
{
public:
    FakeReportWindow()
    {
        fake.connect();
        book = fake.addOpenWorkbook(QStringLiteral("Report.xlsx"),
                                    {QStringLiteral("Laps"), QStringLiteral("Report")});
        sheetNames = fake.sheetNames(QStringLiteral("Report.xlsx"));
        fake.clearCalls();
    }

    SpreadsheetBackend &backend() override { return fake; }
    std::optional<SpreadsheetBackend::Workbook> reportWorkbook() override { return book; }
    QStringList reportSheetNames() override { return sheetNames; }
    // As "Load" does: the lists take the workbook's sheets as they are now.
    void reloadReportWorkbook() override
    {
        ++reloads;
        sheetNames = fake.sheetNames(QStringLiteral("Report.xlsx"));
    }
    void setCaption(const QString &caption) override { captions << caption; }

    // A written cell's value, or none.
    std::optional<CellValue> value(int row, int column) const
    {
        const FakeSpreadsheetBackend::Cell *cell =
            fake.cell(QStringLiteral("Report.xlsx"), QStringLiteral("Report"), row, column);
        return cell ? std::optional<CellValue>(cell->value) : std::nullopt;
    }
    SpreadsheetBackend::CellState state(int row, int column)
    {
        return fake.cellState(fake.sheetNamed(book, QStringLiteral("Report")), row, column);
    }
    // The calls of one operation, as the fake logs them.
    QStringList callsOf(const QString &operation) const
    {
        return fake.calls().filter(QRegularExpression(u'^' + operation + u' '));
    }

    FakeSpreadsheetBackend fake;
    SpreadsheetBackend::Workbook book;
    QStringList sheetNames;
    int reloads = 0;
    QStringList captions;
};

// A fresh live model with cars added by the tests; each report ranks them when it exports.
class ReportTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ResetModelGlobals();
        LiveSessionInfo.TicksPerMs = 1;
        DefaultCarColor = clSilver;
        FollowedCars.clear();
        settings.theoreticalSheet = QStringLiteral("report"); // the list says "Report"
    }
    void TearDown() override
    {
        ResetModelGlobals();
        FollowedCars.clear();
    }

    // A car with its theoretical lap (the sum of its best sections, 0 for none) and fast lap in ms.
    TCompetitorInfo &addCar(const QString &number, qint64 theoretical, qint64 fastLap = 0)
    {
        TCompetitorInfo car;
        car.Number = car.CarNumber = number;
        car.Driver = QStringLiteral("Driver ") + number;
        car.Engine = QStringLiteral("Engine ") + number;
        car.CarColor = DefaultCarColor;
        car.BestSections.LapTime = theoretical;
        car.FastTime = fastLap;
        LiveCompetitors.append(car);
        return LiveCompetitors[LiveCompetitors.size() - 1];
    }

    void addSection(const QString &name, const QString &type, double miles = 0)
    {
        TSectionData section;
        section.Name = name;
        section.Type = type;
        section.Length = miles;
        Track.SectionList.append(section);
    }

    ReportOutcome exportTheoretical() { return ExportTheoretical(window, settings, style); }

    FakeReportWindow window;
    ScriptedDialogs dialogs;
    DialogsScope dialogsScope{dialogs};
    ReportExportSettings settings;
    ReportStyle style{0x00C08000, 0x0000FFFF, 0x00FFFF00, 3};
};

// A report table's column titles, left to right.
inline QStringList columnTitles(const ReportTable &table)
{
    QStringList titles;
    for (const ReportColumn &column : table.columns)
        titles << column.title;
    return titles;
}

// Each choice of the speed and engine columns with the titles it adds after the fixed ones.
struct OptionalColumnsCase
{
    bool speed;
    bool engine;
    QStringList after;
};
inline const OptionalColumnsCase OptionalColumnsCases[] = {
    {false, false, {}},
    {false, true, {QStringLiteral("Engine")}},
    {true, false, {QStringLiteral("Speed")}},
    {true, true, {QStringLiteral("Speed"), QStringLiteral("Engine")}},
};

inline const QString ExportingTheoretical =
    QStringLiteral("Excel Interface - Exporting Theoretical Lap Report.");
inline const QString TheoreticalComplete =
    QStringLiteral("Excel Interface - Theoretical Lap Report Complete.");
inline const QString InteractiveMode = QStringLiteral("Please make sure Excel is not in Interactive Mode.");
