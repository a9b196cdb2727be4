#include "windows/laps/TfrmTimeCard.h"

#include "common/DataFolder.h"
#include "common/TimeText.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/DataGridView.h"
#include "ui/widgets/MenuChecks.h"
#include "windows/laps/TimeCardCellStyle.h"
#include "windows/laps/TimeCardColumns.h"

#include <QFile>
#include <QMenu>
#include <QScopeGuard>
#include <QTimer>

namespace {

// Place and font of every card.
const QString SharedSection = QStringLiteral("F6");

// The section kind items; "All Sections" checks all but the custom one.
const char *const SectionItems[] = {"mnuTrackSections",   "mnuTrackTrapSections",    "mnuPitSections",
                                    "mnuLogicalSections", "mnuIntermediateSections", "mnuCustomSections"};

} // namespace

TfrmTimeCard::TfrmTimeCard(TfrmMain &main)
    : LapWindow(LapWindowRowOf(LapWindowKind::TimeCard))
    , m_main(main)
    , m_model(&m_table)
{
    dataView()->setDataSet(&m_model);
    addCommand(QStringLiteral("Savelayout1"), QStringLiteral("Save layout"), {}, [this] { saveLayout(); });
    addCommand(QStringLiteral("LoadLayout1"), QStringLiteral("Load Layout"), {}, [this] { loadLayout(); });
    addOptionItems();
    addQueryItems();
}

void TfrmTimeCard::addOptionItems()
{
    addCommand(QStringLiteral("mnuUpdateCarList"), QStringLiteral("Update Car List"), {},
               [this] { UpdateCarList(); });
    addCommand(QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), {}, [this] {
        const int column = dataView()->currentIndex().column();
        DataGridColumns columns = dataView()->columns();
        if (column < 0 || column >= columns.size())
            return;
        columns[column].width = 0;
        dataView()->setColumns(columns);
    });
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {},
               [this] { ResetColumns(); });
    // Shift+F6 compares on this card while it has the focus; elsewhere the main menu's on the last card.
    addCommand(QStringLiteral("mnuCompare2Laps"), QStringLiteral("Compare 2 Laps"),
               QKeySequence(Qt::SHIFT | Qt::Key_F6), [this] { Compare2Laps(); });
    addCheckItem(QStringLiteral("mnuAllSections"), QStringLiteral("All Sections"), false, [this](bool) {
        for (const char *name : SectionItems)
            if (QAction *section = item(QString::fromLatin1(name)); section && name != SectionItems[5])
                section->setChecked(true);
        ResetColumns();
    });
    const auto columnItem = [this](const char *name, const char *caption, bool checked) {
        addCheckItem(QString::fromLatin1(name), QString::fromLatin1(caption), checked,
                     [this](bool) { ResetColumns(); });
    };
    columnItem("mnuTrackSections", "Track Sections (Snn)", true);
    columnItem("mnuTrackTrapSections", "Track Trap Sections (Tnn)", false);
    columnItem("mnuPitSections", "Pit Sections (Pnn)", false);
    columnItem("mnuLogicalSections", "Logical Sections (Ln)", false);
    columnItem("mnuIntermediateSections", "Intermediate Sections (In)", false);
    columnItem("mnuCustomSections", "Custom Sections", false);
    columnItem("mnuWeather", "Weather (Temp/Humidity)", false);
    columnItem("mnuEngine", "Engine", false);
    columnItem("mnuTeam", "Team", false);
    const auto optionItem = [this](const char *name, const char *caption, bool TimeCardOptions::*option) {
        addCheckItem(QString::fromLatin1(name), QString::fromLatin1(caption), false,
                     [this, option](bool checked) {
                         Options.*option = checked;
                         UpdateMenuItem();
                     });
    };
    optionItem("mnuLiveUpdate", "Live Update", &TimeCardOptions::liveUpdate);
    optionItem("mnuShowSpeed", "Show as Speed", &TimeCardOptions::showSpeed);
    optionItem("mnuExcludeTowLaps", "Exclude Tow Laps", &TimeCardOptions::excludeTowLaps);
    optionItem("mnuIncludeInvalid", "Include Invalidated Laps", &TimeCardOptions::includeInvalid);
    optionItem("mnuShowAll", "Show All Cars", &TimeCardOptions::showAll);
    addCheckItem(QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Row"), false,
                 [this](bool) { UpdateMenuItem(); });
    addCheckItem(QStringLiteral("mnuMPG"), QStringLiteral("MPG"), false);
    optionItem("mnuIncludeSessionSummary", "Include Session Summary",
               &TimeCardOptions::includeSessionSummary);
    connect(dataView(), &DataGridView::titleClicked, this, [this](int column) {
        const DataGridColumns &columns = dataView()->columns();
        if (column < 0 || column >= columns.size())
            return;
        if (m_showsQuery) {
            m_sort.sortBy(columns[column].field);
            m_sortedQuery.setSortState(m_sort);
            return;
        }
        SelectIndex(columns[column].field);
    });
    dataView()->setStyler(
        [this](const QAbstractItemModel &dataSet, int record, int column, CellStyle &style) {
            if (&dataSet == &m_model)
                style = cellStyle(record, column, style);
            else if (&dataSet == &m_sortedQuery)
                style = queryCellStyle(record, column, style);
        });
}

void TfrmTimeCard::SelectIndex(const QString &field)
{
    if (field.isEmpty() || m_table.fieldIndex(field) < 0)
        return;
    m_sort.sortBy(field);
    applySort();
    m_model.refresh();
}

void TfrmTimeCard::applySort()
{
    if (m_sort.field.isEmpty() || !isBuilt())
        return;
    QString index = FindOrCreateSortIndex(m_sort.field, m_sort.previous, m_table);
    if (index.isEmpty()) {
        // The two keys could not be indexed: the clicked field alone, under the current index's name.
        index = m_table.currentIndex();
        m_table.addIndex(index, {{m_table.fieldIndex(m_sort.fieldName()), index.contains(u"DESC"), true}});
    }
    m_table.setCurrentIndex(index);
}

void TfrmTimeCard::takePaint()
{
    const auto checked = [this](const char *name) {
        const QAction *option = item(QString::fromLatin1(name));
        return option && option->isChecked();
    };
    m_paint.lap = LapPaint::fromModel();
    m_paint.carCount = int(CarList.size());
    m_paint.carColorRows = checked("mnuCarColorRows");
    m_paint.showSpeed = Options.showSpeed;
    m_paint.mpg = checked("mnuMPG");
    m_paint.showMinutes = ShowMinutes;
    m_paint.metric = LiveSessionInfo.Metric;
    m_paint.decimals = LiveSessionInfo.Decimals;
    m_paint.trackLength = LiveSessionInfo.TrackLength;
}

CellStyle TfrmTimeCard::cellStyle(int record, int column, const CellStyle &plain) const
{
    const DataGridColumns &columns = dataView()->columns();
    const int row = m_model.tableRow(record);
    const int field = column < columns.size() ? m_table.fieldIndex(columns[column].field) : -1;
    if (row < 0 || field < 0)
        return plain;
    // A cell that cannot be painted is drawn plain.
    try {
        const auto valueOf = [&](const char *name) {
            const int at = m_table.fieldIndex(QString::fromLatin1(name));
            return at >= 0 ? m_table.value(row, at) : QVariant();
        };
        return TimeCardCellStyle(record + 1, m_table.fields()[field].name, m_table.fields()[field].type,
                                 m_table.value(row, field), valueOf("Car"), valueOf("Lap"), m_paint);
    } catch (const std::exception &) {
        return plain;
    }
}

void TfrmTimeCard::UpdateCarList()
{
    QString cars;
    for (const QString &each : std::as_const(CarList))
        cars += each + u',';
    const QString answer =
        Dialogs::current().inputBox(QStringLiteral("Time Card"), QStringLiteral("Cars to display"), cars);
    // The list itself stays: a car taken out of the text comes back with the next Refresh.
    showTable();
    m_table.empty();
    forgetWritten();
    RefreshTimeCard(answer);
}

void TfrmTimeCard::AddCar(const QString &car)
{
    QString cars;
    for (const QString &each : std::as_const(CarList))
        cars += each + u',';
    RefreshTimeCard(cars + car);
    if (!isVisible())
        show();
}

void TfrmTimeCard::dropTable()
{
    m_model.setTable(nullptr);
    m_table.drop();
    m_model.setTable(&m_table);
    forgetWritten();
    m_towFiltered = false;
}

void TfrmTimeCard::UpdateMenuItem()
{
    saveLayout();
    dropTable();
    // Queued rather than waited for: the display pass skips the card while it is Refreshing.
    QTimer::singleShot(0, this, [this] {
        FormShow(Show::Refresh);
        m_main.neighbours().configurationEditor->tabF6Show();
    });
}

void TfrmTimeCard::windowHidden()
{
    LapWindow::windowHidden();
    dropTable();
    CarList.clear();
    CardCars.clear();
}

TfrmTimeCard::~TfrmTimeCard() = default;

QString TfrmTimeCard::columnFile()
{
    return SettingsFileBase + QStringLiteral(".dbg");
}

void TfrmTimeCard::SaveSettings(IniFile &settings, const QString &section) const
{
    settings.writeBool(section, QStringLiteral("Docked"), isDocked());
    if (isDocked()) {
        settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(dockSite()));
    } else {
        settings.writeInteger(SharedSection, QStringLiteral("Left"), floatingRect().x());
        settings.writeInteger(SharedSection, QStringLiteral("Top"), floatingRect().y());
        settings.writeInteger(SharedSection, QStringLiteral("Width"), floatingRect().width());
        settings.writeInteger(SharedSection, QStringLiteral("Height"), floatingRect().height());
    }
    saveOwnSettings(settings, section);
    SaveMenuChecks(popup(), settings, section);
    settings.writeBool(section, QStringLiteral("Visible"), isVisible() || isDocked());

    // Only the program settings file has a column file beside it; a template keeps none.
    const DataGridColumns &columns = dataView()->columns();
    if (SettingsFileBase.isEmpty() || settings.fileName() != SettingsFileBase + QStringLiteral(".ini") ||
        columns.size() <= 2)
        return;
    QString error;
    if (!SaveDataGridColumns(columns, columnFile(), &error))
        LogFile().writeError(key() + QStringLiteral(".SaveSettings"),
                             columnFile() + QStringLiteral(": ") + error);
}

void TfrmTimeCard::LoadSettings(const IniFile &settings, const QString &section)
{
    setFloatingRect(QRect(0, 0, 640, 480));
    loadFloatingRect(settings, SharedSection);
    LapWindow::LoadSettings(settings, section);
    ResetColumns();
}

void TfrmTimeCard::loadOwnSettings(const IniFile &settings, const QString &)
{
    const auto checked = [this](const char *name) {
        const QAction *option = item(QString::fromLatin1(name));
        return option && option->isChecked();
    };
    Options.liveUpdate = checked("mnuLiveUpdate");
    Options.showSpeed = checked("mnuShowSpeed");
    Options.excludeTowLaps = checked("mnuExcludeTowLaps");
    Options.includeInvalid = checked("mnuIncludeInvalid");
    Options.showAll = checked("mnuShowAll");
    Options.includeSessionSummary = checked("mnuIncludeSessionSummary");
    LapWindow::loadOwnSettings(settings, SharedSection);
    m_fontColor = settings.readInteger(SharedSection, QStringLiteral("FontColor"), m_fontColor);
}

void TfrmTimeCard::saveOwnSettings(IniFile &settings, const QString &) const
{
    LapWindow::saveOwnSettings(settings, SharedSection);
    settings.writeInteger(SharedSection, QStringLiteral("FontColor"), m_fontColor);
}

void TfrmTimeCard::saveLayout()
{
    saveToMainSettings();
}

void TfrmTimeCard::loadLayout()
{
    if (const std::optional<DataGridColumns> columns = ReadDataGridColumns(columnFile()))
        dataView()->setColumns(*columns);
    if (dataView()->columns().size() < 6)
        ResetColumns();
}

TimeCardColumnOptions TfrmTimeCard::columnOptions() const
{
    const auto checked = [this](const char *name) {
        const QAction *option = item(QString::fromLatin1(name));
        return option && option->isChecked();
    };
    TimeCardColumnOptions options;
    options.trackSections = checked("mnuTrackSections");
    options.trapSections = checked("mnuTrackTrapSections");
    options.pitSections = checked("mnuPitSections");
    options.logicalSections = checked("mnuLogicalSections");
    options.intermediateSections = checked("mnuIntermediateSections");
    options.customSections = checked("mnuCustomSections");
    options.weather = checked("mnuWeather");
    options.engine = checked("mnuEngine");
    options.team = checked("mnuTeam");
    options.pushToPassSeen = PushToPassSeen;
    options.tyreTypeSeen = TyreTypeSeen;
    return options;
}

void TfrmTimeCard::ResetColumns()
{
    // The query rows keep their own columns; the table's come back with the table.
    if (m_showsQuery)
        return;
    DataGridColumns columns = DefaultDataGridColumns(m_model);
    const TimeCardColumnOptions options = columnOptions();
    const FontTextMetrics metrics(dataView()->font());
    for (DataGridColumn &column : columns) {
        const int section = FindSection(column.title);
        const std::optional<QString> type =
            section >= 0 ? std::optional<QString>(Track.SectionList[section].Type) : std::nullopt;
        column.width = TimeCardColumnWidth(column.title, column.field, type, options, metrics);
    }
    dataView()->setColumns(columns);
}

void TfrmTimeCard::refreshLaps(Refresh kind)
{
    FormShow(kind == Refresh::Rebuild ? Show::Refresh : Show::Shown);
}

void TfrmTimeCard::displayChanged(DisplayChanges changes)
{
    LapWindow::displayChanged(changes);
    if (!(changes & DisplayChange::LapEdits))
        return;
    forgetWritten();
    if (Options.liveUpdate && !Refreshing && isShownToUser())
        FormShow(Show::Refresh);
}

void TfrmTimeCard::sessionCleared()
{
    // The rows stay (no refresh deletes one); the laps of the next session are written afresh.
    forgetWritten();
    LapWindow::sessionCleared();
}

QString TfrmTimeCard::sessionLabel()
{
    const TSessionInfo &session = LiveSessionInfo;
    return u'[' + session.EventName + u'-' + session.TrackName + u' ' + session.RunName +
           QStringLiteral(" at ") + SecondsToTimeText(session.ElapsedSeconds, true, 3) + u']';
}

TfrmTimeCard::GridPlace TfrmTimeCard::gridPlace() const
{
    const int current = dataView()->currentIndex().row();
    if (m_showsQuery || current < 0 || current + 1 > m_model.rowCount() - 10)
        return {};
    return {false, m_model.tableRow(current)};
}

void TfrmTimeCard::restoreGridPlace(const GridPlace &place)
{
    QAbstractItemModel *shown = dataView()->model();
    if (m_showsQuery || !shown || shown->rowCount() == 0)
        return;
    const int column = std::max(dataView()->currentIndex().column(), 0);
    const int row = place.followEnd ? shown->rowCount() - 1 : m_table.position(place.row) - 1;
    if (row >= 0)
        dataView()->setCurrentIndex(shown->index(row, column));
}

bool TfrmTimeCard::makeTable()
{
    if (m_table.fieldCount() > 0)
        return true;
    return runGuarded(key() + QStringLiteral(".MakeTable"), [this] {
        m_table.setName(TimeCardTableName(Tag));
        MakeTimeCardTable(m_table, Track);
        forgetWritten();
        m_towFiltered = false;
        m_model.setTable(&m_table);
        applySort();
        ResetColumns();
        if (!QFile::exists(columnFile()))
            return;
        loadLayout();
        for (const DataGridColumn &column : dataView()->columns()) {
            if (m_table.fieldIndex(column.field) < 0) {
                ResetColumns();
                break;
            }
        }
    });
}

void TfrmTimeCard::FormShow(Show reason)
{
    // A docked card on a tab nobody sees, or in a hidden site, does no work.
    if (isDocked() && !isShownToUser())
        return;
    if (Tag < 0)
        return;
    Refreshing = true;
    takePaint();
    const auto done = qScopeGuard([this] {
        titleSections();
        Refreshing = false;
        dataView()->setEnabled(true);
    });
    makeTable();
    dataView()->setEnabled(false);
    if (reason == Show::Shown || m_table.fieldCount() == 0)
        return;
    const TimeCardPass pass = reason == Show::LiveUpdate ? TimeCardPass::NewLaps : TimeCardPass::Everything;
    const GridPlace place = gridPlace();
    if (CarList.isEmpty())
        Options.showAll = true;
    if (Options.showAll) {
        RefreshTimeCard({}, pass);
    } else {
        if (!isDocked())
            setWindowTitle(QStringLiteral("Time Card for: "));
        for (const QString &car : QStringList(CarList))
            runGuarded(key() + QStringLiteral(".RefreshTimeCard"), [&] { writeCars(car, pass); });
        m_model.refresh();
        if (!isDocked())
            setWindowTitle(windowTitle() + sessionLabel());
    }
    restoreGridPlace(place);
    // The query shown instead of the table reads the rows anew.
    if (m_showsQuery)
        runQuery(true);
}

void TfrmTimeCard::titleSections()
{
    if (!UseAlternateSectionNames)
        return;
    DataGridColumns columns = dataView()->columns();
    bool renamed = false;
    for (DataGridColumn &column : columns) {
        const int section = FindSection(column.field);
        if (section >= 0 && column.title != Track.SectionList[section].Alias) {
            column.title = Track.SectionList[section].Alias;
            renamed = true;
        }
    }
    if (renamed)
        dataView()->setColumns(columns);
}

void TfrmTimeCard::RefreshTimeCard(const QString &cars, TimeCardPass pass)
{
    if (Tag < 0)
        return;
    const auto done = qScopeGuard([this] {
        takePaint();
        m_model.refresh();
        dataView()->setEnabled(!Refreshing);
    });
    if (!cars.isEmpty()) {
        writeCars(cars, pass);
        return;
    }
    Options.showAll = true;
    const GridPlace place = gridPlace();
    QStringList numbers;
    for (const TCompetitorInfo &car : LiveCompetitors)
        if (!car.Number.isEmpty() && !car.Number.startsWith(u'P'))
            numbers.append(car.Number);
    for (const QString &number : numbers)
        runGuarded(key() + QStringLiteral(".RefreshTimeCard"), [&] { writeCars(number, pass); });
    m_model.refresh();
    restoreGridPlace(place);
    if (!isDocked())
        setWindowTitle(QStringLiteral("Time Card for all cars ") + sessionLabel());
    // The display pass reaches an all-cars card here; a refresh of the card re-runs the query itself.
    if (m_showsQuery && !Refreshing)
        runQuery(true);
}

void TfrmTimeCard::writeCars(const QString &cars, TimeCardPass pass)
{
    if (!makeTable())
        return;
    // An emptied table holds nothing of what the card wrote before.
    if (m_table.rowCount() == 0)
        forgetWritten();
    const TimeCardFields fields(m_table, Track);
    DbConnection *database = m_main.sessionDatabase() && m_main.sessionDatabase()->isOpen()
                                 ? &m_main.sessionDatabase()->connection()
                                 : nullptr;
    int compared = -1;
    for (const QString &car : SplitCarText(cars)) {
        if (!CarList.contains(car, Qt::CaseInsensitive))
            CarList.append(car);
        if (!Options.showAll && !isDocked() && !windowTitle().contains(u' ' + car + u' '))
            setWindowTitle(windowTitle() + u' ' + car + u' ');
        runGuarded(key() + QStringLiteral(".RefreshTimeCard"), [&] {
            TimeCardProgress &progress = m_written[car];
            TimeCardWrite written;
            if (!Options.includeInvalid)
                written = WriteModelRows(m_table, fields, car, Options, pass, progress);
            else if (database)
                written = WriteDatabaseRows(m_table, fields, *database, car, Options, pass, progress);
            PushToPassSeen |= written.pushToPassSeen;
            TyreTypeSeen |= written.tyreTypeSeen;
            if (written.competitor >= 0)
                compared = written.competitor;
        });
    }
    applyTowFilter();
    if (CarList.size() == 1 && Options.includeSessionSummary && LiveCompetitors.isValidIndex(compared))
        runGuarded(key() + QStringLiteral(".SessionSummary"),
                   [&] { WriteSummaryRows(m_table, fields, LiveCompetitors[compared]); });
}

void TfrmTimeCard::applyTowFilter()
{
    // A refresh ends the comparison's range; the tow filter is set again when it is on.
    if (m_compareFiltered) {
        m_table.setFilter({});
        m_compareFiltered = false;
        m_towFiltered = false;
    }
    // Set once, not at every refresh: setting a filter looks at every row.
    if (Options.excludeTowLaps && !m_towFiltered) {
        m_table.setFilter(TowLapFilter(m_table));
        m_towFiltered = true;
    } else if (!Options.excludeTowLaps && m_table.isFiltered()) {
        m_table.setFilter({});
        m_towFiltered = false;
    }
}
