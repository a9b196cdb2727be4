/*
 * Builds the card's option menu and decides how its grid looks: which columns are visible, in what
 * order the rows stand and how a cell is painted. The menu items take different paths: column
 * items recompute widths, option items change Options and rebuild the card through UpdateMenuItem,
 * and paint items are read by takePaint. Painting goes through a styler that works from the
 * m_paint snapshot, so takePaint has to run before changed settings show. The sort keys live in
 * m_sort, which the table and the query rows share.
 */
#include "mainwindow/DisplaySettings.h"
#include "session/ModelGlobals.h"
#include "session/ModelSettings.h"
#include "session/TrackLookups.h"
#include "ui/grid/DataGridColumns.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/DataGridView.h"
#include "windows/laps/TfrmTimeCard.h"
#include "windows/laps/TimeCardCellStyle.h"
#include "windows/laps/TimeCardColumns.h"

#include <QAction>

namespace {

// The section kind items; "All Sections" checks all but the custom one.
const char *const SectionItems[] = {"mnuTrackSections",   "mnuTrackTrapSections",    "mnuPitSections",
                                    "mnuLogicalSections", "mnuIntermediateSections", "mnuCustomSections"};

} // namespace

void TfrmTimeCard::addOptionItems()
{
    addCommand(QStringLiteral("mnuUpdateCarList"), QStringLiteral("Update Car List"), {},
               [this] { UpdateCarList(); });
    // Width 0 is what hides a column, so it stays in the set and Reset Columns can bring it back.
    // With no current cell the column is -1 and nothing happens.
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
        // The items are looked up by name at the click, since they are added further down. Index 5
        // is the custom item, so the order of SectionItems matters here.
        for (const char *name : SectionItems)
            if (QAction *section = item(QString::fromLatin1(name)); section && name != SectionItems[5])
                section->setChecked(true);
        ResetColumns();
    });
    // These items touch no rows: the grid has a column for each field whatever is checked, and
    // ResetColumns gives the unwanted ones width 0.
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
    // Each item is bound to its field by a member pointer. The field is set before UpdateMenuItem,
    // because the rebuild started there makes the rows from Options.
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
    // No field of Options stands behind this item; takePaint reads its check mark.
    addCheckItem(QStringLiteral("mnuCarColorRows"), QStringLiteral("Car Color Row"), false,
                 [this](bool) { UpdateMenuItem(); });
    // With no handler given, a new mark reaches the cells through the next takePaint.
    addCheckItem(QStringLiteral("mnuMPG"), QStringLiteral("MPG"), false);
    optionItem("mnuIncludeSessionSummary", "Include Session Summary",
               &TimeCardOptions::includeSessionSummary);
    connect(dataView(), &DataGridView::titleClicked, this, [this](int column) {
        const DataGridColumns &columns = dataView()->columns();
        if (column < 0 || column >= columns.size())
            return;
        // Query rows are sorted in the proxy, as their fields need not exist in m_table, where
        // SelectIndex would ignore the click. The same m_sort is updated, so a sort chosen over
        // query rows is also the one applySort uses later for the table.
        if (m_showsQuery) {
            m_sort.sortBy(columns[column].field);
            m_sortedQuery.setSortState(m_sort);
            return;
        }
        SelectIndex(columns[column].field);
    });
    // The address of the model being drawn decides whether the record counts rows of the table or
    // of the query. Another model keeps the style it came with.
    dataView()->setStyler(
        [this](const QAbstractItemModel &dataSet, int record, int column, CellStyle &style) {
            if (&dataSet == &m_model)
                style = cellStyle(record, column, style);
            else if (&dataSet == &m_sortedQuery)
                style = queryCellStyle(record, column, style);
        });
}

// Changes m_sort first, as applySort builds the index from it, and refreshes the model last so
// that the grid reads the rows in the new order. An empty field, or one the table lacks, leaves
// the sort as it was.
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
    // After clicks on Car and then Lap, Lap is the first key and Car the second, so rows with
    // equal laps are ordered by car.
    QString index = FindOrCreateSortIndex(m_sort.field, m_sort.previous, m_table);
    if (index.isEmpty()) {
        // The two keys could not be indexed: the clicked field alone, under the current index's name.
        index = m_table.currentIndex();
        m_table.addIndex(index, {{m_table.fieldIndex(m_sort.fieldName()), index.contains(u"DESC"), true}});
    }
    m_table.setCurrentIndex(index);
}

// Gathers globals, options and check marks into m_paint, so that cells painted between two calls
// agree with each other even if the live session changes meanwhile. A new paint setting has to be
// added here to reach TimeCardCellStyle.
void TfrmTimeCard::takePaint()
{
    m_paint.lap = LapPaint::fromModel();
    m_paint.carCount = int(CarList.size());
    m_paint.carColorRows = checked(QStringLiteral("mnuCarColorRows"));
    m_paint.showSpeed = Options.showSpeed;
    m_paint.mpg = checked(QStringLiteral("mnuMPG"));
    m_paint.showMinutes = ShowMinutes;
    m_paint.metric = LiveSessionInfo.Metric;
    m_paint.decimals = LiveSessionInfo.Decimals;
    m_paint.trackLength = LiveSessionInfo.TrackLength;
}

// A grid position is not a table position. The record goes through the model, as filter and index
// change which row it stands for, and the column goes through its field name, as the grid's
// columns need not match the table's fields. TimeCardCellStyle counts records from 1, so the top
// record 0 is passed as 1.
CellStyle TfrmTimeCard::cellStyle(int record, int column, const CellStyle &plain) const
{
    const DataGridColumns &columns = dataView()->columns();
    const int row = m_model.tableRow(record);
    const int field = column < columns.size() ? m_table.fieldIndex(columns[column].field) : -1;
    if (row < 0 || field < 0)
        return plain;
    // A cell that cannot be painted is drawn plain.
    try {
        // A field the table lacks yields a null value instead of a read at index -1.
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

TimeCardColumnOptions TfrmTimeCard::columnOptions() const
{
    TimeCardColumnOptions options;
    options.trackSections = checked(QStringLiteral("mnuTrackSections"));
    options.trapSections = checked(QStringLiteral("mnuTrackTrapSections"));
    options.pitSections = checked(QStringLiteral("mnuPitSections"));
    options.logicalSections = checked(QStringLiteral("mnuLogicalSections"));
    options.intermediateSections = checked(QStringLiteral("mnuIntermediateSections"));
    options.customSections = checked(QStringLiteral("mnuCustomSections"));
    options.weather = checked(QStringLiteral("mnuWeather"));
    options.engine = checked(QStringLiteral("mnuEngine"));
    options.team = checked(QStringLiteral("mnuTeam"));
    // These two are no menu choices: the rows written so far set them, so a ResetColumns that ran
    // before the first such lap worked with false.
    options.pushToPassSeen = PushToPassSeen;
    options.tyreTypeSeen = TyreTypeSeen;
    return options;
}

// Replaces the whole column set. Widths set by hand, hidden columns and the titles given by
// titleSections are lost, so titleSections has to run again afterwards.
void TfrmTimeCard::ResetColumns()
{
    // The query rows keep their own columns; the table's come back with the table.
    if (m_showsQuery)
        return;
    DataGridColumns columns = DefaultDataGridColumns(m_model);
    const TimeCardColumnOptions options = columnOptions();
    // Widths are measured in the grid's present font; after a font change they fit again only once
    // this has run.
    const FontTextMetrics metrics(dataView()->font());
    for (DataGridColumn &column : columns) {
        // The title is still the field's name here, which lets FindSection recognise a section. A
        // title that is no section gives -1, and TimeCardColumnWidth then gets no type.
        const int section = FindSection(column.title);
        const std::optional<QString> type =
            section >= 0 ? std::optional<QString>(Track.SectionList[section].Type) : std::nullopt;
        column.width = TimeCardColumnWidth(column.title, column.field, type, options, metrics);
    }
    dataView()->setColumns(columns);
}

void TfrmTimeCard::titleSections()
{
    if (!UseAlternateSectionNames)
        return;
    DataGridColumns columns = dataView()->columns();
    bool renamed = false;
    for (DataGridColumn &column : columns) {
        // Looked up by field, not by title, because the title may already be the alias. With field
        // S1 and alias Turn 1, the first run changes the title; the second finds it equal, leaves
        // renamed false and does not set the columns again.
        const int section = FindSection(column.field);
        if (section >= 0 && column.title != Track.SectionList[section].Alias) {
            column.title = Track.SectionList[section].Alias;
            renamed = true;
        }
    }
    if (renamed)
        dataView()->setColumns(columns);
}
