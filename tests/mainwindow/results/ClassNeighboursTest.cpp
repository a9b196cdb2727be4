#include "ResultsFixture.h"

#include "mainwindow/results/ClassNeighbours.h"
#include "session/DisplayView.h"

namespace {

// The class neighbours found by walking the displayed order for the one car, as each cell once did.
ClassNeighbours walkedNeighbours(const TCompetitorInfo &car)
{
    ClassNeighbours found;
    for (qsizetype slot = 1; slot < DisplayOrder.size(); ++slot) {
        const qint32 index = DisplayOrder[slot].Index;
        if (!DisplayCompetitors.isValidIndex(index))
            continue;
        const TCompetitorInfo &other = DisplayCompetitors[index];
        if (other.Number == car.Number) {
            if (!found.leader)
                found.leader = &car;
            return found;
        }
        if (other.ClassNr != car.ClassNr)
            continue;
        if (!found.leader)
            found.leader = &other;
        found.ahead = &other;
    }
    return {};
}

} // namespace

using ClassNeighboursTest = ResultsFixture;

// The index taken once gives every car what the walk gives it, over orders with mixed classes, a number
// twice, slots that name no car and cars missing from the order.
TEST_F(ClassNeighboursTest, TheIndexFindsWhatTheWalkFinds)
{
    struct Case
    {
        const char *name;
        QList<int> classes;     // per car "1", "2", ...
        QList<qint32> slots;    // car index of each order slot from 1
        QList<int> numberTwice; // cars given the number of car "1"
    };
    const Case cases[] = {
        {"one class", {0, 0, 0, 0}, {0, 1, 2, 3}, {}},
        {"interleaved", {1, 2, 1, 2, 3}, {0, 1, 2, 3, 4}, {}},
        {"shuffled", {1, 2, 1, 2, 1}, {4, 2, 0, 3, 1}, {}},
        {"bad slots", {1, 1, 2, 1}, {-1, 0, 7, 1, 2, 3, 40}, {}},
        {"missing cars", {1, 1, 1, 1, 2}, {3, 1}, {}},
        {"number twice", {1, 2, 1, 1}, {0, 1, 2, 3}, {2}},
        {"slot twice", {1, 1, 1}, {2, 0, 2, 1}, {}},
        {"empty order", {1, 1}, {}, {}},
    };
    for (const Case &c : cases) {
        ResetModelGlobals();
        ResultsOrder.setLength(1);
        for (int i = 0; i < c.classes.size(); ++i)
            addCar(QString::number(i + 1)).ClassNr = c.classes[i];
        for (int i : c.numberTwice)
            LiveCompetitors[i].Number = LiveCompetitors[0].Number;
        for (qint32 index : c.slots)
            ResultsOrder.append(TScoreboard{QString(), index, 0});
        SelectDisplayView();

        const ClassNeighbourIndex classes;
        TCompetitorInfo outsider = NewCompetitorInfo(QStringLiteral("99"), -1, -1, 0);
        outsider.ClassNr = c.classes[0];
        // Every car of the list, a copy of the first (its own leader is then the copy) and a car in no order.
        QList<const TCompetitorInfo *> asked;
        for (const TCompetitorInfo &car : LiveCompetitors)
            asked << &car;
        const TCompetitorInfo copy = LiveCompetitors[0];
        asked << &copy << &outsider;
        for (const TCompetitorInfo *car : asked) {
            const ClassNeighbours walked = walkedNeighbours(*car);
            const ClassNeighbours indexed = classes.find(*car);
            EXPECT_EQ(indexed.leader, walked.leader) << c.name << " car " << car->Number.toStdString();
            EXPECT_EQ(indexed.ahead, walked.ahead) << c.name << " car " << car->Number.toStdString();
        }
    }
}

// A refresh that repairs a slot of the running order shows the later rows' class gaps in the repaired
// order, as the cells outside a refresh read it.
TEST_F(ClassNeighboursTest, ARefreshReadsTheOrderItRepaired)
{
    LiveSessionInfo.RunType = QStringLiteral("R");
    rankCars({"1", "2", "3", "4"});
    for (int i = 0; i < 4; ++i) {
        LiveCompetitors[i].Laps = 10;
        LiveCompetitors[i].ElapsedTime = 600000 + 1000 * i;
    }
    // Slot 2 names car 3 (rank 3): the pass leaves row 2 empty and puts car 2 back in slot 2 before it
    // writes car 3 in row 3.
    ResultsOrder[2].Index = 2;
    setTitles({"P", "Nr", "CLSGap", "CLSDiff"});
    results.UpdateScoreboard();
    EXPECT_EQ(column(2), QStringList({"---", "", "1.000", "1.000"}));
    EXPECT_EQ(column(3), QStringList({"0.000", "", "2.000", "3.000"}));
    EXPECT_EQ(ResultsOrder[2].Index, 1);
}
