// The scoreboard's menu commands: the classes shown, top row, full screen, borders, fonts, colours and
// clicks.
#include "common/DataFolder.h"
#include "input/InputSettings.h"
#include "mainwindow/ClassesSubMenu.h"
#include "mainwindow/MainWindowNeighbours.h"
#include "mainwindow/TfrmMain.h"
#include "mainwindow/results/CheckMarks.h"
#include "platform/Dialogs.h"
#include "platform/IniFile.h"
#include "session/CarColors.h"
#include "session/Classes.h"
#include "session/CompetitorRegistry.h"
#include "session/DisplayView.h"
#include "ui/grid/TextMetrics.h"
#include "ui/widgets/FontQuestion.h"
#include "ui/widgets/StringGridView.h"
#include "windows/reports/scoreboard/ScoreboardColumns.h"
#include "windows/reports/scoreboard/ScoreboardSort.h"
#include "windows/reports/scoreboard/TF7.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>

// Works on a copy of the action list, so the "All" item stays in the menu while callers loop over
// the class items alone.
QList<QAction *> TF7::classItems() const
{
    QList<QAction *> items = mnuClasses->actions();
    items.removeAll(mnuAllClasses);
    return items;
}

// The settings are read anew at each opening, so the submenu follows what is stored at that
// moment. Every class item it creates reports its click to UpdateMenuItem.
void TF7::ppmMenuPopup()
{
    const IniFile settings(MainSettingsFileToRead(SettingsFileBase), IniFile::Mode::InMemory);
    FillClassesSubMenu(
        *popup(), settings, [this](QAction &item) { UpdateMenuItem(&item); },
        windowSection(QStringLiteral("F7")));
}

// The checks are adjusted only when the class submenu is visible and there are at least two
// classes. The columns are resized and a rebuild requested in either case.
void TF7::UpdateMenuItem(QAction *sender)
{
    if (sender == mnuAllClasses)
        SelectAllClasses(*mnuAllClasses);
    if (mnuClasses->menuAction()->isVisible() && ClassLeaders.size() >= 2) {
        const bool exclusive = checked("mnuExcludeOtherClasses");
        bool anyChecked = false;
        for (QAction *item : classItems()) {
            if (!item->isChecked())
                continue;
            anyChecked = true;
            // With the exclusive option on, the clicked class displaces the others: if A is
            // checked and C is then clicked on, only C stays checked.
            if (exclusive && item != sender)
                item->setChecked(false);
        }
        // Unchecking the last class would leave an empty board, so this falls back to "All". The
        // nested call has that item as its sender and therefore cannot recurse again; it also does
        // the resizing and the refresh request, hence the return.
        if (!anyChecked && sender != mnuAllClasses) {
            UpdateMenuItem(mnuAllClasses);
            return;
        }
    }
    AutoSizeScoreboardColumns(m_results, FontTextMetrics(sgdResults->font()),
                              secondGridShown() ? &m_results2 : nullptr);
    RebuildTable = true;
    requestRefresh();
}

// An empty set means that no car is left out, which is the result with fewer than two classes or
// without a visible submenu. A class name that FindClass does not know is passed over.
QSet<int> TF7::hiddenClasses() const
{
    QSet<int> hidden;
    if (!mnuClasses->menuAction()->isVisible() || ClassLeaders.size() < 2)
        return hidden;
    for (const QAction *item : classItems()) {
        if (item->isVisible() && !item->isChecked())
            if (const qint32 index = FindClass(
                    QString(item->text()).replace(QStringLiteral("&&"), QStringLiteral("&")), false);
                index >= 0)
                hidden.insert(index);
    }
    return hidden;
}

// TopRow changes only if the trimmed answer is a whole number: " 5 " gives 5, while "abc", "2.5"
// or a cancelled dialog keep the old value. No range is checked here, so a negative number is
// stored as well.
void TF7::mnuTopRowClick()
{
    const std::optional<QString> answer = Dialogs::current().input(
        QStringLiteral("Top Row"), QStringLiteral("Top Row"), QString::number(TopRow));
    bool whole = false;
    const int value = answer ? answer->trimmed().toInt(&whole) : 0;
    if (whole)
        TopRow = value;
    applyTopRow();
    requestRefresh();
}

// The borders are removed before the window is sized, so the frameless board fills the screen.
// geometry() covers the whole screen, including the areas that a taskbar would reserve.
void TF7::mnuFullScreenClick()
{
    if (isDocked())
        return;
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    m_fullScreen = true;
    item(QStringLiteral("mnuHideBorders"))->setChecked(true);
    applyBorders();
    if (screen)
        setGeometry(screen->geometry());
}

// The direction follows the window's actual frame and not m_fullScreen, so a board whose borders
// were merely hidden returns to a normal window.
void TF7::toggleFullScreenMode()
{
    if (isDocked())
        return;
    if (!windowFlags().testFlag(Qt::FramelessWindowHint)) {
        m_fullScreen = true;
        applyBorders();
        showMaximized();
    } else {
        m_fullScreen = false;
        item(QStringLiteral("mnuHideBorders"))->setChecked(false);
        applyBorders();
        showNormal();
    }
}

void TF7::toggleBorders()
{
    if (isDocked())
        return;
    QAction *hide = item(QStringLiteral("mnuHideBorders"));
    // The check is derived from the present frame, not flipped, so it comes out right even if the
    // click has already toggled the item.
    hide->setChecked(!windowFlags().testFlag(Qt::FramelessWindowHint));
    m_fullScreen = false;
    applyBorders();
}

void TF7::setSessionFont()
{
    if (const std::optional<QFont> font = ChooseFont(QStringLiteral("Session Font"), m_sessionFont)) {
        m_sessionFont = *font;
        styleLabels();
        // Running InitColumns again also resets the session panel, whose labels have just been
        // given the new font.
        InitColumns();
    }
}

void TF7::mnuBackgroundColorClick()
{
    if (const std::optional<qint32> color =
            Dialogs::current().chooseColor(QStringLiteral("Background Color"), m_background)) {
        m_background = *color;
        // Cells are painted from the stored paint context, so it is taken again before the two
        // grids are repainted.
        takePaintContext();
        sgdResults->viewport()->update();
        sgdResults2->viewport()->update();
    }
}

// Colours and check marks need a click on the car number itself, while Ctrl in any column of a
// car's row leads to its time card. The number column is looked up in the clicked grid, so the
// same code serves both grids.
void TF7::clickGrid(GridModel &grid, const GridClick &click)
{
    if (click.column < 0 || click.row <= 0 || click.button != Qt::LeftButton)
        return;
    const int carColumn = grid.findTitle(QStringLiteral("Nr"));
    const QString number = carColumn >= 0 ? grid.cell(carColumn, click.row).trimmed() : QString();
    const bool ctrl = click.modifiers.testFlag(Qt::ControlModifier);
    const bool shift = click.modifiers.testFlag(Qt::ShiftModifier);
    // Rows past the display order belong to no displayed car: with 20 cars, only rows 1 to 20
    // pass.
    if (click.row <= DisplayOrder.size() && click.column == carColumn && !number.isEmpty()) {
        const qint32 index = FindCompetitor(number);
        if (index >= 0 && ctrl) {
            TCompetitorInfo &car = LiveCompetitors[index];
            const QString title = windowTitle();
            // The window title serves as the caption of each colour dialog and is put back
            // afterwards. Cancelling one dialog keeps that colour and still leads on to the next
            // step.
            setWindowTitle(QStringLiteral("Change Car Color"));
            if (const std::optional<qint32> color =
                    Dialogs::current().chooseColor(windowTitle(), car.CarColor))
                car.CarColor = *color;
            setWindowTitle(QStringLiteral("Change Outline Color"));
            if (const std::optional<qint32> color =
                    Dialogs::current().chooseColor(windowTitle(), car.PenColor))
                car.PenColor = *color;
            SaveCarColors(car);
            setWindowTitle(title);
        }
        if (index >= 0 && shift && ToggleCheckmark(number))
            Q_EMIT DisplayNotice::program().changed(DisplayChange::CheckMarks);
    }
    if (ctrl && carColumn >= 0 && !number.isEmpty() && m_main.neighbours().timeCards) {
        TimeCardHooks &cards = *m_main.neighbours().timeCards;
        const QList<QPointer<QWidget>> &open = m_main.windowList(WindowRegistration::ListKind::TimeCards);
        // The last entry is null once its window has been destroyed; a new time card is then
        // opened, since there is none to add the car to.
        if (!open.isEmpty() && open.last())
            cards.AddCar(number);
        else
            cards.ShowTimeCard(number);
    }
}

// The sort works on copies of the two keys, which are taken over only if the title could be sorted
// by. The table is shown again in both cases.
void TF7::sortByColumn(int column)
{
    if (column < 0 || column >= m_results.columnCount())
        return;
    SortState sort{SortKey, PreviousSortKey};
    if (SortScoreboardByTitle(ScoreboardTable, sort, m_results.title(column))) {
        SortKey = sort.field;
        PreviousSortKey = sort.previous;
    }
    ShowTable();
}

void TF7::openTimeCard(const GridModel &grid, int row)
{
    const int carColumn = grid.findTitle(QStringLiteral("Nr"));
    const QString number = carColumn >= 0 ? grid.cell(carColumn, row).trimmed() : QString();
    // Row 0 would yield the title "Nr" as if it were a car number, so it is ruled out here.
    if (row > 0 && !number.isEmpty() && m_main.neighbours().timeCards)
        m_main.neighbours().timeCards->ShowTimeCard(number);
}
