#include "InterchangeWindows.h"

#include "TfrmExcelInterface.h"
#include "interchange/uno/UnoCalcBackend.h"
#include "mainwindow/ProgramWindows.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"

namespace {

TfrmExcelInterface &excelWindow(QWidget &window)
{
    return static_cast<TfrmExcelInterface &>(window);
}

} // namespace

SpreadsheetBackend &ProgramSpreadsheet()
{
    static UnoCalcBackend backend;
    return backend;
}

void InstallInterchangeWindows()
{
    InstallWindowRoutines(
        QStringLiteral("frmExcelInterface"),
        {[](TfrmMain &main) -> QWidget * { return new TfrmExcelInterface(ProgramSpreadsheet(), &main); },
         [](QWidget &window, const IniFile &settings) { excelWindow(window).FormCreate(settings); },
         [](QWidget &window, IniFile &settings) { excelWindow(window).SaveSettings(settings); },
         // "Export to Excel" shows the main window and every further one that is hidden.
         [](TfrmMain &, QWidget &window, bool) {
             window.show();
             window.raise();
             for (const QPointer<TfrmExcelInterface> &extra : std::as_const(ExcelInterfaces))
                 if (extra && !extra->isVisible())
                     extra->show();
         }});
}
