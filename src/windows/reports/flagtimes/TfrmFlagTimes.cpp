/*
 * Shows the FlagTimes rows of the live session in a grid, each row coloured by its track status.
 * refresh() reads the rows into m_table, which the grid uses as its data set, and the grid calls
 * back into styleCell for the look of a cell. The column layout lives in the grid, apart from the
 * data: it is carried over each new query, changed by the column commands and kept in files of its
 * own. The viewport's mouse presses set m_activeColumn, the one column that HideColumn acts on.
 */
#include "windows/reports/flagtimes/TfrmFlagTimes.h"

#include "common/DataFolder.h"
#include "mainwindow/TfrmMain.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "storage/SessionDatabase.h"
#include "ui/widgets/DataGridView.h"
#include "windows/reports/flagtimes/FlagTimesCells.h"

#include <QAction>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <QSqlError>
#include <QSqlQuery>

namespace {

// A bare name: LoadLayout looks for it in DataFolder, while saveOwnSettings writes it to the
// folder of the settings file it is given.
const QString LayoutFile = QStringLiteral("FlagTimes.dbg");

AnalysisTraits flagTimesTraits()
{
    AnalysisTraits traits;
    traits.refreshOn = DisplayChange::SessionStatus;
    traits.detachable = false;
    traits.acceptsDrops = false;
    // The table keeps the program's colour; only the other report windows follow the main window's.
    traits.takesMainColor = false;
    return traits;
}

ReportOptions flagTimesReport()
{
    ReportOptions options;
    options.page = ReportPage::DataSet;
    options.copyTextCaption = QStringLiteral("Copy To Clipboard");
    options.closeShortcut = QKeySequence(Qt::SHIFT | Qt::Key_F2);
    return options;
}

// The width of a column by its title: a sample of its widest text and 10 pixels.
int sampleWidth(const QFontMetrics &metrics, const QString &field)
{
    // Width 0 is how this form hides a column; it stays in the layout, just as one hidden by
    // HideColumn does.
    if (field == u"IDX" || field == u"SessionCode")
        return 0;
    const QString sample = field == u"TOD"           ? QStringLiteral("mm/dd/yyy hh:mm:ss AM")
                           : field == u"ElapsedTime" ? QStringLiteral("00:00:00.000")
                           : field == u"Comment"     ? QString(25, u'X')
                                                     : QStringLiteral("000.0000");
    return metrics.horizontalAdvance(sample) + 10;
}

QString formLayoutFile()
{
    return DataGridColumnsFileName(DataFolder, QStringLiteral("frmFlagTimes"), QStringLiteral("dbgResults"));
}

} // namespace

TfrmFlagTimes::TfrmFlagTimes(TfrmMain &main)
    : ReportFrame(QStringLiteral("frmFlagTimes"), QStringLiteral("Flag Times"), flagTimesTraits(),
                  flagTimesReport())
    , m_main(main)
{
    DataGridView *grid = dataView();
    grid->setDataSet(&m_table);
    // The styler goes through the form because a cell's colour depends on another field of its
    // row, TrackStatus, and its text on the session's ticks.
    grid->setStyler([this](const QAbstractItemModel &dataSet, int record, int column, CellStyle &style) {
        styleCell(dataSet, record, column, style);
    });
    // Qt delivers mouse presses on the cells to the viewport, not to the grid itself, so the
    // filter has to sit there.
    grid->viewport()->installEventFilter(this);
    resize(635, 336);
    // Floating, the table stays above the windows it is read beside; docked, the hint has no effect.
    setWindowFlag(Qt::WindowStaysOnTopHint);

    popup()->addSeparator();
    // Disabled at first because m_activeColumn starts at -1. setActiveColumn finds the item by
    // this name, so the two strings must stay the same.
    addCommand(QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), {}, [this] {
        HideColumn();
    })->setEnabled(false);
    addCommand(QStringLiteral("mnuResetColumns"), QStringLiteral("Reset Columns"), {},
               [this] { ResetColumns(); });
    addCommand(QStringLiteral("mnuSavelayout"), QStringLiteral("Save layout"), {}, [this] { SaveLayout(); });
    addCommand(QStringLiteral("mnuLoadLayout"), QStringLiteral("Load Layout"), {}, [this] { LoadLayout(); });
    // The font item goes last, after the column commands.
    if (QAction *font = item(QStringLiteral("mnuSetFont"))) {
        // removeAction only detaches the action, so the same object goes back in at the end.
        popup()->removeAction(font);
        popup()->addAction(font);
    }
}

void TfrmFlagTimes::refresh()
{
    SessionDatabase *database = m_main.sessionDatabase();
    DbConnection *connection = database ? &database->connection() : nullptr;
    // Without a database or the table the grid is emptied, so that no rows of an earlier read stay
    // on show.
    if (!connection || !connection->tableExists(u"FlagTimes")) {
        m_table.clear();
        return;
    }
    QSqlQuery query(connection->database());
    // A table name cannot be a bound value, so it is joined into the text; only the session code
    // is bound. IDX settles the order of rows with the same TOD.
    query.prepare(QStringLiteral("SELECT * FROM ") + connection->qualifiedName(u"FlagTimes") +
                  QStringLiteral(" WHERE SessionCode = ? ORDER BY TOD, IDX"));
    // Rows hold an empty code as '': a null text must not bind as NULL.
    query.addBindValue(LiveSessionInfo.SessionCode.isNull() ? QStringLiteral("")
                                                            : LiveSessionInfo.SessionCode);
    // A failed query is logged and leaves the rows of the last good read, unlike a missing table,
    // which empties them.
    if (!query.exec()) {
        LogFile().writeError(key() + QStringLiteral(".Refresh"), query.lastError().text());
        return;
    }
    // A copy, taken before setQuery resets the model, so that the user's widths, order and hidden
    // columns can be put back whatever the grid makes of the new fields.
    const DataGridColumns columns = dataView()->columns();
    m_table.setQuery(std::move(query));
    // The first read names the fields: the grid shows one column per field until a layout is given.
    if (!columns.isEmpty())
        dataView()->setColumns(columns);
}

void TfrmFlagTimes::styleCell(const QAbstractItemModel &dataSet, int record, int column,
                              CellStyle &style) const
{
    const DataGridColumns &columns = dataView()->columns();
    if (column < 0 || column >= columns.size())
        return;
    // Grid columns and query fields are matched by name, not by index, since a loaded layout may
    // order its columns differently or name a field the table does not have.
    const int statusColumn = DataSetFieldColumn(dataSet, QStringLiteral("TrackStatus"));
    const int fieldColumn = DataSetFieldColumn(dataSet, columns[column].field);
    if (statusColumn < 0 || fieldColumn < 0)
        return;
    const QVariant status = dataSet.data(dataSet.index(record, statusColumn));
    // A row without a status is left wholly to the grid: neither its colours nor its texts are set
    // here.
    if (status.isNull())
        return;
    if (const std::optional<TColor> colour = FlagStatusColor(status)) {
        style.brush = *colour;
        style.font = ReadableTextColor(*colour, clBlack);
    }
    const FlagTimesCell cell = FlagTimesCellText(
        columns[column].field, dataSet.data(dataSet.index(record, fieldColumn)), LiveSessionInfo.TicksPerMs);
    // The row's colour is already set by now, so a cell whose text is left to the grid still
    // matches the rest of its row.
    if (!cell.drawn)
        return;
    style.text = cell.text;
    style.alignment = cell.alignment;
}

bool TfrmFlagTimes::eventFilter(QObject *watched, QEvent *event)
{
    // The press is only noted and then passed on. Qt sends it before the context menu event, so
    // Hide Column is already enabled or disabled when the menu opens. A press of another button,
    // or one beyond the last column, where columnAt gives -1, clears the choice.
    if (watched == dataView()->viewport() && event->type() == QEvent::MouseButtonPress) {
        const auto *press = static_cast<QMouseEvent *>(event);
        const int column = dataView()->columnAt(press->position().toPoint().x());
        setActiveColumn(press->button() == Qt::RightButton ? column : -1);
    }
    return ReportFrame::eventFilter(watched, event);
}

void TfrmFlagTimes::setActiveColumn(int column)
{
    m_activeColumn = column >= 0 && column < dataView()->columns().size() ? column : -1;
    item(QStringLiteral("mnuHideColumn"))->setEnabled(m_activeColumn >= 0);
}

void TfrmFlagTimes::HideColumn()
{
    DataGridColumns columns = dataView()->columns();
    // Checked again because the layout may have been replaced by a shorter one since the press.
    if (m_activeColumn < 0 || m_activeColumn >= columns.size())
        return;
    columns[m_activeColumn].width = 0;
    dataView()->setColumns(columns);
}

void TfrmFlagTimes::ResetColumns()
{
    // Read first, because the default columns are made from the fields m_table holds.
    refreshNow();
    DataGridColumns columns = DefaultDataGridColumns(m_table);
    const QFontMetrics metrics(dataView()->font());
    for (DataGridColumn &column : columns)
        column.width = sampleWidth(metrics, column.title);
    dataView()->setColumns(columns);
    saveToMainSettings();
}

void TfrmFlagTimes::SaveLayout()
{
    saveToMainSettings();
}

void TfrmFlagTimes::LoadLayout()
{
    // When no layout can be read the present columns stand.
    if (const std::optional<DataGridColumns> columns = ReadDataGridColumns(DataFolder + LayoutFile))
        dataView()->setColumns(*columns);
}

void TfrmFlagTimes::applyReportFont(const QFont &font)
{
    ReportFrame::applyReportFont(font);
    // The header is given the font as well, so the titles change along with the cells.
    dataView()->horizontalHeader()->setFont(font);
}

void TfrmFlagTimes::loadOwnSettings(const IniFile &settings, const QString &section)
{
    ReportFrame::loadOwnSettings(settings, section);
    // With a layout set here the grid's columns are no longer empty, so refresh() puts them back
    // after its first query instead of leaving one column per field.
    if (const std::optional<DataGridColumns> columns = ReadDataGridColumns(formLayoutFile()))
        dataView()->setColumns(*columns);
}

void TfrmFlagTimes::saveOwnSettings(IniFile &settings, const QString &section) const
{
    ReportFrame::saveOwnSettings(settings, section);
    const DataGridColumns &columns = dataView()->columns();
    // Two columns or fewer are not stored: a grid that has not yet read the table has none, and
    // saving it would overwrite a good layout.
    if (columns.size() <= 2)
        return;
    QString error;
    const QString beside = QFileInfo(settings.fileName()).absolutePath() + u'/' + LayoutFile;
    // The files are written independently: a failure of the first is logged and the second is
    // still tried. The second is the one loadOwnSettings reads.
    for (const QString &file : {beside, formLayoutFile()}) {
        if (!SaveDataGridColumns(columns, file, &error))
            LogFile().writeError(key() + QStringLiteral(".SaveSettings"), error);
    }
}
