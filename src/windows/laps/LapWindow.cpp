/*
 * Carries what the lap windows share: refreshing, reading a long log without holding up the
 * display, popup options, the section grid, copying, printing and saving. refresh() settles
 * whether a refill or a rebuild is due and passes it to the window's refreshLaps(). That may start
 * a read on another thread or ask for another turn of the event loop; both ways lead back through
 * refreshAfterRead(), where a rebuild asked for meanwhile wins over a refill. The grid's handlers
 * and the column commands share the clicked column and row.
 */
#include "windows/laps/LapWindow.h"

#include "mainwindow/DisplaySettings.h"
#include "platform/IniFile.h"
#include "platform/TextLog.h"
#include "session/ModelGlobals.h"
#include "session/TrackLookups.h"
#include "storage/SessionDatabase.h"
#include "ui/grid/GridExport.h"
#include "ui/widgets/StringGridView.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QMenu>
#include <QScreen>
#include <QTimer>
#include <utility>

namespace {

// The header with each track section's name replaced by its alternate name.
QStringList sectionAliases(const QStringList &titles, const TTrackData &track)
{
    QStringList aliases = titles;
    // A negative index means the title names no section of the track, and the title stays as it
    // is.
    for (QString &title : aliases)
        if (const int section = FindSection(track, title); section >= 0)
            title = track.SectionList[section].Alias;
    return aliases;
}

} // namespace

LapWindow::LapWindow(const LapWindowRow &row, QWidget *parent)
    : ReportFrame(row.key, row.caption, row.traits, row.report, parent)
    , m_row(row)
{
    if (row.copyRaw)
        addCommand(QStringLiteral("mnuCopyRAWToClipboard"), QStringLiteral("Copy RAW To Clipboard"),
                   QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C), [this] { copyRawText(); });
    // Virtual calls made during construction stop at this class, so the sizeColumns() in here is
    // the empty one and not the derived window's.
    applyReportFont(QFont(QStringLiteral("Tahoma"), 8));
    setFloatingRect(QRect(QPoint(100, 100), row.clientSize));
    connect(&m_logRead, &DbReadAside::finished, this, [this] { logReadFinished(); });
}

LapWindow::~LapWindow() = default;

void LapWindow::refresh()
{
    // A docked window takes no drops: windows dropped on it would go into the dock host without it.
    setAcceptsDrops(!isDocked());
    // A docked window behind another tab does no work: a rebuild it owes waits for its tab.
    const bool works = !isDocked() || isShownToUser();
    // The order within the && matters: the exchange clears the flag only when the window works, so
    // a rebuild owed behind another tab stays owed.
    refreshLaps(works && std::exchange(m_rebuildNext, false) ? Refresh::Rebuild : m_refresh);
}

void LapWindow::refreshLaps(Refresh) {}

bool LapWindow::readLogAside(SessionDatabase *database, DbReadAside::Read read, std::function<void()> adopt,
                             Refresh kind, const QString &caption)
{
    if (!database || !database->isOpen() || !DbReadAside::readsBeside(database->connection().files()))
        return false;
    // While a read runs, this call's `read` and `adopt` are discarded and only its `kind` and
    // caption count. A new read starts from Refill, and the test below then raises it where
    // needed.
    if (!m_logRead.isRunning()) {
        m_logRead.start(database->connection().files(), std::move(read));
        m_adoptRead = std::move(adopt);
        m_afterRead = Refresh::Refill;
    }
    // The kind is only raised here: a refill asked for after a rebuild does not weaken it.
    if (kind == Refresh::Rebuild)
        m_afterRead = Refresh::Rebuild;
    setWindowTitle(caption);
    return true;
}

void LapWindow::logReadFinished()
{
    QString error;
    // Moved out before the result is looked at, so what the function captured is let go after a
    // failed read too, and the member is free for a read that the refresh below may start.
    const std::function<void()> adopt = std::exchange(m_adoptRead, nullptr);
    if (!m_logRead.take(&error)) {
        // The next refresh tries again.
        LogFile().writeError(key() + QStringLiteral(".FormShow"), error);
        return;
    }
    // Has to come before the refresh, which fills the page from what is taken over here.
    adopt();
    refreshAfterRead();
}

void LapWindow::refreshAfterRead()
{
    // The kind is reset before refreshLaps() runs, so a request made from inside that refresh is
    // kept for the next one instead of being overwritten.
    runGuarded(key(), [this] { refreshLaps(std::exchange(m_afterRead, Refresh::Refill)); });
}

void LapWindow::readOnNextTurn(Refresh kind, const QString &caption)
{
    setWindowTitle(caption);
    if (kind == Refresh::Rebuild)
        m_afterRead = Refresh::Rebuild;
    // One timer at most is pending: calls made before it fires change the caption and the kind,
    // but queue nothing more.
    if (std::exchange(m_nextStepQueued, true))
        return;
    // With `this` as context, the call is dropped if the window is destroyed first. The flag is
    // cleared before the refresh so that the refresh can queue the next step.
    QTimer::singleShot(0, this, [this] {
        m_nextStepQueued = false;
        refreshAfterRead();
    });
}

bool LapWindow::acceptOutcome(const LapAnalysisOutcome &outcome)
{
    // setChecked() does not emit triggered(), so toggleMenuItem() does not run for this check.
    if (outcome.checkedShowAll)
        item(QStringLiteral("mnuShowAll"))->setChecked(true);
    if (!outcome.computed)
        LogFile().writeError(key() + QStringLiteral(".FormShow"), outcome.error);
    return outcome.computed;
}

void LapWindow::remakeForMissingColumn()
{
    // Ends the recursion when the rebuilt table still lacks the column: the first call rebuilds,
    // the second finds the counter at 2 and does nothing.
    if (++m_remakes < 2)
        refreshLaps(Refresh::Rebuild);
}

void LapWindow::sizeColumns() {}

void LapWindow::toggleMenuItem(QAction *) {}

QAction *LapWindow::addOption(const QString &name, const QString &caption, bool checked,
                              const QKeySequence &shortcut)
{
    // The command gets an empty handler because the real one needs the action itself, which exists
    // only once addCommand() has returned.
    QAction *action = addCommand(name, caption, shortcut, {});
    action->setCheckable(true);
    action->setChecked(checked);
    connect(action, &QAction::triggered, this,
            [this, action, name] { runGuarded(key() + u'.' + name, [&] { toggleMenuItem(action); }); });
    return action;
}

QAction *LapWindow::addOption(const LapOption &option)
{
    QAction *action =
        addOption(QString::fromLatin1(option.name), QString::fromUtf8(option.caption), option.checked);
    if (option.separatorAfter)
        popup()->addSeparator();
    return action;
}

QList<QAction *> LapWindow::takeReportItems()
{
    // actions() returns its own list, so removing from the popup does not disturb the loop.
    // removeAction() does not delete the actions, which lets the window add them again.
    const QList<QAction *> reportItems = popup()->actions();
    for (QAction *reportItem : reportItems)
        popup()->removeAction(reportItem);
    return reportItems;
}

void LapWindow::addHiddenSubmenu(const char *after, const char *name, const char *caption,
                                 const char *allName, bool allChecked)
{
    auto *submenu = new QMenu(QString::fromLatin1(caption), popup());
    submenu->menuAction()->setObjectName(QString::fromLatin1(name));
    QAction *all = submenu->addAction(QStringLiteral("All"));
    all->setObjectName(QString::fromLatin1(allName));
    all->setCheckable(true);
    all->setChecked(allChecked);
    const QList<QAction *> items = popup()->actions();
    // insertMenu() puts the submenu before the given action, hence the + 1. When `after` is the
    // last item, value() yields null and the submenu goes to the end.
    popup()->insertMenu(items.value(items.indexOf(item(QString::fromLatin1(after))) + 1), submenu);
    submenu->menuAction()->setVisible(false);
}

void LapWindow::setUpSectionGrid(int columns, const CellStyler &styler, const SectionGridHandlers &handlers)
{
    GridModel &shown = grid();
    shown.setRowCount(2);
    shown.setFixedRows(1);
    shown.setColumnCount(columns);
    shown.setFixedColumns(5);
    gridView()->setToolTip(QStringLiteral("Section times for fastest laptime in session"));
    gridView()->setStyler(styler);
    // The handlers are copied into the lambdas, since the struct passed by reference may be gone
    // when a click arrives.
    connect(gridView()->horizontalHeader(), &QHeaderView::sectionDoubleClicked, this,
            [this, handler = handlers.titleDoubleClicked](int column) {
                // Set before the handler runs, so a handler that asks clickedRow() gets the title
                // row and not the cell pressed earlier.
                m_clickedRow = 0;
                runGuarded(key() + QStringLiteral(".sgdResultsDblClick"), [&] { handler(column); });
            });
    connect(gridView(), &QAbstractItemView::doubleClicked, this,
            [this, handler = handlers.rowDoubleClicked](const QModelIndex &index) {
                // The view counts its rows from below the title row: its row 0 is row 1 of the
                // grid.
                runGuarded(key() + QStringLiteral(".sgdResultsDblClick"),
                           [&] { handler(index.column(), index.row() + 1); });
            });
    connect(gridView(), &StringGridView::cellPressed, this,
            [this](const GridClick &click) { cellClicked(click.column, click.row); });
}

void LapWindow::cellClicked(int column, int row)
{
    m_clickedColumn = column;
    m_clickedRow = row;
}

void LapWindow::addColumnCommands(std::function<void()> showAll)
{
    addCommand(QStringLiteral("mnuHideColumn"), QStringLiteral("Hide Column"), {}, [this] {
        // The column is -1 before the first press, and may lie past the end if the grid has since
        // lost columns. Hiding sets the width to 0, so the column and its texts stay in the grid.
        if (m_clickedColumn >= 0 && m_clickedColumn < grid().columnCount())
            grid().setColumnWidth(m_clickedColumn, 0);
    });
    addCommand(QStringLiteral("mnuShowAllColumns"), QStringLiteral("Show All Columns"), {},
               std::move(showAll));
}

void LapWindow::fitToGrid()
{
    if (isDocked() || !isVisible())
        return;
    const GridModel &shown = grid();
    int width = 0;
    for (int column = 0; column < shown.columnCount(); ++column)
        width += shown.columnWidth(column);
    int height = 0;
    for (int row = 0; row < shown.rowCount(); ++row)
        height += shown.rowHeight(row);
    const QWidget *view = gridView()->viewport();
    // The window's size less the viewport's is what frame and headers take up. With columns of 600
    // pixels in all and a window 40 wider than its viewport, the new width is 660.
    QSize size(width + this->width() - view->width() + 20, height + this->height() - view->height() + 20);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size());
    resize(size);
}

void LapWindow::refreshFromItem()
{
    // refresh() has no parameter, so the kind travels in m_refresh and is set back for the
    // refreshes that follow.
    m_refresh = Refresh::Rebuild;
    refreshNow();
    m_refresh = Refresh::Refill;
}

void LapWindow::applyReportFont(const QFont &font)
{
    ReportFrame::applyReportFont(font);
    if (!gridView())
        return;
    const QFontMetrics metrics(font);
    GridModel &shown = grid();
    shown.setDefaultRowHeight(metrics.height());
    if (m_row.timeColumnWidth)
        shown.setDefaultColumnWidth(metrics.horizontalAdvance(QStringLiteral("0:00.0000")) + 10);
    // Runs after the defaults are set, so a window's own column widths have the last word.
    sizeColumns();
}

void LapWindow::sessionCleared()
{
    // The read belongs to the session being cleared; its rows must not be adopted into the next
    // one.
    dropLogRead();
    // The session read next may run on a track of other sections: the window is made anew for it.
    m_rebuildNext = true;
    ReportFrame::sessionCleared();
}

void LapWindow::SaveSettings(IniFile &settings, const QString &section) const
{
    // The order of these writes is the order of the keys. A docked window writes its site and a
    // floating one its rectangle, so just one of the two is written each time.
    if (m_row.settings == LapSettingsLayout::FrameLast) {
        settings.writeBool(section, QStringLiteral("Docked"), isDocked());
        if (isDocked()) {
            settings.writeString(section, QStringLiteral("DockSite"), DockSiteName(dockSite()));
        } else {
            settings.writeInteger(section, QStringLiteral("Left"), floatingRect().x());
            settings.writeInteger(section, QStringLiteral("Top"), floatingRect().y());
            settings.writeInteger(section, QStringLiteral("Width"), floatingRect().width());
            settings.writeInteger(section, QStringLiteral("Height"), floatingRect().height());
        }
        saveOwnSettings(settings, section);
        // A docked window counts as visible even while it is behind another tab.
        settings.writeBool(section, QStringLiteral("Visible"), isVisible() || isDocked());
    }
    ReportFrame::SaveSettings(settings, section);
}

void LapWindow::printWindow()
{
    if (!m_row.printWithOneFixedRow || !gridView()) {
        ReportFrame::printWindow();
        return;
    }
    GridModel &printed = grid();
    printed.setFixedRows(1);
    ReportFrame::printWindow();
    // Leaves at least one row to scroll in a grid that has rows below the title: 5 rows fix 4, 20
    // rows fix 8.
    printed.setFixedRows(std::min(8, printed.rowCount() - 1));
}

void LapWindow::copyText()
{
    // Tested first, so a window with both copy flags would strip the marks and keep the section
    // names as they are.
    if (m_row.copyRaw && gridView())
        gridView()->copyText(true);
    else if (m_row.copyWithSectionAliases && UseAlternateSectionNames && gridView())
        QApplication::clipboard()->setText(
            StringGridText(grid(), false, {}, sectionAliases(grid().titles(), Track)));
    else
        ReportFrame::copyText();
}

void LapWindow::copyRawText()
{
    if (gridView())
        gridView()->copyText(false);
}
