#pragma once

#include "common/Colors.h"
#include "storage/ReadOnlyQuery.h"
#include "ui/grid/ResultTable.h"
#include "ui/grid/ResultTableModel.h"
#include "ui/grid/SortState.h"
#include "ui/grid/SortStateProxy.h"
#include "windows/laps/LapWindow.h"
#include "windows/laps/TimeCardCellStyle.h"
#include "windows/laps/TimeCardColumns.h"
#include "windows/laps/TimeCardQueries.h"
#include "windows/laps/TimeCardRows.h"

#include <QHash>
#include <QStringList>

class TfrmMain;

// A time card: the laps of one or more cars in the card's result table, shown through its column set. The
// instance made at start-up ("frmTimeCard", Tag -1) never fills its table; the cards of cars are numbered
// from 1.
//
// A refresh writes rows and never deletes one; a cleared session drops the table, which the next refresh
// makes anew for the session read. The card remembers what it wrote of each car: a live
// refresh (the display pass) writes each car's laps from the one written last, the Refresh command every
// lap; laps edited after they were completed (LapsEdited) make the next refresh write every lap again.
//
// Its settings are split: docking, popup checks and visibility in its own section, place and font in the
// "F6" section that every card shares. Its column set is kept beside the program settings file
// (<settings>.dbg) when the settings go into that file and the grid has more than 2 columns.
class TfrmTimeCard : public LapWindow
{
    Q_OBJECT

public:
    explicit TfrmTimeCard(TfrmMain &main);
    ~TfrmTimeCard() override;

    int Tag = -1;
    TimeCardOptions Options;
    // The cars the card shows; refreshes add to it, nothing here takes a car out.
    QStringList CarList;
    // The car text the card was last opened for (ShowTimeCard).
    QString CardCars;
    // Set when a lap written from the model has push-to-pass activations left, or a tyre type.
    bool PushToPassSeen = false;
    bool TyreTypeSeen = false;
    // True while FormShow runs: the display pass leaves the card alone.
    bool Refreshing = false;

    // Why FormShow runs: the window shown (the table is made, no rows written), the Refresh command (every
    // lap of every car again) or the display pass (new laps only).
    enum class Show { Shown, Refresh, LiveUpdate };
    void FormShow(Show reason);
    // Writes the rows of the cars in the text (numbers separated by commas or blanks); an empty text
    // writes every car of the session and checks "Show All Cars".
    void RefreshTimeCard(const QString &cars, TimeCardPass pass = TimeCardPass::Everything);
    // The next refresh writes every lap again.
    void forgetWritten() { m_written.clear(); }
    // "Update Car List": the cars to show asked for (the card's list offered), the table emptied and written
    // for the answer.
    void UpdateCarList();
    // Adds a car to the cars the card shows and writes their laps; a hidden card comes back.
    void AddCar(const QString &car);
    // An option that changes the rows was switched: the layout is saved, the table dropped and made again
    // with the options on the next turn of the event loop.
    void UpdateMenuItem();

    ResultTable &TimeCardTable() { return m_table; }
    // The card has its table.
    bool isBuilt() const { return m_table.fieldCount() > 0; }
    ResultTableModel &tableModel() { return m_model; }
    // The grid's text colour ("FontColor").
    TColor fontColor() const { return m_fontColor; }

    void SaveSettings(IniFile &settings, const QString &section) const override;
    void LoadSettings(const IniFile &settings, const QString &section) override;

    // "Save layout": the card's settings into the program settings file, and its column file.
    void saveLayout();
    // "Load Layout": the column set from the column file, read quietly (a broken file is ignored); fewer
    // than 6 columns are reset.
    void loadLayout();
    // A column per field of the table, in field order, titled with the field's name, each as wide as the
    // options say (0: hidden).
    void ResetColumns();
    // A title click: the table sorted by the field, with the field sorted by before as second key; the
    // same field again flips the order.
    void SelectIndex(const QString &field);
    const SortState &sortState() const { return m_sort; }

    // <program settings>.dbg
    static QString columnFile();

    // "Custom Query": asks for the query text (the card's table when empty); a text that names the card's
    // table reads the card's rows, any other the session database. The grid shows the rows until the text
    // is cleared; a query that fails or is refused shows why and leaves the grid as it was.
    void setCustomQuery();
    // The lap filters: their query put into the text, then confirmed as a custom query.
    void runFilter(TimeCardFilter filter);
    void TopLapsFilter();
    // "Compare 2 Laps": two cars in this card, limited to the laps running at a moment of the session. A
    // card without a table opens the "X" card and compares there.
    void Compare2Laps();
    // The text of the custom query; it stays for the life of the card.
    QString QueryText;
    bool showsQuery() const { return m_showsQuery; }
    const ReadOnlyQuery &queryRows() const { return m_query; }

protected:
    void refreshLaps(Refresh kind) override;
    void displayChanged(DisplayChanges changes) override;
    void sessionCleared() override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void windowHidden() override;

private:
    // The option items: each sets its field of Options and rebuilds the card.
    void addOptionItems();
    void dropTable();
    TimeCardColumnOptions columnOptions() const;
    // The table's current index from the sort state; again after the table is made anew.
    void applySort();
    // The settings and cars the cells paint with, taken at each refresh.
    void takePaint();
    CellStyle cellStyle(int record, int column, const CellStyle &plain) const;
    // Query rows look like the card's: each column styled as the card field of its title.
    CellStyle queryCellStyle(int record, int column, const CellStyle &plain) const;

    // The grid's place across a refresh: the end while one of the last ten rows is current, else the row.
    struct GridPlace
    {
        bool followEnd = true;
        int row = -1;
    };
    GridPlace gridPlace() const;
    void restoreGridPlace(const GridPlace &place);
    // Makes the table when it has none, and then the grid's columns; false when it could not.
    bool makeTable();
    // The rows, filter and summary rows of the cars of a text, without telling the grid.
    void writeCars(const QString &cars, TimeCardPass pass);
    void applyTowFilter();
    void addQueryItems();
    // Runs the query text; `quiet` (a refresh) logs a failure instead of asking the user to read it.
    bool runQuery(bool quiet);
    void showTable();
    ReadOnlyQuery::OwnRows ownRows() const;
    // A car of the comparison looked up without being added; null after telling the user why not.
    const TCompetitorInfo *comparedCar(const QString &number) const;
    // With "Use Alternate Section Names" the columns of track sections are titled with their other names.
    void titleSections();
    // "[event-track session at clock]"
    static QString sessionLabel();

    TfrmMain &m_main;
    QHash<QString, TimeCardProgress> m_written; // by car number
    bool m_towFiltered = false;
    bool m_compareFiltered = false; // the next refresh ends the comparison's filter
    bool m_showsQuery = false;
    ReadOnlyQuery m_query;
    SortStateProxy m_sortedQuery;
    ResultTable m_table;
    ResultTableModel m_model;
    TColor m_fontColor = clBlack;
    TimeCardPaint m_paint;
    SortState m_sort;
};
