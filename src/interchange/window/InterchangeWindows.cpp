#include "InterchangeWindows.h"

#include "ProgramCalcOptions.h"
#include "TfrmCSVImporter.h"
#include "TfrmExcelInterface.h"
#include "TrackMapPicture.h"
#include "interchange/uno/UnoCalcBackend.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"

#include <QAction>
#include <QCoreApplication>

namespace {

TfrmExcelInterface &excelWindow(QWidget &window)
{
    return static_cast<TfrmExcelInterface &>(window);
}

const QString interfaces = QStringLiteral("ExcelInterfaces");

// The main window's settings load: the main Excel window reads its settings, and the further windows are
// made, hidden, up to [ExcelInterfaces] Count (the current number when the key is absent).
void loadExcelWindows(QWidget &window, const IniFile &settings)
{
    TfrmExcelInterface &main = excelWindow(window);
    main.FormCreate(settings);
    const int count =
        std::max(0, settings.readInteger(interfaces, QStringLiteral("Count"), int(ExcelInterfaces.size())));
    while (ExcelInterfaces.size() > count)
        delete ExcelInterfaces.takeLast().data();
    ExcelInterfaces.resize(count);
    for (QPointer<TfrmExcelInterface> &slot : ExcelInterfaces) {
        if (!slot) {
            slot = new TfrmExcelInterface(main.backend(), &main);
            slot->shareSources(main);
        }
        slot->FormCreate(settings);
    }
}

// The program-settings save: the number of further windows, and each of them; the main Excel window also
// saves itself when it is closed.
void saveExcelWindows(QWidget &window, IniFile &settings)
{
    settings.writeInteger(interfaces, QStringLiteral("Count"), ExcelInterfaces.size());
    for (const QPointer<TfrmExcelInterface> &extra : std::as_const(ExcelInterfaces))
        if (extra)
            extra->SaveSettings(settings);
    excelWindow(window).SaveSettings(settings);
}

// What the main window asks of the Excel windows: which completed laps are news to them, and Close All.
class ExcelWindowHooks : public ExcelInterfaceHooks
{
public:
    explicit ExcelWindowHooks(TfrmMain &main)
        : m_main(main)
    {
    }

    bool excelWantsLap(int index) const override
    {
        const auto *window = qobject_cast<const TfrmExcelInterface *>(
            m_main.programWindow(QStringLiteral("frmExcelInterface")));
        if (!window)
            return false;
        if (window->gapAheadChecked())
            return true;
        return LiveCompetitors.isValidIndex(index) && !TeamCar.Number.isEmpty() &&
               LiveCompetitors[index].Number == TeamCar.Number;
    }

    void closeFurtherWindows() override
    {
        for (const QPointer<TfrmExcelInterface> &extra : std::as_const(ExcelInterfaces))
            if (extra && extra->isVisible())
                extra->close();
    }

private:
    TfrmMain &m_main;
};

// The main window's Import command shows the importer through this.
class CsvImporterWindowHooks : public CsvImporterHooks
{
public:
    explicit CsvImporterWindowHooks(TfrmCSVImporter &window)
        : m_window(&window)
    {
    }
    void ShowModal(const QString &folder) override
    {
        if (m_window)
            m_window->ShowModal(folder);
    }

private:
    QPointer<TfrmCSVImporter> m_window;
};

QWidget *createCsvImporter(TfrmMain &main)
{
    auto *window = new TfrmCSVImporter(&main);
    window->hooks().database = [&main] { return main.sessionDatabase(); };
    window->hooks().programFile = QCoreApplication::applicationFilePath();
    window->hooks().disconnectFeed = [&main] {
        if (QAction *item = main.menuItem(QStringLiteral("mnuConnecttoTimingScoring"));
            item && item->isChecked())
            item->trigger();
    };
    main.neighbours().csvImporter = std::make_unique<CsvImporterWindowHooks>(*window);
    return window;
}

std::unique_ptr<ExcelInterfaceHooks> makeExcelWindowHooks(TfrmMain &main)
{
    return std::make_unique<ExcelWindowHooks>(main);
}

std::function<UnoCalcOptions()> &officeOptions()
{
    static std::function<UnoCalcOptions()> options;
    return options;
}

// The spreadsheet of one run. The Excel windows share it, and it goes with the last of them while the
// program closes: let go only when the process ends, the office runtime's own objects would be gone first
// and releasing a reference to the office would crash the program.
std::shared_ptr<SpreadsheetBackend> programSpreadsheet()
{
    // The settings as the window is made: the choice of windows holds for the whole run.
    return std::make_shared<UnoCalcBackend>(
        officeOptions() ? officeOptions()()
                        : ProgramCalcOptions(IniFile(ExcelSettingsFile(), IniFile::Mode::InMemory)));
}

} // namespace

void InstallInterchangeWindows(std::function<UnoCalcOptions()> office)
{
    officeOptions() = std::move(office);
    InstallWindowRoutines(QStringLiteral("frmCSVImporter"), {createCsvImporter, nullptr, nullptr, nullptr});
    InstallExcelInterfaceHooks(makeExcelWindowHooks);
    InstallWindowRoutines(QStringLiteral("frmExcelInterface"),
                          {[](TfrmMain &main) -> QWidget * {
                               auto *window = new TfrmExcelInterface(programSpreadsheet(), &main);
                               window->setMapPicture([&main] { return PrimaryMapPicture(main); });
                               window->setSessionDatabase([&main]() -> DbConnection * {
                                   SessionDatabase *database = main.sessionDatabase();
                                   return database ? &database->connection() : nullptr;
                               });
                               return window;
                           },
                           loadExcelWindows, saveExcelWindows,
                           // "Export to Excel" shows the main window and every further one that is hidden.
                           [](TfrmMain &, QWidget &window, bool) {
                               window.show();
                               window.raise();
                               for (const QPointer<TfrmExcelInterface> &extra :
                                    std::as_const(ExcelInterfaces))
                                   if (extra && !extra->isVisible())
                                       extra->show();
                           }});
}
