#pragma once

#include "mainwindow/SettingsParticipants.h"
#include "mainwindow/frame/ReportFrame.h"
#include "mainwindow/results/LogoPictures.h"
#include "ui/grid/GridClick.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/ResultTable.h"
#include "windows/reports/scoreboard/ScoreboardCellStyle.h"
#include "windows/reports/scoreboard/ScoreboardPass.h"
#include "windows/reports/scoreboard/SessionPanelLayout.h"

#include <QFont>
#include <QImage>
#include <array>

class QComboBox;
class QLabel;
class QMenu;
class StringGridView;
class TfrmMain;

// "F7 - Scoreboard": a large-type board of the displayed cars, read from a distance, beside the session
// panel (status, times, flag picture, logos). Its rows come from the scoreboard computations at every
// display pass; the window keeps its table, its column set and its options, and applies what they give.
// Several boards may be open, each with its own section "TimingWindow_" + its slot.
class TF7 : public ReportFrame, public SectionSettings
{
    Q_OBJECT

public:
    explicit TF7(TfrmMain &main);
    ~TF7() override;

    // The board's slot in the main window's list of scoreboards; its section follows it.
    int slot() const;
    // "F7" and the window's name mean the window's own section.
    QString windowSection(const QString &section) const;

    void refresh() override;
    void LoadSettings(const IniFile &settings, const QString &section) override;
    void SaveSettings(IniFile &settings, const QString &section) const override;
    void saveSettings(IniFile &file, const QString &section) override { SaveSettings(file, section); }

    // The column set: the session's in Auto Display Mode, else the stored one.
    void InitColumns();
    // The table into the grids, the session panel and the window's size.
    void ShowTable();
    void ResetSessionInfo();

    void mnuTopRowClick();
    void mnuFullScreenClick();
    void toggleFullScreenMode();
    void toggleBorders();
    void setSessionFont();
    void mnuBackgroundColorClick();
    void ResetColumns();
    // A double click on a logo: a picture file for it, kept under "Logo1" or "Logo2".
    void chooseLogo(int which);
    // A mouse-down on a grid: Shift toggles the car's check mark, Ctrl changes its colours and opens its
    // time card (or adds it to the last one).
    void clickGrid(GridModel &grid, const GridClick &click);
    // The column commands act on the column of the last mouse-down in a grid (-1: outside the cells).
    void EditColumn();
    void InsertColumn();
    void DeleteColumn();
    // The field chooser left: its field becomes the column's title, or the column goes.
    void ChangeField();
    // To a ".fields" file the user chooses, or straight to the session's fields file without a dialog.
    void SaveFields(bool askUser);
    void LoadFields();
    void CopyFieldsfromSessionResults();
    // This board's options, columns and fonts to every other board of the main window's list.
    void mnuApplyToAllClick();
    QComboBox *fieldChooser() const { return cbxFieldList; }
    // Every popup opening: the class items of the session's classes.
    void ppmMenuPopup();
    // A click on "All", "Exclude Other Classes" or a class item: the checks brought into line, the board
    // rebuilt without the cars of unchecked classes.
    void UpdateMenuItem(QAction *sender);
    QMenu *classesMenu() const { return mnuClasses; }
    // A double click on a title: the rows sorted by its column.
    void sortByColumn(int column);
    // A double click on a data row: the time card of the row's car.
    void openTimeCard(const GridModel &grid, int row);

    // How a cell of either grid is painted, from the last pass and the board's options.
    ScoreboardCellLook decideCell(const GridModel &grid, int column, int row) const;
    GridModel &results() { return m_results; }
    GridModel &results2() { return m_results2; }
    const ResultTable &table() const { return ScoreboardTable; }
    QLabel *panelLabel(PanelLabel label) const { return m_labels[int(label)]; }
    QLabel *logo(int which) const { return which == 1 ? imgLogo1 : imgLogo2; }
    QLabel *flagImage() const { return imgFlag; }
    bool secondGridShown() const;

    int CarColumn = -1;
    int ClickedCol = 0;
    int ClickedRow = 0;
    int TopRow = 0;
    int RowSpace = 0;
    bool RebuildTable = false;
    QString QualifyingCarNumber;

protected:
    void refreshFromItem() override;
    void applyReportFont(const QFont &font) override;
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildPage();
    void addMenu();
    void loadLogos();
    void applyRowHeights();
    void applyTopRow();
    void applyBorders();
    void styleLabels();
    void showFlag(const QString &pictureFile, QChar flag);
    CellStyle cellStyle(const GridModel &grid, int column, int row) const;
    void paintCell(const GridModel &grid, QPainter &painter, const QRect &rect, const QFont &font, int column,
                   int row);
    // The paint context of the board's options and the last pass, taken again after each pass or command.
    void takePaintContext();
    // The option items' effect, after a click or when another board hands its options over.
    void applyOptions();
    // The second grid takes the first grid's column set.
    void copyColumnsToSecondGrid();
    void columnSetChanged();
    QList<QAction *> classItems() const;
    QSet<int> hiddenClasses() const;

    TfrmMain &m_main;
    ResultTable ScoreboardTable;
    GridModel m_results;
    GridModel m_results2;
    StringGridView *sgdResults = nullptr;
    StringGridView *sgdResults2 = nullptr;
    QWidget *pnlSessionInfo = nullptr;
    QComboBox *cbxFieldList = nullptr;
    QMenu *mnuClasses = nullptr;
    QAction *mnuAllClasses = nullptr;
    QLabel *imgLogo1 = nullptr;
    QLabel *imgLogo2 = nullptr;
    QLabel *imgFlag = nullptr;
    std::array<QLabel *, PanelLabelCount> m_labels{};
    QFont m_sessionFont;
    TColor m_background = clWhite;
    QString FlagImageFile;
    QString ShownSessionCode;
    bool ShownOvalFlag = false;
    QString SortKey;
    QString PreviousSortKey;
    ScoreboardSessionValues m_sessionValues;
    bool m_stripLayout = false;
    bool m_fullScreen = false;
    bool m_startOver = false; // the "Refresh" item: the table is emptied first
    ScoreboardPass m_pass;
    ScoreboardPaintContext m_paint;
    LogoShelf m_engines;
};

// Puts the scoreboard into the window table's row "F7": the first board made at start-up takes slot 0 of
// the main window's list of scoreboards, further boards the slots the Scoreboard command gives them.
void InstallScoreboardWindows();
