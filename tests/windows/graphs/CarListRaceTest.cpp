#include "common/Tokens.h"
#include "feed/LapFeedFixture.h"
#include "session/DisplayView.h"
#include "windows/graphs/GraphWindowState.h"
#include "windows/graphs/RefreshChart.h"

namespace {

enum EntryField { Number = 4, Transponder = 5, Driver = 6, Class = 9 };

// An entry line like `model` for another car.
QByteArray entryLike(const QByteArray &model, const QByteArray &number, const QByteArray &className)
{
    QList<QByteArray> fields = model.split(FeedFieldSeparator);
    fields[Number] = number;
    fields[Transponder] = "F" + number;
    fields[Driver] = "Extra Driver";
    fields[Class] = className;
    return fields.join(FeedFieldSeparator);
}

} // namespace

using CarListRaceTest = LapFeedTest;

// The simulator's race through the real decoder, with a safety car and a car without a class entered among
// the others: "All Cars" charts every other entrant, in the order the entries came.
TEST_F(CarListRaceTest, AllCarsAreTheEntrantsWithAClass)
{
    QList<QByteArray> lines = recordedRaceLines();
    qsizetype firstEntry = 0;
    while (firstEntry < lines.size() && !lines[firstEntry].startsWith("$E"))
        ++firstEntry;
    ASSERT_LT(firstEntry, lines.size());
    lines.insert(firstEntry + 1, entryLike(lines[firstEntry], "SC", "Safety"));
    lines.insert(firstEntry + 3, entryLike(lines[firstEntry], "99", ""));

    QStringList expected;
    for (const QByteArray &line : std::as_const(lines)) {
        if (!line.startsWith("$E"))
            continue;
        const QList<QByteArray> fields = line.split(FeedFieldSeparator);
        if (!fields[Class].isEmpty() && fields[Class] != "Safety")
            expected << QString::fromLatin1(fields[Number]);
    }
    ASSERT_EQ(expected.size(), 4);
    for (const QByteArray &line : std::as_const(lines))
        process(line);

    GraphWindowState window;
    window.menu.setChecked(QStringLiteral("mnuSelectAllCars"));
    RefreshChart(window, RefreshSender::None);
    EXPECT_EQ(window.CarList, expected);
    EXPECT_EQ(DisplayCompetitors.size(), 6);
}
