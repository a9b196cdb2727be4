// The scoreboard's columns: the field set, its edits, and the field files it saves and loads.
#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "mainwindow/DisplaySettings.h"
#include "mainwindow/TfrmMain.h"
#include "platform/Dialogs.h"
#include "platform/FieldsFile.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/scoreboard/ScoreboardColumnEdit.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/ScoreboardPlacement.h"
#include "windows/reports/scoreboard/TF7.h"

#include <QAction>
#include <QComboBox>
#include <QHeaderView>
#include <QMenu>

// In Auto Display Mode the titles come from the session's data, and the qualifying layout shows
// both grids; otherwise they come from the main settings file and the second grid is hidden. Both
// grids end up with the same column set either way. Row heights and column widths come after the
// titles because the widths are measured from the grid's font and contents, and the session panel
// is reset last.
void TF7::InitColumns()
{
    const TSessionInfo &session = LiveSessionInfo;
    if (checked("mnuAutoDisplayMode")) {
        const bool twoGrids = IsQualifyingLayout(true, session.RunType, session.Series, Track.Oval);
        pnlSessionInfo->show();
        sgdResults2->setVisible(twoGrids);
        const AutoDisplaySession board{session.RunType, session.SessionCode, session.Series, bool(Track.Oval),
                                       session.QLaps};
        const QStringList titles = AutoDisplayTitles(board, DataFolder, m_results.titles(), twoGrids);
        for (GridModel *grid : {&m_results, &m_results2}) {
            GridUpdate update(*grid);
            grid->setColumnCount(int(titles.size()));
            grid->setTitles(titles);
            // Cells left from the previous column set would stand under the wrong titles, so the
            // data rows are emptied. The loop starts at 1 because row 0 holds the titles.
            if (twoGrids)
                for (int row = 1; row < grid->rowCount(); ++row)
                    grid->clearRow(row);
        }
    } else {
        sgdResults2->hide();
        const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
        InitStoredColumns(m_results, settings, windowSection(QStringLiteral("F7")),
                          int(Track.SectionList.size()), DeltaPercentage);
        // The hidden grid still gets the column set, so code that works on both grids finds
        // matching columns.
        m_results2.setColumnCount(m_results.columnCount());
        m_results2.setTitles(m_results.titles());
    }
    applyRowHeights();
    AutoSizeScoreboardColumns(m_results, FontTextMetrics(sgdResults->font()),
                              secondGridShown() ? &m_results2 : nullptr);
    ResetSessionInfo();
}

// Rebuilds the column set through InitColumns and then stores the board's settings. The file is
// held in memory and written by flush, so a failed write shows up only there; it goes to the log
// and the board keeps its new columns.
void TF7::ResetColumns()
{
    InitColumns();
    IniFile settings(SettingsFileBase + QStringLiteral(".ini"), IniFile::Mode::InMemory);
    SaveSettings(settings, QStringLiteral("F7"));
    if (!settings.flush())
        LogFile().writeError(QStringLiteral("Scoreboard settings"), settings.errorString());
}

// The edits below change only the first grid, so each of them calls this afterwards. Widths are
// copied too, which keeps the columns of the two grids aligned.
void TF7::copyColumnsToSecondGrid()
{
    GridUpdate update(m_results2);
    m_results2.setColumnCount(m_results.columnCount());
    m_results2.setTitles(m_results.titles());
    for (int column = 0; column < m_results.columnCount(); ++column)
        m_results2.setColumnWidth(column, m_results.columnWidth(column));
}

// CarColumn is looked up again by title because a changed column set can shift the car number
// column or remove it.
void TF7::columnSetChanged()
{
    copyColumnsToSecondGrid();
    SaveFields(false);
    saveToMainSettings();
    CarColumn = m_results.findTitle(QStringLiteral("Nr"));
    sgdResults->viewport()->update();
}

// Lays the field chooser over the title of the clicked column, filled with that title. Nothing is
// changed or saved here; ChangeField does that once the chooser is left.
void TF7::EditColumn()
{
    if (ClickedCol < 0 || ClickedCol >= m_results.columnCount())
        return;
    // The list is filled on the first edit only and reused by later ones.
    if (cbxFieldList->count() == 0) {
        QStringList fields;
        for (const ResultTable::Field &field : ScoreboardTable.fields())
            fields << field.name;
        cbxFieldList->addItems(ScoreboardChooserCodes(fields));
    }
    QHeaderView *header = sgdResults->horizontalHeader();
    // A negative position means that the column begins left of the visible part, so it is scrolled
    // into view first. Without data rows there is no cell to scroll to, and the max below then
    // keeps the chooser at the grid's left edge.
    if (header->sectionViewportPosition(ClickedCol) < 0)
        sgdResults->scrollTo(m_results.rowCount() > 1 ? sgdResults->model()->index(0, ClickedCol)
                                                      : QModelIndex());
    const int left = std::max(header->sectionViewportPosition(ClickedCol), 0) + sgdResults->frameWidth();
    const QFont font = sgdResults->font();
    cbxFieldList->setFont(font);
    cbxFieldList->setEditText(m_results.title(ClickedCol));
    // The chooser is at least ten times the point size wide, so that a narrow column still leaves
    // room to read a field name: at 24 points a column 180 wide gets a chooser 240 wide. A font
    // sized in pixels reports a point size of -1, which the inner max raises to 1.
    const int width = std::max(m_results.columnWidth(ClickedCol), 10 * std::max(font.pointSize(), 1));
    cbxFieldList->setGeometry(sgdResults->x() + left, sgdResults->y() + sgdResults->frameWidth(), width,
                              std::max(header->height(), cbxFieldList->sizeHint().height()));
    cbxFieldList->show();
    cbxFieldList->raise();
    cbxFieldList->setFocus();
    if (m_results.title(ClickedCol) == u"Nr")
        CarColumn = ClickedCol;
}

// The new column becomes the clicked one, so EditColumn opens the chooser on it. The settings and
// the fields file are written later, by ChangeField.
void TF7::InsertColumn()
{
    ClickedCol = InsertScoreboardColumn(m_results, ClickedCol, CarColumn);
    copyColumnsToSecondGrid();
    EditColumn();
}

// Applies the chooser's text to the clicked column, then saves the column set and redraws the
// table.
void TF7::ChangeField()
{
    // A hidden chooser has no edit pending. Because it is hidden before the field is applied, a
    // second call caused by the loss of focus ends here and the edit is applied once.
    if (cbxFieldList->isHidden())
        return;
    cbxFieldList->hide();
    // The column set may have changed while the chooser was open, so the column is checked again
    // before it is touched.
    if (ClickedCol >= 0 && ClickedCol < m_results.columnCount()) {
        QStringList codes;
        for (int i = 0; i < cbxFieldList->count(); ++i)
            codes << cbxFieldList->itemText(i);
        ApplyChosenField(m_results, ClickedCol, cbxFieldList->currentText().trimmed(), codes, CarColumn);
        copyColumnsToSecondGrid();
    }
    SaveFields(false);
    saveToMainSettings();
    ShowTable();
}

void TF7::DeleteColumn()
{
    if (ClickedCol < 0 || ClickedCol >= m_results.columnCount())
        return;
    DeleteScoreboardColumn(m_results, ClickedCol, CarColumn);
    copyColumnsToSecondGrid();
    saveToMainSettings();
    SaveFields(false);
    // The flag is set before the refresh is requested, so that the pass which follows already sees
    // it.
    RebuildTable = true;
    requestRefresh();
}

// A session without a fields file of its own uses the bare name ".fields" appended to the data
// folder: "data/" gives "data/.fields". With askUser that path is only the dialog's suggestion,
// and cancelling writes nothing.
void TF7::SaveFields(bool askUser)
{
    const QString sessionFile = SessionFieldsFile(LiveSessionInfo.SessionCode, DataFolder);
    QString path = sessionFile.isEmpty() ? DataFolder + QStringLiteral(".fields") : sessionFile;
    if (askUser) {
        const std::optional<QString> chosen = Dialogs::current().saveFile(
            {QStringLiteral("Save Fields"), QStringLiteral("Fields|*.fields|All Files|*.*"), DataFolder, path,
             QStringLiteral("fields")});
        if (!chosen)
            return;
        path = *chosen;
    }
    QString error;
    if (!WriteFieldsFile(path, m_results.titles(), &error)) {
        LogFile().writeError(QStringLiteral("Save Fields"), error);
        // A failed write is logged in both cases, but a message box appears only when the user
        // asked for the save, so the automatic saves after column edits do not interrupt the
        // display.
        if (askUser)
            Dialogs::current().showMessage(error);
    }
}

// A file that cannot be read leaves the columns as they are and shows the reason. The session's
// fields file is not rewritten here, and the main settings are saved whatever the outcome.
void TF7::LoadFields()
{
    const std::optional<QString> chosen =
        Dialogs::current().openFile({QStringLiteral("Load Fields"),
                                     QStringLiteral("Fields|*.fields|All Files|*.*"),
                                     DataFolder,
                                     {},
                                     QStringLiteral("fields")});
    if (chosen) {
        QString error;
        if (const std::optional<QStringList> lines = ReadScoreboardFields(*chosen, &error)) {
            SetScoreboardTitles(m_results, *lines, true);
            copyColumnsToSecondGrid();
            CarColumn = m_results.findTitle(QStringLiteral("Nr"));
            RebuildTable = true;
            requestRefresh();
        } else {
            Dialogs::current().showMessage(error);
        }
    }
    saveToMainSettings();
}

void TF7::CopyFieldsfromSessionResults()
{
    SetScoreboardTitles(m_results, m_main.resultsModel().titles(), false);
    copyColumnsToSecondGrid();
    CarColumn = m_results.findTitle(QStringLiteral("Nr"));
    saveToMainSettings();
    RebuildTable = true;
    requestRefresh();
}

// Menu items are paired by their position, which relies on the boards building their menus in the
// same order. Items inside a submenu are not among the popup's own actions, so the checks of
// single classes stay with each board.
void TF7::mnuApplyToAllClick()
{
    const QList<QAction *> mine = popup()->actions();
    for (const QPointer<QWidget> &window : m_main.windowList(WindowRegistration::ListKind::TimingWindows)) {
        // The list holds guarded pointers, so a window that has been destroyed gives null here and
        // is skipped.
        auto *other = qobject_cast<TF7 *>(window.data());
        if (!other || other == this)
            continue;
        const QList<QAction *> theirs = other->popup()->actions();
        for (qsizetype i = 0; i < std::min(mine.size(), theirs.size()); ++i)
            if (mine[i]->isCheckable() && theirs[i]->isCheckable())
                theirs[i]->setChecked(mine[i]->isChecked());
        // setChecked does not emit triggered, so the options are put into effect explicitly once
        // all the checks have been copied.
        other->applyOptions();
        SetScoreboardTitles(other->m_results, m_results.titles(), false);
        other->applyReportFont(sgdResults->font());
        other->copyColumnsToSecondGrid();
        other->CarColumn = other->m_results.findTitle(QStringLiteral("Nr"));
        other->m_sessionFont = m_sessionFont;
        other->styleLabels();
        other->saveToMainSettings();
        other->requestRefresh();
    }
}
