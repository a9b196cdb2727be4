#pragma once

#include "mainwindow/ReportPrinter.h"
#include "mainwindow/frame/AnalysisWindow.h"
#include "platform/Dialogs.h"
#include "ui/grid/CellStyle.h"
#include "ui/grid/GridModel.h"

class DataGridView;
class QVBoxLayout;
class StringGridView;

// What a report window shows on its page: a string grid of its own, a data set through a data-set grid, or
// a view the window builds over a grid it holds (setOwnPage()).
enum class ReportPage { Grid, DataSet, Own };

// Where report windows differ in their commands.
struct ReportOptions
{
    ReportPage page = ReportPage::Grid;
    // Save CSV's file question; an empty folder leaves the start to the dialog.
    Dialogs::FileQuestion csvQuestion{
        QStringLiteral("Save CSV"), QStringLiteral("CSV|*.csv|All Files|*.*"), {}, {}, QStringLiteral("csv")};
    bool copyText = true;  // "Copy to Clipboard"
    bool copyImage = true; // "Copy Image To Clipboard"
    QString copyTextCaption = QStringLiteral("Copy to Clipboard");
    QString copyImageCaption = QStringLiteral("Copy Image To Clipboard");
    QKeySequence refreshShortcut = QKeySequence(Qt::Key_F5);
    QKeySequence closeShortcut = QKeySequence(Qt::Key_F8);
    // The font item's caption ("Set Font", "Font"); empty: the window has none (and no font keys).
    QString fontCaption = QStringLiteral("Set Font");
    // A chosen font refreshes the window (a window that only re-lays its grid does not).
    bool refreshAfterFont = true;
    // Decimals of a data-set page's copy; -1: the session's display decimals.
    int copyDecimals = -1;
};

// The frame of the report windows: an analysis window whose page is a grid, with the report commands on
// its popup, named as the windows name them - "Print" (Ctrl+P), "Save CSV" (Ctrl+S), "Copy to Clipboard"
// (Ctrl+C), "Copy Image To Clipboard" (Ctrl+Shift+C), "Refresh" (F5), the font item and "Close" (F8) as
// mnuPrint, mnuSaveCSV, mnuCopytoClipboard, mnuCopyImageToClipboard, mnuRefresh, mnuSetFont, mnuClose
// (the copy captions and the Refresh and Close keys as the window's options say).
// Print runs the print dialog and prints the heading, the window's caption with the event, the track and
// the time, the grid (its pages broken) and the heading again at the foot of the last page. Save CSV
// writes the grid's cells, or the data set's every field; Copy to Clipboard the grid's texts with TAB
// between them (mark letters kept); the font item sets the window's and the grid's font ("Font",
// "FontSize" in its section). A cancelled file or font question changes nothing.
class ReportFrame : public AnalysisWindow
{
    Q_OBJECT

public:
    ReportFrame(const QString &key, const QString &title, const AnalysisTraits &traits,
                const ReportOptions &options = {}, QWidget *parent = nullptr);
    ~ReportFrame() override;

    const ReportOptions &options() const { return m_options; }

    // The grid page's view (null on a data-set page) and the data-set page's view (null on a grid page).
    StringGridView *gridView() const { return m_gridView; }
    DataGridView *dataView() const { return m_dataView; }
    // A panel above the grid (a window's details or choices).
    void insertAboveGrid(QWidget *panel);
    // An own page: the window's view, and the grid and cell style that print and Save CSV take.
    void setOwnPage(QWidget *view, GridModel &grid, CellStyler styler);

    // What prints: the grid page's own grid, or the data set's texts taken now; the look of its cells; and
    // the whole report, headed by the window's caption with the event, the track and the time.
    GridModel &grid();
    CellStyler styler() const;
    GridReport report();

    void printWindow() override;
    void saveCsv() override;
    void copyText() override;
    void copyImage() override;
    // The font item: asks with the window's font; the answer goes to the window and refreshes it.
    void chooseReportFont();

protected:
    // The "Refresh" item: refreshes now. A window whose item does more than any other refresh overrides it.
    virtual void refreshFromItem();
    // The window's and the grid's font; a grid page's rows become the text's height and 2 pixels.
    virtual void applyReportFont(const QFont &font);
    void loadOwnSettings(const IniFile &settings, const QString &section) override;
    void saveOwnSettings(IniFile &settings, const QString &section) const override;

private:
    QWidget *pageView() const;

    ReportOptions m_options;
    GridModel m_grid;
    GridModel *m_pageGrid = &m_grid;
    CellStyler m_ownStyler;
    QWidget *m_ownView = nullptr;
    StringGridView *m_gridView = nullptr;
    DataGridView *m_dataView = nullptr;
    QVBoxLayout *m_layout;
};
