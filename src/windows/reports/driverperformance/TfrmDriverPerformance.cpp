/*
 * Shows the driver performance report in a window and keeps the options that shape it. buildTable
 * first works out the car list from the popup's check items and the typed cars, then fills the
 * table, with ratingShown called back for each driver; afterRefresh then sets the titles. Option
 * changes go through optionChanged, which drops the typed cars, saves and refreshes, while the two
 * prompts change their own values and refresh directly. The Classes and Driver Ratings menus grow
 * as new classes and ratings are met, so their items are state as well as controls.
 */
#include "windows/reports/driverperformance/TfrmDriverPerformance.h"

#include "common/DataFolder.h"
#include "common/FileNames.h"
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/WidgetSettings.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/DisplayView.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/DataGridView.h"
#include "windows/reports/driverperformance/DriverPerformanceReport.h"

#include <QAction>
#include <QMenu>

namespace {

// Both sections are in the driver file: this one gives a driver's rating by name, the next the
// check state of each rating's menu item.
const QString RatingsSection = QStringLiteral("Driver Classification");
const QString RatingStates = QStringLiteral("DriverPerformance");

AnalysisTraits driverPerformanceTraits()
{
    AnalysisTraits traits;
    traits.focusMainOnHide = true;
    return traits;
}

ReportOptions driverPerformanceReport()
{
    ReportOptions options;
    options.page = ReportPage::DataSet;
    options.copyImage = false;
    options.copyDecimals = 3;
    options.closeShortcut = QKeySequence(Qt::CTRL | Qt::Key_F4);
    return options;
}

// The result is both the menu item's object name and its key in the driver file, so a change to
// this rule loses the stored check states. Ratings that differ only in spaces share one item.
QString ratingItemName(const QString &rating)
{
    return QStringLiteral("mnu") + SanitizeFileName(rating).replace(u'-', u'_').remove(u' ');
}

} // namespace

TfrmDriverPerformance::TfrmDriverPerformance(TfrmMain &main)
    : StrategyReportWindow(main, QStringLiteral("frmDriverPerformance"), QStringLiteral("Driver Performance"),
                           QStringLiteral("DriverPerformanceReport.dbg"), driverPerformanceTraits(),
                           driverPerformanceReport())
{
    resize(640, 480);
    // Floating, the report stays above the windows it is read beside; docked, the hint has no effect.
    setWindowFlag(Qt::WindowStaysOnTopHint);
    // The window opens a driver file of its own only when the main window has none at this point;
    // driversIni still prefers the main window's if one appears later.
    if (!main.DriversIni)
        m_driverClasses = std::make_unique<IniFile>(DataFolder + QStringLiteral("DriverClass.txt"));

    addCheckItem(QStringLiteral("mnuShowAll"), QStringLiteral("Show All Cars"), false,
                 [this](bool) { optionChanged(item(QStringLiteral("mnuShowAll"))); });
    m_ratings = popup()->addMenu(QStringLiteral("Driver Ratings"));
    m_ratings->setObjectName(QStringLiteral("mnuRatings"));
    // "All" has to stay the first action of this menu, because ratingShown and optionChanged
    // recognise it by its position.
    QAction *allRatings = m_ratings->addAction(QStringLiteral("All"));
    allRatings->setObjectName(QStringLiteral("mnuAllRatings"));
    allRatings->setCheckable(true);
    allRatings->setChecked(true);
    connect(allRatings, &QAction::triggered, this, [this, allRatings] { optionChanged(allRatings); });
    addCheckItem(QStringLiteral("mnuExcludeOtherClasses"), QStringLiteral("Exclude Other Classes"), true,
                 [this](bool) { optionChanged(); });
    m_classes = popup()->addMenu(QStringLiteral("Classes"));
    m_classes->setObjectName(QStringLiteral("mnuClasses"));
    QAction *allClasses = m_classes->addAction(QStringLiteral("All"));
    allClasses->setObjectName(QStringLiteral("mnuAllClasses"));
    allClasses->setCheckable(true);
    // "All" acts as a command here: it checks every class and leaves itself unchecked. setChecked
    // does not emit triggered, so optionChanged runs once and not once per class.
    connect(allClasses, &QAction::triggered, this, [this, allClasses] {
        for (QAction *one : m_classes->actions())
            one->setChecked(one != allClasses);
        optionChanged(allClasses);
    });
    addCheckItem(QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Rows"), false,
                 [this](bool) { optionChanged(); });
    addCommand(QStringLiteral("mnuSetLapsToCompare"), QStringLiteral("Set # Laps To Compare"), {},
               [this] { SetLapsToCompare(); });
    addCommand(QStringLiteral("mnuUpdateCarList"), QStringLiteral("Update Car List"),
               QKeySequence(Qt::Key_F6), [this] { UpdateCarList(); });
}

TfrmDriverPerformance::~TfrmDriverPerformance() = default;

// The result can be null, if the main window had a driver file when this window was made and no
// longer has it, so callers test it.
IniFile *TfrmDriverPerformance::driversIni() const
{
    return main().DriversIni ? main().DriversIni.get() : m_driverClasses.get();
}

void TfrmDriverPerformance::fillClasses()
{
    for (const TCompetitorInfo &car : DisplayCompetitors) {
        if (car.Class.isEmpty())
            continue;
        const QList<QAction *> held = m_classes->actions();
        // A class already in the menu keeps its check state, and items are not removed when their
        // class leaves the display.
        if (std::none_of(held.cbegin(), held.cend(),
                         [&car](const QAction *one) { return one->text() == car.Class; })) {
            QAction *added = m_classes->addAction(car.Class);
            added->setCheckable(true);
            // A class met for the first time is shown until the user unchecks it.
            added->setChecked(true);
            connect(added, &QAction::triggered, this, [this, added] { optionChanged(added); });
        }
    }
}

void TfrmDriverPerformance::rebuildCarList()
{
    // Has to run before the checked classes are collected below, so that a class met just now
    // counts as checked in this same refresh.
    fillClasses();
    DriverPerformanceChoice choice;
    choice.followedCars = FollowedCars;
    choice.showAllCars = checked("mnuShowAll");
    choice.excludeOtherClasses = checked("mnuExcludeOtherClasses");
    choice.teamClass = TeamCar.Class;
    // With the index at -1 BuildCarList has no team class to compare with and lets cars of every
    // class through.
    choice.teamClassNr = TeamCar.Class.isEmpty() ? -1 : TeamCar.ClassNr;
    for (const QAction *one : m_classes->actions()) {
        // "All" is left out because its text is not a class name.
        if (one->objectName() != u"mnuAllClasses" && one->isChecked())
            choice.checkedClasses << one->text();
    }
    // When this finds no cars it also sets choice.showAllCars, which is what makes the second call
    // below give a different result.
    m_carList = BuildCarList(choice);
    // An empty list switches "Show All Cars" on: the report shows those cars at once.
    if (m_carList.isEmpty() && m_typedCars.isEmpty())
        m_carList = BuildCarList(choice);
    // Cars typed into "Update Car List" stay reported until an option changes the list.
    for (const QString &car : m_typedCars)
        if (!m_carList.contains(car))
            m_carList << car;
    // Brings the menu in line with the choice. setChecked does not emit triggered, so this does
    // not start another refresh through optionChanged.
    if (choice.showAllCars && m_typedCars.isEmpty())
        item(QStringLiteral("mnuShowAll"))->setChecked(true);
}

// Besides answering the filter, this adds a menu item for each rating it has not met before. It
// does so even when the answer is already certain, so that the rating can be picked afterwards.
bool TfrmDriverPerformance::ratingShown(const QString &driver)
{
    IniFile *drivers = driversIni();
    const QString rating = drivers ? drivers->readString(RatingsSection, driver) : QString();
    const QString name = ratingItemName(rating);
    // An action made by the menu's addAction is a direct child of that menu, which this search and
    // the parent test in optionChanged both rely on.
    QAction *ratingItem = m_ratings->findChild<QAction *>(name, Qt::FindDirectChildrenOnly);
    if (!ratingItem) {
        ratingItem = m_ratings->addAction(rating);
        ratingItem->setObjectName(name);
        ratingItem->setCheckable(true);
        // The stored state is read only when the item is made; from then on the item itself holds
        // it, and optionChanged writes changes back.
        ratingItem->setChecked(drivers ? drivers->readBool(RatingStates, name, true) : true);
        connect(ratingItem, &QAction::triggered, this, [this, ratingItem] { optionChanged(ratingItem); });
    }
    // "Show All Cars" or the ratings' "All" switches the rating filter off; only with both
    // unchecked does the rating's own item decide.
    return checked("mnuShowAll") || m_ratings->actions().first()->isChecked() || ratingItem->isChecked();
}

bool TfrmDriverPerformance::buildTable(ResultTable &table)
{
    // afterRefresh puts the plain title back.
    setWindowTitle(QStringLiteral("Driver Performance - calculating"));
    // Done before the database test, so the car list and the Classes menu are up to date even
    // without a database.
    rebuildCarList();
    MakeDriverPerformanceTable(table);
    SessionDatabase *database = main().sessionDatabase();
    if (!database)
        return false;
    QString error;
    // m_tally outlives the call, which lets the next refresh read only newly completed laps.
    if (!BuildDriverPerformance(
            table, database->connection(), LiveSessionInfo.SessionCode, m_carList, CountA, CountB,
            [this](const QString &driver) { return ratingShown(driver); }, m_tally, &error)) {
        LogFile().writeError(key() + QStringLiteral(".RefreshReport"), error);
        return false;
    }
    return true;
}

void TfrmDriverPerformance::afterRefresh()
{
    // Only the titles follow the counts; the fields stay Top_A and Top_B. Counts of 3 and 0.25
    // give "Top 3" and "Top 25%".
    DataGridColumns columns = dataView()->columns();
    for (DataGridColumn &column : columns) {
        if (column.field == u"Top_A")
            column.title = QStringLiteral("Top ") + LapsToCompareText(CountA);
        else if (column.field == u"Top_B")
            column.title = QStringLiteral("Top ") + LapsToCompareText(CountB);
    }
    dataView()->setColumns(columns);
    setWindowTitle(QStringLiteral("Driver Performance"));
}

int TfrmDriverPerformance::columnWidth(const QString &field, const TextMetrics &metrics) const
{
    // Widths come from sample texts, not from the data, so they stay the same as rows change.
    // Driver gets room for 16 wide letters although the field holds 50.
    const QString sample = field == u"Car" || field == u"Laps" || field == u"GL" ? QStringLiteral("000")
                           : field == u"P"                                       ? QStringLiteral("XX")
                           : field == u"Driver"                                  ? QString(16, u'X')
                                                : QStringLiteral("00:00:00.000");
    return metrics.width(sample) + 10;
}

CellStyle TfrmDriverPerformance::cellStyle(int row, int record, const QString &field) const
{
    DriverPerformancePaint paint;
    paint.windowColor = ColorValue(main().palette().color(QPalette::Base));
    paint.shadedRowColor = ShadedRowColor;
    paint.teamCarColor = TeamCarColor;
    paint.highlightColor = HighlightColor;
    paint.defaultCarColor = DefaultCarColor;
    paint.followedCars = FollowedCars;
    paint.carColorRows = checked("mnuCarColorRows");
    paint.showMinutes = ShowMinutes;
    paint.decimals = LiveSessionInfo.Decimals;
    return DriverPerformanceCellStyle(table(), row, record, field, paint);
}

void TfrmDriverPerformance::SetLapsToCompare()
{
    // The pointers let each answer go straight into its member. Cancelling or a bad number ends
    // the prompts, but a first answer already given stays, and the refresh below runs either way.
    for (double *count : {&CountA, &CountB}) {
        const QString current = LapsToCompareText(*count);
        const std::optional<QString> answer = Dialogs::current().input(
            QStringLiteral("Number of Best Laps to Compare"),
            QStringLiteral("First top number or % of laps to compare (") + current + QStringLiteral(")."),
            current);
        const std::optional<double> value = answer ? ReadLapsToCompare(*answer) : std::nullopt;
        if (!value)
            break;
        *count = *value;
    }
    refreshNow();
}

void TfrmDriverPerformance::UpdateCarList()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Driver Performance Report"),
        QStringLiteral(
            "Cars to display (blank=all cars, CLASS=<ClassName> to include all cars from <ClassName>)"),
        m_carList.join(u','));
    // Cancelling changes nothing, unlike a blank answer, which goes on and clears the typed cars.
    if (!answer)
        return;
    // Unchecking in code does not emit triggered. If it did, optionChanged would run and save the
    // settings in the middle of this change.
    item(QStringLiteral("mnuShowAll"))->setChecked(false);
    m_typedCars = answer->isEmpty() ? QStringList() : CarListTokens(*answer);
    refreshNow();
}

void TfrmDriverPerformance::optionChanged(QAction *sender)
{
    // Cleared before the refresh, or rebuildCarList would add the typed cars to the new list
    // again.
    m_typedCars.clear();
    // Only single ratings are written to the driver file; the "All" item is not.
    if (sender && sender->parent() == m_ratings && sender != m_ratings->actions().first()) {
        if (IniFile *drivers = driversIni())
            drivers->writeBool(RatingStates, sender->objectName(), sender->isChecked());
    }
    saveToMainSettings();
    refreshNow();
    ConfigurationEditorHooks &editor = *main().neighbours().configurationEditor;
    if (editor.isShown())
        editor.tabDriverPerformanceShow();
}

void TfrmDriverPerformance::loadOwnSettings(const IniFile &settings, const QString &section)
{
    StrategyReportWindow::loadOwnSettings(settings, section);
    // The present value is passed as the fallback, so a section without these keys leaves the
    // counts at 3 and 10 on a new window.
    CountA = settings.readFloat(section, QStringLiteral("CountA"), CountA);
    CountB = settings.readFloat(section, QStringLiteral("CountB"), CountB);
}

void TfrmDriverPerformance::saveOwnSettings(IniFile &settings, const QString &section) const
{
    StrategyReportWindow::saveOwnSettings(settings, section);
    // The key names have to match those in loadOwnSettings for the counts to be found again.
    settings.writeFloat(section, QStringLiteral("CountA"), CountA);
    settings.writeFloat(section, QStringLiteral("CountB"), CountB);
}
