#pragma once

#include "ResultsFixture.h"

#include "mainwindow/results/ResultFieldCodes.h"

// Writes single cells: a car, a session copy and a code in, the writer's output out.
class ColumnWriterFixture : public ResultsFixture
{
protected:
    void SetUp() override
    {
        ResultsFixture::SetUp();
        session = LiveSessionInfo;
        car = NewCompetitorInfo(QStringLiteral("7"), -1, -1, 0);
    }

    CellOut cell(const QString &code, int columnWidth = 60)
    {
        const ResultFieldMatch match = MatchResultField(code, car.Laps, Track);
        const ResultWriter writer = ResultWriterFor(match.rule);
        EXPECT_NE(writer, nullptr) << code.toStdString();
        if (!writer)
            return {QStringLiteral("<no writer>"), {}};
        const WriterArgs args{0, 1, car, session, results.options(), Track, columnWidth, match.number,
                              match.section, 20, effects};
        return writer(args);
    }

    QString write(const QString &code) { return cell(code).text; }

    TCompetitorInfo car;
    TSessionInfo session;
    const WriterEffects *effects = nullptr; // the model writes the writers may make; none unless a test gives them
};
