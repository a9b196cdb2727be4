#include "windows/race/TimelineMonitor.h"

#include "support/SessionSettingsIn.h"
#include "windows/race/SectionTimeLookup.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

struct Crossing
{
    const char *car;
    qint64 elapsed;
    const char *flag = "G";
    int lap = 1;
};

// A timeline's crossing list as the decoder keeps it: position 0 empty, the crossings from 1.
TLineCrossings crossingList(std::initializer_list<Crossing> crossings)
{
    TLineCrossings list;
    list.TimeLine = QStringLiteral("SF");
    list.Crossings.setLength(qsizetype(crossings.size()) + 5);
    for (const Crossing &crossing : crossings) {
        TCrossingInfo &info = list.Crossings[++list.LastCrossing];
        info.Number = QString::fromLatin1(crossing.car);
        info.ElapsedTime = crossing.elapsed;
        info.TrackStatus = QString::fromLatin1(crossing.flag);
        info.Lap = crossing.lap;
        info.TimeLine = list.TimeLine;
    }
    return list;
}

QStringList listed(const AuditTable &table)
{
    QStringList rows;
    for (const AuditRow &row : table.rows())
        rows << row.car + u'@' + QString::number(row.elapsed) + u'/' +
                    (row.delta ? QString::number(*row.delta) : QStringLiteral("-"));
    return rows;
}

} // namespace

// A "U" crossing is left out but the next delta counts from it; the first crossing read has no delta; the
// time of day adds the offset. Times past 2^31 ticks (59.6 h at ten ticks per ms) stay exact.
TEST(TimelineMonitorTest, UnflaggedCrossingsAreNotListedButAreTheBaseOfTheNextDelta)
{
    constexpr qint64 Late = 3'000'000'000;
    const TLineCrossings list =
        crossingList({{"7", 1000}, {"8", 1500, "U"}, {"9", 1800}, {"7", Late}, {"8", Late + 2'500'000'000}});
    AuditTable table;
    const IngestResult result = Ingest(list, 0, {}, {}, table, 100);
    EXPECT_EQ(listed(table),
              QStringList({"7@1000/-", "9@1800/300", "7@3000000000/2999998200", "8@5500000000/2500000000"}));
    EXPECT_EQ(result.added, QList<qsizetype>({0, 1, 2, 3}));
    EXPECT_EQ(result.next, 5);
    EXPECT_EQ(table.rows()[0].tod, 1100);
    EXPECT_EQ(table.rows()[0].line, u"SF");
    EXPECT_EQ(table.rows()[0].flag, u"G");
}

// One car at one moment is one row; the next pass starts at the last crossing read and lists only what came
// after it; a read position past the list's end (the lists were emptied) starts again from the first.
TEST(TimelineMonitorTest, PassesListEachCrossingOnceAndRestartAfterTheListsWereEmptied)
{
    TLineCrossings list = crossingList({{"7", 1000}, {"7", 1000}, {"8", 1200}});
    AuditTable table;
    IngestResult pass = Ingest(list, 0, {}, {}, table, 0);
    EXPECT_EQ(listed(table), QStringList({"7@1000/-", "8@1200/200"}));
    EXPECT_EQ(pass.next, 3);

    pass = Ingest(list, pass.next, {}, {}, table, 0);
    EXPECT_TRUE(pass.added.isEmpty());
    EXPECT_EQ(pass.next, 3);

    TCrossingInfo &later = list.Crossings[++list.LastCrossing];
    later.Number = QStringLiteral("9");
    later.ElapsedTime = 1250;
    later.TrackStatus = QStringLiteral("Y");
    pass = Ingest(list, pass.next, {}, {}, table, 0);
    EXPECT_EQ(listed(table), QStringList({"7@1000/-", "8@1200/200", "9@1250/50"}));
    EXPECT_EQ(pass.next, 4);

    const TLineCrossings fresh = crossingList({{"5", 300}});
    pass = Ingest(fresh, pass.next, {}, {}, table, 0);
    EXPECT_EQ(pass.added, QList<qsizetype>({0}));
    EXPECT_EQ(pass.next, 1);
    EXPECT_EQ(Ingest(crossingList({}), 4, {}, {}, table, 0).next, 0);
}

// A crossing that arrives late goes in elapsed order; the nearest row to a moment is found either side.
TEST(TimelineMonitorTest, RowsStayInElapsedOrderAndTheNearestRowIsFound)
{
    AuditTable table;
    for (const auto &[car, elapsed] : {std::pair{"7", 100}, {"8", 300}, {"9", 200}}) {
        AuditRow row;
        row.car = QString::fromLatin1(car);
        row.elapsed = elapsed;
        table.add(row);
    }
    EXPECT_EQ(listed(table), QStringList({"7@100/-", "9@200/-", "8@300/-"}));
    const struct
    {
        qint64 moment;
        qsizetype row;
    } cases[] = {{0, 0}, {149, 0}, {150, 0}, {151, 1}, {260, 2}, {9999, 2}};
    for (const auto &c : cases)
        EXPECT_EQ(table.nearest(c.moment), c.row) << c.moment;
    EXPECT_EQ(AuditTable().nearest(5), -1);
}

// The section time comes from the session's SectionLog row of the car, section and lap, every value bound
// (a quote in a car number is data); no row, another session or no database gives nothing; at the control
// line the lap before the crossing's is looked up; the lookup fills the rows of a pass.
TEST(TimelineMonitorTest, SectionTimesComeFromTheSessionsSectionLogRow)
{
    QTemporaryDir dir;
    SessionDatabase database(SessionSettingsIn(dir.path()));
    ASSERT_TRUE(database.OpenSessionDatabase(QStringLiteral("audit.abs"), true));
    const QString car = QStringLiteral("1'2");
    for (const auto &[code, time] : {std::pair{"RA.1", 41234}, {"OTHER", 99}})
        ASSERT_GT(database.table(u"SectionLog")
                      .insert({{"SessionCode", QString::fromLatin1(code)},
                               {"Number", car},
                               {"Section", QStringLiteral("S6")},
                               {"Lap", 3},
                               {"SectionTime", time}}),
                  0);
    const SectionTimeLookup lookup(&database.connection(), QStringLiteral("RA.1"));
    EXPECT_EQ(lookup(car, QStringLiteral("S6"), 3), 41234);
    EXPECT_EQ(lookup(car, QStringLiteral("S6"), 4), std::nullopt);
    EXPECT_EQ(lookup(QStringLiteral("1"), QStringLiteral("S6"), 3), std::nullopt);
    EXPECT_EQ(SectionTimeLookup(nullptr, QStringLiteral("RA.1"))(car, QStringLiteral("S6"), 3), std::nullopt);
    // A crossing of the control line starts the next lap: the section ending there is the lap before's.
    TTrackData track;
    EXPECT_EQ(SectionTimesAtLine(lookup, track, track.ControlLine)(car, QStringLiteral("S6"), 4), 41234);
    EXPECT_EQ(SectionTimesAtLine(lookup, track, QStringLiteral("SS1"))(car, QStringLiteral("S6"), 3), 41234);

    AuditTable table;
    Ingest(
        crossingList({{"1'2", 500, "G", 3}, {"1'2", 900, "G", 4}}), 0, QStringLiteral("S6"),
        [&](const QString &number, const QString &section, int lap) { return lookup(number, section, lap); },
        table, 0);
    ASSERT_EQ(table.size(), 2);
    EXPECT_EQ(table.rows()[0].sectionTime, 41234);
    EXPECT_EQ(table.rows()[1].sectionTime, std::nullopt);
}

TEST(TimelineMonitorTest, TheSectionOfALineIsTheFirstOfTheKindEndingThere)
{
    TTrackData track;
    for (const auto &[name, end] : {std::pair{"L3", "SS1"}, {"S1", "SS1"}, {"S2", "SS2"}, {"S9", "SS1"}}) {
        TSectionData section;
        section.Name = QString::fromLatin1(name);
        section.End = QString::fromLatin1(end);
        track.SectionList.append(section);
    }
    EXPECT_EQ(SectionEndingAt(track, QStringLiteral("SS1"), u'S'), u"S1");
    EXPECT_EQ(SectionEndingAt(track, QStringLiteral("SS1"), u'L'), u"L3");
    EXPECT_EQ(SectionEndingAt(track, QStringLiteral("SS2"), u'L'), u"");
}
