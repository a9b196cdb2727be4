#pragma once

#include "feed/LapFeedFixture.h"
#include "mainwindow/results/ResultsCellStyle.h"
#include "mainwindow/results/ResultsGrid.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "ui/grid/GridModel.h"
#include "ui/widgets/StringGridView.h"
#include "session/DisplayView.h"
#include "session/ModelSettings.h"
#include "support/Screenshot.h"

#include <map>

// Recorded sessions through the real decoder into a results grid, in tenths of milliseconds and without
// minutes, drawn offscreen with the results grid's style into pictures in the build folder.
class ResultsShotTest : public LapFeedTest
{
protected:
    void SetUp() override
    {
        LapFeedTest::SetUp();
        gear.OptionBoxes.setChecked(FeedOption::TenthMs, true);
        ShowMinutes = false;
    }

    // Refreshes the grid, draws it `width` wide into `picture`, and returns each row's car by the number in
    // its "Nr" column.
    std::map<int, const TCompetitorInfo *> refreshAndDraw(int width, const QString &picture)
    {
        results.UpdateScoreboard();
        std::map<int, const TCompetitorInfo *> rows;
        const int nr = grid.findTitle(QStringLiteral("Nr"));
        for (int row = 1; row < grid.rowCount(); ++row) {
            for (const TCompetitorInfo &car : *DisplayCompetitors) {
                if (!car.Number.isEmpty() && car.Number == grid.cell(nr, row))
                    rows[row] = &car;
            }
        }

        StringGridView view(grid);
        const auto context = std::make_shared<const ResultsPaintContext>(
            ResultsPaintContext::fromModel(GridPaintSettings{}, results.options(), results.improvementValues()));
        view.setStyler([context](const GridModel &model, int column, int row) {
            return ResultsCellStyle(model, column, row, *context);
        });
        view.resize(width, 60 + 24 * grid.rowCount());
        EXPECT_TRUE(SaveScreenshot(view, picture));
        return rows;
    }

    QString cell(const QString &title, int row) const { return grid.cell(grid.findTitle(title), row); }

    GridModel grid;
    ResultsGrid results{grid};
};
