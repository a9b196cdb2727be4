/*
 * Writes one car's row of the results grid. UpdateResultLine settles the row number, takes the
 * session record of the replay or the live feed, and lets writeCell fill the columns from left to
 * right. For each cell the column title is matched to a rule, the rule gives a writer, and the
 * writer's output becomes text, a picture or no change. While UpdateScoreboard runs, matches are
 * remembered per column and shared look-ups go to the writers; a row written outside a pass
 * matches each title afresh and passes no look-ups.
 */
#include "mainwindow/results/ResultsGrid.h"

#include "mainwindow/results/ResultFieldCodes.h"
#include "mainwindow/results/ResultWriters.h"
#include "ui/grid/GridModel.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"

#include <algorithm>
#include <exception>

ResultsGrid::ResultsGrid(GridModel &grid)
    : m_grid(grid)
{
}

void ResultsGrid::setCaption(const QString &caption) const
{
    if (m_caption)
        m_caption(caption);
}

int ResultsGrid::carNumberColumn() const
{
    const int column = m_grid.findTitle(QStringLiteral("Nr"), Qt::CaseInsensitive);
    return column >= 0 ? column : 2;
}

int ResultsGrid::resolveRow(const TCompetitorInfo &car, int row) const
{
    if (row < 1) {
        // Order lists start at slot 1, so a size of 1 or less holds no best times and the rank is
        // used instead. With 21 entries, a car without a qualifying position resolves to row 21,
        // just past slots 1 to 20.
        if (m_options.sortByQRank && BestTimeOrder.size() > 1)
            row = car.QualifyingPosition >= 1 ? car.QualifyingPosition : int(BestTimeOrder.size());
        else
            row = car.Rank;
    }
    // A rank from the feed must not grow the grid beyond one row per displayed car.
    const qsizetype lastRow = std::max(DisplayCompetitors.size(), DisplayOrder.size()) + 1;
    // Row 0 holds the column titles, so 0 can stand for "no row" and the caller stops on it.
    return row >= 1 && row <= lastRow ? row : 0;
}

void ResultsGrid::UpdateResultLine(const TCompetitorInfo &car, int row)
{
    row = resolveRow(car, row);
    if (row < 1)
        return;
    // Read in place: the writers change nothing in the session record.
    const TSessionInfo &session = ReplayState.Active ? ReplayState.SessionInfo : LiveSessionInfo;
    GridUpdate update(m_grid);
    m_grid.ensureRow(row);
    const int numberColumn = carNumberColumn();
    // This write is skipped when the number already stands there. The loop below still visits the
    // column and applies the rule of its title.
    if (m_grid.cell(numberColumn, row) != car.Number)
        m_grid.setCell(numberColumn, row, car.Number);
    for (int column = 0; column < m_grid.columnCount(); ++column)
        writeCell(column, row, car, session);
}

ResultFieldMatch ResultsGrid::matchColumn(int column, const QString &code, int carLaps)
{
    // The cache is empty outside a pass, so this test fails there and nothing is remembered.
    const bool inPass = column >= 0 && size_t(column) < m_passMatches.size();
    if (inPass && m_passMatches[column])
        return *m_passMatches[column];
    const ResultFieldMatch match = MatchResultField(code, carLaps, Track);
    // A share of the laps ("TOP_50%") is a number of laps of its own for each car.
    if (inPass && !(match.rule == ResultRule::TopAverage && code.contains(u'%')))
        m_passMatches[column] = match;
    return match;
}

void ResultsGrid::writeCell(int column, int row, const TCompetitorInfo &car, const TSessionInfo &session)
{
    const QString code = m_grid.title(column);
    try {
        const ResultFieldMatch match = matchColumn(column, code, car.Laps);
        const ResultWriter writer = match.valid ? m_writerFor(match.rule) : nullptr;
        if (!writer) {
            m_grid.setCell(column, row, QString());
            return;
        }
        // The arguments point to this local object, so a writer must not hold on to them after it
        // returns.
        const WriterEffects effects{&*DisplayCompetitors, &LapFactor};
        const WriterArgs args{column,       row,           car,
                              session,      m_options,     Track,
                              m_grid.columnWidth(column), match.number, match.section,
                              m_grid.rowHeight(row),      &effects,      m_inPass ? &m_lookups : nullptr};
        const CellOut out = writer(args);
        // The cell stays as it was, whether it held text or a picture.
        if (out.keep)
            return;
        if (out.picture.isNull()) {
            m_grid.setCell(column, row, out.text);
            return;
        }
        // A picture can widen its column but not narrow it: 120 pixels turn a width of 80 into 120
        // and leave a width of 150 alone. Cells written later get the new width in their
        // arguments.
        if (m_grid.columnWidth(column) < out.picture.width())
            m_grid.setColumnWidth(column, out.picture.width());
        m_grid.setPicture(column, row, out.picture);
    } catch (const std::exception &) {
        // One failing writer costs its own cell only; the rest of the row stays fresh.
        m_grid.setCell(column, row, QString());
        setCaption(QStringLiteral("Error UpdateResultLine for each column - %1:%2 - %3 column")
                       .arg(column)
                       .arg(row)
                       .arg(code));
    }
}

void ResultsGrid::ClearLine(int row)
{
    m_grid.clearRow(row);
}
