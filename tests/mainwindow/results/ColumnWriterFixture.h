#pragma once

#include "ResultsFixture.h"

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
        return writeCell(code, car, session, columnWidth, effects);
    }

    QString write(const QString &code) { return cell(code).text; }

    TCompetitorInfo car;
    TSessionInfo session;
    const WriterEffects *effects = nullptr; // the model writes the writers may make; none unless a test gives them
};
