#include "windows/reports/scoreboard/ScoreboardFormat.h"

#include "ScoreboardFixture.h"
#include "windows/reports/scoreboard/ScoreboardRefresh.h"

using namespace Qt::StringLiterals;

namespace {

class ScoreboardFormatTest : public ScoreboardTest
{
protected:
    // The car's row written by one refresh, then the cell of a column with that title.
    std::optional<QString> cell(const QString &title, int car = 0, int position = 1, int topRow = 0)
    {
        RefreshScoreboard(m_table, m_pass, {});
        const QString number = QStringLiteral("%1").arg(LiveCompetitors[car].Number, 3);
        const ScoreboardCell at{m_table.locate({field("Nr")}, {number}), position, &LiveCompetitors[car]};
        return FormatField(ColumnFormat(title, m_table), m_table, at, m_pass, topRow);
    }
};

TEST_F(ScoreboardFormatTest, MissingMarksAndZeroShowEmptyCells)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 1, 0);
    car.LapTime = 0;
    car.OverallRank = 0;
    car.QualifyingPosition = 1;
    car.PrevBestTime = 0;
    EXPECT_EQ(cell(u"FastTime"_s), u"");
    EXPECT_EQ(cell(u"LapTime"_s), u"");
    EXPECT_EQ(cell(u"OR"_s), u"");
    EXPECT_EQ(cell(u"QRank"_s), u"1");
    EXPECT_EQ(cell(u"PTime"_s), u"");
    EXPECT_EQ(cell(u"Laps"_s), u"10");
}

TEST_F(ScoreboardFormatTest, GainMarkNeedsAGainAndAnElapsedTime)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 3);
    car.PrevRank = 4;
    EXPECT_EQ(cell(u"P"_s), u"*3");
    EXPECT_EQ(cell(u"POS"_s, 0, 2, 5), u"*6");
    car.ElapsedTime = -1;
    EXPECT_EQ(cell(u"P"_s), u"3");
    car.ElapsedTime = 5;
    car.PrevRank = 2;
    EXPECT_EQ(cell(u"P"_s), u"3");
}

TEST_F(ScoreboardFormatTest, ShowAsSpeedTurnsQualifyingTimesIntoSpeeds)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 1);
    car.QLaps = 4;
    car.QTime = 160000; // four laps of 40 s on 2.5 miles: 225 mph
    TLapTimes lap;
    for (qint64 time : {45000, 40000, 36000})
        lap.LapTime = time, car.QualifyingLaps.append(lap);
    EXPECT_EQ(cell(u"QTotal"_s), u"160.000");
    m_pass.showAsSpeed = true;
    EXPECT_EQ(cell(u"QTotal"_s), u"225.000");
    EXPECT_EQ(cell(u"QL2"_s), u"250.000");
    // The list holds the warm-up and two laps: lap 3 is left as it was, empty in a new row.
    EXPECT_EQ(cell(u"QL3"_s), u"");
}

TEST_F(ScoreboardFormatTest, TextRulesByCode)
{
    TCompetitorInfo &car = addCar(QStringLiteral("7"), 1);
    car.GapToPrevious = QStringLiteral("0.000");
    car.GapToLeader = QStringLiteral("---");
    car.LapsBLeader = 2;
    car.Telemetry.DeployActive = true;
    car.ElapsedTime = 3723000;
    const struct
    {
        QString title;
        std::optional<QString> text;
    } cases[] = {
        {u"Gap"_s, u""_s},
        {u"Diff"_s, u"---"_s},
        {u"LD"_s, u"2"_s},
        {u"laps"_s, u"10"_s},         // found without regard to case, shown as plain text
        {u"Delta %"_s, std::nullopt}, // names no field: the cell keeps its text
        {u"PIC"_s, u""_s},            // never written
        {u"OverallBS"_s, u""_s},
        {u"DeployActive"_s, u"True"_s},
        {u"RegenActive"_s, u"False"_s},
        {u"ElapsedTime"_s, u"1:02:03.000"_s},
    };
    for (const auto &c : cases)
        EXPECT_EQ(cell(c.title), c.text) << c.title.toStdString();
}

TEST_F(ScoreboardFormatTest, ShowMinutesWritesTimesWithMinutes)
{
    addCar(QStringLiteral("7"), 1, 83456);
    EXPECT_EQ(cell(u"FastTime"_s), u"83.456");
    m_pass.showMinutes = true;
    EXPECT_EQ(cell(u"FastTime"_s), u"1:23.456");
}

} // namespace
