/*
 * Feeds SectionTime records through the decoder and checks the places they can land in: the car's
 * lap list, the SectionLog table and, for the pit lane, the pit stop list. The fixture puts the
 * same section names into the global Track and the bridge's Section table, which is what ties a
 * record's SectionId to a section of the model. Run 7 is the followed one.
 */
#include "SessionRecordsFixture.h"
#include "session/CompetitorRegistry.h"
#include "session/ModelSettings.h"

using namespace Qt::StringLiterals;

namespace {

// Two track sections and the pit lane's; the bridge's sections 1 to 3 are these.
class SectionRecords : public SessionRecordsTest
{
protected:
    SectionRecords()
    {
        const char *names[] = {"S1", "S2", "L2"};
        Track.SectionList.setLength(3);
        for (int i = 0; i < 3; ++i) {
            Track.SectionList[i].Name = QString::fromLatin1(names[i]);
            // Bridge ids start at 1 and list indexes at 0: SectionId 2 is SectionList[1], S2.
            bridgeTable("Section").insert({{"Id", i + 1}, {"Name", Track.SectionList[i].Name}});
        }
        // The pit lane is told by its name, so SectionId 3 stands for it in these tests.
        PitLaneSectionName = u"L2"_s;
        FindCompetitor(u"12"_s, -1, true);
    }

    // The text in extra goes in just before the closing brace, so it must be empty or begin with a
    // comma.
    void section(int id, int sectionId, int lapCount, qint64 microseconds, const QString &extra = {},
                 const QString &car = u"12"_s)
    {
        run(u"SectionTime"_s, QStringLiteral("{\"Id\":%1,\"RunId\":7,\"CarNo\":\"%2\",\"SectionId\":%3,"
                                             "\"LapCount\":%4,\"Time\":%5,\"ExitTime\":3600000000%6}")
                                  .arg(id)
                                  .arg(car)
                                  .arg(sectionId)
                                  .arg(lapCount)
                                  .arg(microseconds)
                                  .arg(extra));
    }
    qint64 logRows() { return session.table(u"SectionLog").count(); }
};

} // namespace

TEST_F(SectionRecords, ASectionTimeOfTheFollowedRunIsFiledInItsLapAndLoggedOnce)
{
    // The same record twice must leave one log row. LapCount 0 files it under lap 1, 12345600
    // microseconds become 123456 units of 100 microseconds, and FlagState 4 becomes K.
    section(1, 2, 0, 12345600, u",\"FlagState\":4"_s);
    section(1, 2, 0, 12345600, u",\"FlagState\":4"_s);
    const TCompetitorInfo &c = *car(u"12"_s);
    ASSERT_GE(c.LapList.size(), 2);
    ASSERT_GE(c.LapList[1].Sections.size(), 3);
    const TSectionTimes &t = c.LapList[1].Sections[1];
    EXPECT_EQ(t.Section, u"S2");
    EXPECT_EQ(t.SectionTime, 123456);
    EXPECT_EQ(t.TrackStatus, u"K");
    EXPECT_EQ(t.EndTime - t.StartTime, 123456);
    EXPECT_EQ(logRows(), 1);
    DbTable log = session.table(u"SectionLog");
    const DbRow row = log.read(log.locate(u"Section", {u"S2"_s}));
    EXPECT_EQ(row.value("TrackStatus").toString(), u"K");
    EXPECT_EQ(row.value("Lap").toInt(), 1);
}

TEST_F(SectionRecords, OtherRunsUnknownSectionsAndUnknownCarsStayOutOfTheModel)
{
    // Run 8 is not followed and the second record names no run; both still get their row in the
    // bridge's SectionTime table.
    run(u"SectionTime"_s, u"{\"Id\":1,\"RunId\":8,\"CarNo\":\"12\",\"SectionId\":1,\"Time\":1000}"_s);
    run(u"SectionTime"_s, u"{\"Id\":2,\"CarNo\":\"12\",\"SectionId\":1,\"Time\":1000}"_s);
    EXPECT_EQ(logRows(), 0);
    EXPECT_EQ(rows(bridgeTable("SectionTime")), 2);

    section(3, 9, 0, 1000);
    EXPECT_EQ(logRows(), 1) << "logged with an empty section";
    section(4, 1, 0, 1000, {}, u"99"_s);
    EXPECT_EQ(car(u"99"_s), nullptr);
    const TCompetitorInfo &c = *car(u"12"_s);
    // Whether the lap entry exists is left open; what counts is that no time was stored in it.
    EXPECT_TRUE(!c.LapList.isValidIndex(1) || !c.LapList[1].Sections.isValidIndex(0) ||
                c.LapList[1].Sections[0].SectionTime == 0);
}

TEST_F(SectionRecords, PitLaneTimesEnterThePitStopList)
{
    // LapCount 4 gives lap 5, and 250000000 microseconds (250 s) are stored as 2500000.
    section(1, 3, 4, 250000000);
    ASSERT_EQ(car(u"12"_s)->PitStopList.size(), 1);
    EXPECT_EQ(car(u"12"_s)->PitStopList[0].Lap, 5);
    EXPECT_EQ(car(u"12"_s)->PitStopList[0].SectionTime, 2500000);
}
