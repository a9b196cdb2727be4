/*
 * Handles the main window's commands around the results grid: followed cars, class filters, check
 * marks, lap CSV files, copying, printing and the title colour. createResultsCommands connects the
 * popups and the grid's signals to the handlers below, and a second call would connect them twice,
 * so each click would then act twice. The car commands share the global FollowedCars: they rework
 * its text, apply it, renew the menu caption and emit a DisplayNotice so that listeners follow.
 * CSV failures go to both the window title and the log.
 */
#include "common/DataFolder.h"
#include "common/FileNames.h"
#include "mainwindow/ClassesSubMenu.h"
#include "mainwindow/ColorCommands.h"
#include "mainwindow/DisplayPass.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/DockManager.h"
#include "mainwindow/LiveSectionsPage.h"
#include "mainwindow/ReportPrinter.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/CheckMarks.h"
#include "mainwindow/results/LapCsv.h"
#include "mainwindow/results/ResultsGrid.h"
#include "mainwindow/results/ResultsPrint.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TeamCar.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHeaderView>
#include <QMenu>

namespace {

QString classMenusFile()
{
    return DataFolder + QStringLiteral("ClassMenus.ini");
}

// Accepts null, so callers can pass the result of menuItem() unchecked. With FollowedCars at "7"
// the item reads "Set Team Car [7]".
void setTeamCarCaption(QAction *item)
{
    if (item)
        item->setText(QStringLiteral("Set Team Car [") + FollowedCars + u']');
}

} // namespace

void TfrmMain::createResultsCommands()
{
    for (const char *popupName : {"ppmSessionResults", "ppmLiveSections"}) {
        QMenu *popup = menu(QLatin1String(popupName));
        if (!popup)
            continue;
        // Runs at each opening rather than once here, so the submenu is filled from ClassMenus.ini
        // as it stands then, including what classFilterClicked last wrote.
        connect(popup, &QMenu::aboutToShow, this, [this, popup] {
            const IniFile classMenus(classMenusFile(), IniFile::Mode::InMemory);
            FillClassesSubMenu(*popup, classMenus, [this](QAction &item) { classFilterClicked(item); });
            // Both popups share this handler, but the delete item is looked up for the results
            // popup alone. A negative SelectedColumn means there is no column to delete, so the
            // item is hidden.
            if (popup == menu(QStringLiteral("ppmSessionResults"))) {
                if (QAction *deleteColumn = menuItem(QStringLiteral("mnuDeleteColumn")))
                    deleteColumn->setVisible(SelectedColumn >= 0);
            }
        });
    }
    connect(sgdSessionResults, &StringGridView::cellPressed, this, &TfrmMain::setCompetitorCheckmark);
    // FindCar opens with an empty input, so the key pressed brings up the box but is not carried
    // into it.
    connect(sgdSessionResults, &StringGridView::digitPressed, this, [this] { FindCar(); });
    // Normalised before the first caption is set, so the menu shows the list in the same form as
    // after setTeamCar.
    FollowedCars = NormalizeFollowedCars(FollowedCars);
    setTeamCarCaption(menuItem(QStringLiteral("mnuSetTeamCar")));
}

// With askUser false the present list is simply applied again. Cancelling the box does not return
// early either: the old text is kept, and the normalising, the notice and the window refreshes
// still run.
void TfrmMain::setTeamCar(bool askUser)
{
    if (askUser) {
        if (const std::optional<QString> answer = Dialogs::current().input(
                QStringLiteral("Set Team Car"), QStringLiteral("Enter Car Number"), FollowedCars))
            FollowedCars = *answer;
    }
    FollowedCars = NormalizeFollowedCars(FollowedCars);
    setTeamCarCaption(menuItem(QStringLiteral("mnuSetTeamCar")));
    ApplyFollowedCars(true);
    Q_EMIT DisplayNotice::program().changed(DisplayChange::TeamCar);
    m_display.RefreshBestLapWindows();
    m_display.RefreshSplitWindows();
    m_display.RefreshChartWindows();
}

// Unlike setTeamCar, which replaces the list with the answer, this hands both the old list and the
// answer to FindCarList, which returns the new one. A cancelled box counts as an empty answer and
// takes the same path.
void TfrmMain::FindCar()
{
    const QString answer =
        Dialogs::current()
            .input(
                QStringLiteral("Find Car (") + FollowedCars + u')',
                QStringLiteral("Enter Car Number(s) to Find. Use comma or space to separate car numbers.\r\n"
                               "Enter 'x' to clear all, 'xNr' to remove Nr"),
                QString())
            .value_or(QString());
    FollowedCars = FindCarList(FollowedCars, answer);
    ApplyFollowedCars(false);
    setTeamCarCaption(menuItem(QStringLiteral("mnuSetTeamCar")));
    Q_EMIT DisplayNotice::program().changed(DisplayChange::TeamCar);
}

void TfrmMain::classFilterClicked(QAction &item)
{
    // Matching the end of the object name lets items with different prefixes share a branch. An
    // item with neither ending skips both calls and goes on to the steps below.
    const QString name = item.objectName();
    if (name.endsWith(QStringLiteral("AllClasses")))
        SelectAllClasses(item);
    else if (name.endsWith(QStringLiteral("MyClass")))
        SelectMyClass(item, TeamCar.Class);
    // The results popup's states are kept; with none left checked, all come back.
    if (QMenu *classes = menu(QStringLiteral("mnuClasses")); classes && item.parent() == classes) {
        // Reached only for items directly under mnuClasses, so clicks in other menus leave the
        // file alone. It is written only when StoreClassFilter returns true; a failed write is
        // logged and the click still goes on to toggleMenuItem.
        IniFile classMenus(classMenusFile(), IniFile::Mode::InMemory);
        if (StoreClassFilter(*classes, classMenus) && !classMenus.flush())
            LogFile().writeError(QStringLiteral("ClassMenus.ini"), classMenus.errorString());
    }
    toggleMenuItem(&item);
}

// Only a plain left click below row 0 in the column titled "CK" toggles a mark; the column is
// known by title, so its position does not matter. UpdateScoreboard runs after every click,
// whether or not a mark changed.
void TfrmMain::setCompetitorCheckmark(const GridClick &click)
{
    const GridModel &grid = resultsModel();
    if (click.button == Qt::LeftButton && click.row > 0 && click.modifiers == Qt::NoModifier &&
        grid.title(click.column) == u"CK") {
        // The mark belongs to a car, not to a row: a click in row 3 reads the car number in row 3
        // and toggles that car. Listeners are told only when ToggleCheckmark returns true.
        if (ToggleCheckmark(grid.cell(m_results->carNumberColumn(), click.row)))
            Q_EMIT DisplayNotice::program().changed(DisplayChange::CheckMarks);
    }
    UpdateScoreboard();
}

// Does nothing when the grid has no "CK" column. The leading :: on the inner call is needed, since
// without it this method would call itself endlessly.
void TfrmMain::SelectAllResults()
{
    if (resultsModel().findTitle(QStringLiteral("CK")) < 0)
        return;
    ::SelectAllResults();
    Q_EMIT DisplayNotice::program().changed(DisplayChange::CheckMarks);
    UpdateScoreboard();
}

void TfrmMain::DeselectAllResults()
{
    // Without the classes menu an empty set of filter states is passed, so the clearing still
    // runs.
    const QMenu *classes = menu(QStringLiteral("mnuClasses"));
    ClearAllResults(classes ? ClassFilterStates(*classes) : QHash<QString, bool>());
}

// Works only when the popup was opened over sgdLiveSections and on a row above 0. The cell is
// taken as a car number only in the column titled "Nr"; from any other column an empty number is
// passed.
void TfrmMain::HideCompetitor()
{
    auto *grid = qobject_cast<StringGridView *>(PopupGrid);
    if (!grid || grid->objectName() != u"sgdLiveSections" || SelectedRow <= 0)
        return;
    const GridModel &model = grid->grid();
    ::HideCompetitor(model.title(SelectedColumn) == u"Nr" ? model.cell(SelectedColumn, SelectedRow)
                                                          : QString());
}

void TfrmMain::SaveCSV(bool ask)
{
    // The default name is used as it is when ask is false, which is how the closing session saves
    // without a dialog. Otherwise the dialog starts in LogPath and suggests just the name part,
    // and cancelling writes nothing.
    QString fileName = LapCsvFileName(LogPath, LiveSessionInfo, QDate::currentDate(), false);
    if (ask) {
        const std::optional<QString> chosen = Dialogs::current().saveFile(
            {QStringLiteral("Save CSV"), QStringLiteral("CSV Files|*.csv|All Files|*.*"), LogPath,
             QFileInfo(fileName).fileName(), QStringLiteral("csv")});
        if (!chosen)
            return;
        fileName = *chosen;
    }
    // Started after the dialog has closed, so the time spent choosing a name is not counted.
    // 1,234,000,000 ns shows as "SaveCSV:1.234s."
    QElapsedTimer timer;
    timer.start();
    QString error;
    if (!SaveLapCsv(fileName, isChecked(QStringLiteral("mnuBasicCSV")), &error)) {
        setWindowTitle(QStringLiteral("SaveCSV failed: ") + error);
        LogFile().writeError(QStringLiteral("SaveCSV ") + fileName, error);
        return;
    }
    setWindowTitle(QStringLiteral("SaveCSV:") + QString::number(timer.nsecsElapsed() / 1e9, 'f', 3) +
                   QStringLiteral("s."));
}

// Appends one lap of one car while automatic saving is checked. The name is worked out anew at
// each call from the session and today's date, so no open file is kept between laps. Success is
// silent, leaving the window title untouched.
void TfrmMain::SaveLiveCSV(TCompetitorInfo &car, int lap)
{
    if (!isChecked(QStringLiteral("mnuAutoSaveCSV")))
        return;
    const QString fileName = LapCsvFileName(LogPath, LiveSessionInfo, QDate::currentDate(), true);
    QString error;
    if (!AppendLapCsv(fileName, car, lap, isChecked(QStringLiteral("mnuBasicCSV")), &error)) {
        setWindowTitle(QStringLiteral("SaveLiveCSV failed: ") + error);
        LogFile().writeError(QStringLiteral("SaveLiveCSV ") + fileName, error);
    }
}

namespace {

// The grid a popup belongs to, by the popup's name.
StringGridView *gridOfPopup(const TfrmMain &window, const QObject *popup)
{
    static const QHash<QString, QString> grids = {
        {QStringLiteral("ppmSessionResults"), QStringLiteral("sgdSessionResults")},
        {QStringLiteral("ppmLiveSections"), QStringLiteral("sgdLiveSections")},
        {QStringLiteral("ppmFastestSplits"), QStringLiteral("sgdFastestSplits")},
    };
    if (!popup)
        return nullptr;
    // An unlisted popup name gives an empty string and so null; a listed one can still give null
    // if the window has no such child. Callers therefore have to test the result.
    const QString name = grids.value(popup->objectName());
    return name.isEmpty() ? nullptr : window.findChild<StringGridView *>(name);
}

} // namespace

// Copies the results grid whichever popup is open, while the next two methods find their grid from
// the action's parent.
void TfrmMain::CopyToClipboard(bool csv)
{
    sgdSessionResults->copyText(true, csv ? QStringLiteral(",") : QString());
}

void TfrmMain::CopyStringGridToClipboard(const QAction &item)
{
    if (StringGridView *grid = gridOfPopup(*this, item.parent()))
        grid->copyText(false);
}

void TfrmMain::CopyGraphicToClipboard(const QAction &item)
{
    const QObject *popup = item.parent();
    // The parent may be null here, hence the guarded name in the message. Past this test it is a
    // real menu, so the later message can use its name directly.
    if (!qobject_cast<const QMenu *>(popup)) {
        Dialogs::current().showMessage(popup ? popup->objectName() : QString());
        return;
    }
    StringGridView *grid = gridOfPopup(*this, popup);
    if (!grid) {
        Dialogs::current().showMessage(popup->objectName());
        return;
    }
    grid->copyImage();
}

void TfrmMain::PrintResults()
{
    const auto request = [] {
        const QString title = LiveSessionInfo.EventName + QStringLiteral(" results");
        return PrintRequest{title, LogPath, {}, QStringLiteral("PrintResults")};
    };
    // The report is built inside a callable, so the grid, font and time stamp are read when
    // PrintReport asks for them.
    PrintReport(request, [this] {
        return GridReport{
            resultsModel(),
            sgdSessionResults->styler(),
            sgdSessionResults->font(),
            ResultsPrintTitle(LiveSessionInfo.EventName, Track.TrackName, QDateTime::currentDateTime()),
            applicationTitle() + QStringLiteral(" - ") + ResultsPrintNotice(),
            ProgramPrintMargins(),
            m_results->gridLineWidth()};
    });
}

void TfrmMain::setTitleColor()
{
    ChooseSettingColor(QStringLiteral("Column Title Color"), TitleColor);
    // The live sections set-up keeps its columns for a program-free sender and ends with the best splits
    // titles; both take the title colour anew.
    runGuarded(QStringLiteral("SetupLiveSectionsColumns"),
               [this] { m_liveSections->SetupLiveSectionsColumns(LiveLayoutSender::Other); });
    for (StringGridView *grid : {m_liveSections->sgdLiveSections, m_liveSections->sgdFastestSplits}) {
        // The header draws on a viewport of its own, so repainting the grid's viewport alone would
        // leave the titles in the old colour.
        grid->horizontalHeader()->viewport()->update();
        grid->viewport()->update();
    }
    ApplyDefaultResultsColumns(false);
    UpdateScoreboard();
}

void TfrmMain::mnuMainClick()
{
    // Only a minimised window is restored, because showNormal would also shrink a maximised one.
    if (isMinimized())
        showNormal();
    dockManager().showMainPages();
}
