#pragma once

#include "storage/DbReadAside.h"
#include "windows/laps/LapAnalysisOutcome.h"
#include "windows/laps/LapWindowRows.h"

#include <QKeySequence>
#include <functional>

class QAction;
class SessionDatabase;

// A check option of a lap window's popup, in popup order, with its starting check.
struct LapOption
{
    const char *name;
    const char *caption;
    bool checked;
    bool separatorAfter;
};

// The frame of the five lap windows (time card, split analysis, trap speeds, lap times, best lap analysis):
// a report frame set up from the window's row of LapWindowRows() - caption, starting size, drops, the
// "detach" switch, the report commands' captions and keys, what a new font does, how the settings are kept.
//
// Its refresh is the window's one refresh entry: the window takes drops while it floats, then fills its
// page in refreshLaps(). The window's own "Refresh" item and a cleared session ask for a rebuild (the result
// table's structure and the grid's header made again); a display notice, the window shown or an option only
// refills.
//
// A window that reads a log of the session database whole (the first time, or for another database) reads
// it on a thread of its own through readLogAside(): a log of a 24-hour race is hundreds of thousands of
// rows, which on the display's thread held the program up. Tables kept in memory cannot be read beside the
// session: there the window reads a step per refresh and refreshes again at once (readOnNextTurn()).
//
//   class TF2 : public LapWindow {
//       explicit TF2(TfrmMain &) : LapWindow(LapWindowRowOf(LapWindowKind::F2)) {}
//       void refreshLaps(Refresh kind) override;  // computes the rows, then writes the grid
//   };
class LapWindow : public ReportFrame
{
    Q_OBJECT

public:
    enum class Refresh { Refill, Rebuild };

    explicit LapWindow(const LapWindowRow &row, QWidget *parent = nullptr);
    ~LapWindow() override;

    const LapWindowRow &row() const { return m_row; }

    void refresh() final;

    // "Best laps first": F4 writes its docking, place, font and visibility before the frame's layout.
    void SaveSettings(IniFile &settings, const QString &section) const override;

    // Lap times print with the title row alone fixed, and fix min(8, rows - 1) rows afterwards.
    void printWindow() override;
    // With "Use Alternate Section Names", headers that name a track section are copied as the section's
    // alternate name; lap times copy without their mark letters.
    void copyText() override;
    // "Copy RAW To Clipboard" (lap times): the grid's texts with their mark letters.
    void copyRawText();

    // A press on a cell of the section grid (row 0 is the title row): the cell "Hide Column" and the
    // window's own commands act on.
    virtual void cellClicked(int column, int row);

protected:
    // Fills the page; the frame's does nothing.
    virtual void refreshLaps(Refresh kind);
    // Fits the grid's columns to the font; run after a new font. The frame's does nothing.
    virtual void sizeColumns();
    // Applies a click on one of the window's check options; the frame's does nothing.
    virtual void toggleMenuItem(QAction *item);
    // A checkable popup option under its object name: a click runs toggleMenuItem() guarded under
    // "<window key>.<name>".
    QAction *addOption(const QString &name, const QString &caption, bool checked = false,
                       const QKeySequence &shortcut = {});
    // The option from its row, followed by a separator where the row asks for one.
    QAction *addOption(const LapOption &option);
    // The frame's report commands, taken out of the popup for the window to add them again below its own
    // items.
    QList<QAction *> takeReportItems();
    // A submenu the window keeps but never offers: hidden, after the option `after`, holding its "All"
    // check item.
    void addHiddenSubmenu(const char *after, const char *name, const char *caption, const char *allName,
                          bool allChecked);
    // What the section grids' double clicks reach.
    struct SectionGridHandlers
    {
        std::function<void(int column)> titleDoubleClicked;
        std::function<void(int column, int row)> rowDoubleClicked;
    };
    // The grid of the split analysis and the best lap analysis: a title row over `columns` columns, the
    // first five fixed, drawn by `styler`; a press runs cellClicked(), the double clicks run guarded under
    // "<window key>.sgdResultsDblClick", and one on the title row forgets the clicked row.
    void setUpSectionGrid(int columns, const CellStyler &styler, const SectionGridHandlers &handlers);
    // "Hide Column", which hides the clicked column, and "Show All Columns", which runs `showAll`.
    void addColumnCommands(std::function<void()> showAll);
    // The row of the cell clicked last; 0 after a title double-click, -1 before any click.
    int clickedRow() const { return m_clickedRow; }
    // A floating window takes the size of its grid and 20 pixels, within the screen.
    void fitToGrid();
    void refreshFromItem() override;
    // Whether a log of `database` is read on a thread of its own, started here unless a read runs already:
    // `read` reads it there into what it captured, `adopt` takes that over on this thread when the read
    // ends, and the window refreshes then, made anew if a refresh asked for it meanwhile (`kind`). The
    // title says `caption` while it reads. False when the database is closed or its tables cannot be read
    // beside the session (DbReadAside::readsBeside): the window reads on this thread.
    bool readLogAside(SessionDatabase *database, DbReadAside::Read read, std::function<void()> adopt,
                      Refresh kind, const QString &caption);
    // The log's database is gone or another: a read under way is dropped.
    void dropLogRead() { m_logRead.cancel(); }
    // A step of a long log was read on this thread, not yet all of it: the title says `caption`, and the
    // window refreshes again at the event loop's next turn, made anew if a refresh asked for it meanwhile
    // (`kind`), so the display goes on between the steps.
    void readOnNextTurn(Refresh kind, const QString &caption);
    // Whether the split analysis' or the best lap analysis' computation left its rows in the table; "Show
    // All" is checked where the computation checked it, and a failing one is logged.
    bool acceptOutcome(const LapAnalysisOutcome &outcome);
    // A fill found a column the table lacks (the track gained a section or a trap since the table was made):
    // the table is made anew, once until allowRemake().
    void remakeForMissingColumn();
    void allowRemake() { m_remakes = 0; }
    // Also: rows as high as "Xg", and time columns as wide as "0:00.0000" and 10 pixels, in the new font.
    void applyReportFont(const QFont &font) override;
    // Also: a log read under way is dropped, and the next refresh rebuilds.
    void sessionCleared() override;

private:
    void logReadFinished();
    // Refreshes as the refreshes asked for while the log was read: made anew if one of them was.
    void refreshAfterRead();

    LapWindowRow m_row;
    Refresh m_refresh = Refresh::Refill;
    bool m_rebuildNext = false; // the session was cleared since the last refresh
    DbReadAside m_logRead;
    std::function<void()> m_adoptRead;
    Refresh m_afterRead = Refresh::Refill; // what a refresh while the log was read asked for
    bool m_nextStepQueued = false;
    int m_remakes = 0;
    int m_clickedColumn = -1;
    int m_clickedRow = -1;
};
