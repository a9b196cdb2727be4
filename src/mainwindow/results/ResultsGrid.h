#pragma once

#include "mainwindow/results/ResultFieldCodes.h"
#include "mainwindow/results/ResultsCaptions.h"
#include "mainwindow/results/ResultsOptions.h"
#include "mainwindow/results/ResultsPassLookups.h"
#include "mainwindow/results/ResultWriters.h"

#include <QList>
#include <functional>
#include <optional>
#include <vector>

class GridModel;
struct TCompetitorInfo;
struct TSessionInfo;

// The results grid of the main window without its widget: one row per car, one column per column code
// (row 0). UpdateScoreboard fills it from the display view at every display pass, in the chosen sort, with
// the class filter applied, and keeps the feed and pit captions; the view only draws the grid model.
class ResultsGrid
{
public:
    explicit ResultsGrid(GridModel &grid);

    GridModel &grid() const { return m_grid; }

    // The option items' check states; the window sets them before each pass. The refresh switches
    // sortByQRankPlus off by itself when no qualifying lap is chosen.
    ResultsOptions &options() { return m_options; }
    const ResultsOptions &options() const { return m_options; }

    // The window caption for errors the user should see ("Error UpdateResultLine ...").
    void setCaptionSink(std::function<void(const QString &)> sink) { m_caption = std::move(sink); }
    // The feed connection as the refresh sees it; no watch: no feed warning.
    void setFeedWatch(std::function<FeedWatch()> watch) { m_feedWatch = std::move(watch); }
    // The wall-clock second the feed warning blinks by.
    void setClockSecond(std::function<int()> second) { m_clockSecond = std::move(second); }

    // The writer of each catalogue rule; ResultWriterFor unless replaced (tests put in writers of their own).
    void setWriters(ResultWriter (*writerFor)(int rule)) { m_writerFor = writerFor; }

    const ResultsCaptions &captions() const { return m_captions; }
    // Places gained since the start of every displayed car, ascending; filled while an "Imp" column exists.
    const QList<int> &improvementValues() const { return m_improvementValues; }
    // Width of the grid lines: 1 with "Grid borders", else 0.
    int gridLineWidth() const { return m_options.gridBorders ? 1 : 0; }

    // The refresh of the display pass; the whole pass sends the grid's one change notice.
    void UpdateScoreboard();

    // Writes one car's row. A row below 1 is found from the car (its qualifying position under "Sort by
    // QRank", else its rank); a row that resolves below 1 or beyond the displayed cars + 1 writes nothing.
    void UpdateResultLine(const TCompetitorInfo &car, int row);
    // Empties every cell of the row.
    void ClearLine(int row);

    // The column that names each row's car: the first titled "Nr" (any letter case), else column 2.
    int carNumberColumn() const;

private:
    void setCaption(const QString &caption) const;
    bool classFiltered(const TCompetitorInfo &car) const;
    int resolveRow(const TCompetitorInfo &car, int row) const;
    ResultFieldMatch matchColumn(int column, const QString &code, int carLaps);
    void writeCell(int column, int row, const TCompetitorInfo &car, const TSessionInfo &session);
    void clearGuarded(int row, const QString &caption);
    void clearTrailingRows(int lastWritten, const QString &caption);

    void fillByQualifyingLapRank();
    int fillByNonTowRank(int &onTrack);
    int fillByQualifyingRank(int &onTrack);
    int fillByResultsOrder(int &onTrack);
    void fillImprovementValues();
    void updatePitCaption(int onTrack);

    GridModel &m_grid;
    ResultsOptions m_options;
    ResultsCaptions m_captions;
    QList<int> m_improvementValues;
    // Each column's rule while a refresh pass runs (empty outside one): codes and track sections hold still
    // for a pass, so a column is matched once rather than once per car.
    std::vector<std::optional<ResultFieldMatch>> m_passMatches;
    // What the cells of a pass look up once; handed to the writers while a pass runs.
    ResultsPassLookups m_lookups;
    bool m_inPass = false;
    std::function<void(const QString &)> m_caption;
    std::function<FeedWatch()> m_feedWatch;
    std::function<int()> m_clockSecond;
    ResultWriter (*m_writerFor)(int rule) = ResultWriterFor;
};
