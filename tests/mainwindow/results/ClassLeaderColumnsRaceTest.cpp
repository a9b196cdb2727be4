#include "ColumnWriterFixture.h"
#include "feed/TwoClassRace.h"
#include "mainwindow/results/ResultsCellStyle.h"
#include "mainwindow/results/ResultsPaintContext.h"
#include "session/DisplayView.h"

namespace {

// The two-class race decoded into the model; the track's one section is the whole lap, so the section
// delta columns compare lap times. "Exclude Other Classes" is on.
class ClassLeaderColumnsRaceTest : public ColumnWriterFixture
{
protected:
    void SetUp() override
    {
        ColumnWriterFixture::SetUp();
        ResultsDigits = 3;
        TwoClassRace::addLapSection();
        TwoClassRace::run();
        session = LiveSessionInfo;
        results.options().excludeOtherClasses = true;
    }

    QString writeFor(const char *number, const char *code)
    {
        car = TwoClassRace::car(number);
        return write(QString::fromLatin1(code));
    }
};

} // namespace

// Laps down and the best-lap and best-section deltas of each car count from its class leader: car 7 in GTP,
// car 9 (one lap down) in GTD; car 3, entered first, leads neither.
TEST_F(ClassLeaderColumnsRaceTest, Issue139LapsDownAndDeltasCountFromTheClassLeader)
{
    struct Case
    {
        const char *number, *lapsDown, *bestLapDelta, *bestSectionDelta;
    };
    const Case cases[] = {
        {"7", "0", "**<90.000>", "**<90.000>"},
        {"3", "0", "2.000", "2.000"},
        {"9", "0", "<120.000>", "<120.000>"},
        {"5", "1", "55.000", "55.000"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.number);
        EXPECT_EQ(writeFor(c.number, "LD"), c.lapsDown);
        EXPECT_EQ(writeFor(c.number, "BLD_LAP"), c.bestLapDelta);
        EXPECT_EQ(writeFor(c.number, "BSD_LAP"), c.bestSectionDelta);
    }
}

// With the heat map the best-lap and best-section deltas take their stage against the class leader's time:
// car 3 is 2.2 % slower than car 7, car 5 46 % slower than car 9.
TEST_F(ClassLeaderColumnsRaceTest, Issue139HeatMapComparesWithTheClassLeader)
{
    const QStringList titles = {"Nr", "BLD_LAP", "BSD_LAP"};
    const std::pair<const char *, TColor> cases[] = {{"3", 0x00A5FF}, {"5", 0x008CFF}};
    grid.setTitles(titles);
    grid.setRowCount(int(std::size(cases)) + 1);
    for (int row = 1; row < grid.rowCount(); ++row) {
        const char *number = cases[row - 1].first;
        grid.setCell(0, row, QString::fromLatin1(number));
        for (int column = 1; column < titles.size(); ++column)
            grid.setCell(column, row, writeFor(number, titles[column].toLatin1().constData()));
    }
    ResultsOptions options = results.options();
    options.heatMap = true;
    SelectDisplayView();
    ResultsPaintContext context = ResultsPaintContext::fromModel({}, options, {});
    context.heatMap.clear();
    for (const auto &[threshold, color] :
         {std::pair{-100.0, 0x0000FF}, {-60.0, 0x008CFF}, {-5.0, 0x00A5FF}, {-0.0000001, 0x800080}})
        context.heatMap.append(THeatMap{threshold, TColor(color)});
    for (int row = 1; row < grid.rowCount(); ++row) {
        const auto &[number, brush] = cases[row - 1];
        for (int column = 1; column < titles.size(); ++column)
            EXPECT_EQ(ResultsCellStyle(grid, column, row, context).brush, brush)
                << number << ' ' << titles[column].toStdString();
    }
}
