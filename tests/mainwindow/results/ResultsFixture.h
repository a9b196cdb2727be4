#pragma once

#include "mainwindow/results/ResultFieldCodes.h"
#include "mainwindow/results/ResultWriters.h"
#include "mainwindow/results/ResultsGrid.h"
#include "ui/grid/GridModel.h"
#include "ui/grid/GridRows.h"
#include "session/OrderTestModel.h"

// A live model of numbered cars and a results grid over it; cars are ranked in the order added.
class ResultsFixture : public OrderTestModel
{
protected:
    void SetUp() override
    {
        OrderTestModel::SetUp();
        // Order lists are 1-based: slot 0 holds no car.
        for (TArrayOfScoreboard *order : {&ResultsOrder, &BestTimeOrder, &NonTowLapOrder, &PitLaneOrder})
            order->setLength(1);
        results.setCaptionSink([this](const QString &caption) { captions << caption; });
    }

    // Adds the cars in results order: rank = slot = position in the list.
    void rankCars(std::initializer_list<const char *> numbers)
    {
        for (const char *number : numbers) {
            TCompetitorInfo &car = addCar(QString::fromLatin1(number));
            car.Rank = int32_t(LiveCompetitors.size());
            ResultsOrder.append(TScoreboard{car.Number, int32_t(LiveCompetitors.size() - 1), 0});
        }
    }

    void setTitles(const QStringList &titles)
    {
        grid.setTitles(titles);
    }

    QStringList column(int column) const
    {
        QStringList cells;
        for (int row = 1; row < grid.rowCount(); ++row)
            cells << grid.cell(column, row);
        return cells;
    }

    // What the writer of `code` gives for `car` in row 1 of a column `columnWidth` wide, with the grid's
    // options and `session`, without the grid; "<no writer>", and a failure, for a code no writer takes.
    CellOut writeCell(const QString &code, const TCompetitorInfo &car, const TSessionInfo &session,
                      int columnWidth = 60, const WriterEffects *effects = nullptr) const
    {
        const ResultFieldMatch match = MatchResultField(code, car.Laps, Track);
        const ResultWriter writer = match.valid ? ResultWriterFor(match.rule) : nullptr;
        EXPECT_NE(writer, nullptr) << code.toStdString();
        if (!writer)
            return {QStringLiteral("<no writer>"), {}};
        return writer(WriterArgs{0, 1, car, session, results.options(), Track, columnWidth, match.number,
                                 match.section, 20, effects});
    }

    GridModel grid;
    ResultsGrid results{grid};
    QStringList captions;
};
