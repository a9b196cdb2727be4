/*
 * Feeds competitor, driver, entrant, team, mileage and tire records through the session fixture
 * and checks two results: the rows in the bridge tables and the live cars built from them. A
 * competitor record looks up its driver and entrant by the ids in its row, so the order in which
 * records arrive decides what a car shows. An entrant that comes again passes its values on to the
 * competitors that refer to it. Several tests also fix which ids are accepted and what a missing
 * field does to an earlier value.
 */
#include "SessionRecordsFixture.h"

using namespace Qt::StringLiterals;

namespace {

class EntityRecords : public SessionRecordsTest
{
protected:
    QString competitor(int id, int run, const QString &extra)
    {
        // `extra` goes in unchanged before the closing brace, so it must be empty or begin with a
        // comma: `,"CarNo":"12"` gives {"Id":3,"RunId":1,"CarNo":"12"}.
        return QStringLiteral("{\"Id\":%1,\"RunId\":%2%3}").arg(id).arg(run).arg(extra);
    }
    // The default license leaves the car's Rookie flag off; the test that needs it set passes
    // "Rookie".
    void driver(int id, const char *first, const char *last, const char *license = "Pro")
    {
        run(u"Driver"_s,
            QStringLiteral("{\"Id\":%1,\"FirstName\":\"%2\",\"LastName\":\"%3\",\"Hometown\":\"Mons\","
                           "\"License\":\"%4\"}")
                .arg(id)
                .arg(QLatin1StringView(first), QLatin1StringView(last), QLatin1StringView(license)));
    }
    void entrant(int id, const QString &extra)
    {
        run(u"Entrant"_s, QStringLiteral("{\"Id\":%1%2}").arg(id).arg(extra));
    }
};

} // namespace

TEST_F(EntityRecords, CompetitorRowsAreKeyedByIdAndRunAndNeedBoth)
{
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"12\""_s));
    // The same Id and RunId overwrite the first row, while run 2 on the next line gets a row of
    // its own.
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"14\""_s));
    run(u"Competitor"_s, competitor(3, 2, u",\"CarNo\":\"12\""_s));
    // This record has no RunId, and the next two have a negative Id and a negative RunId. None of
    // the three may leave a row or a car.
    run(u"Competitor"_s, u"{\"Id\":4,\"CarNo\":\"20\"}"_s);
    run(u"Competitor"_s, competitor(-1, 1, u",\"CarNo\":\"21\""_s));
    run(u"Competitor"_s, competitor(5, -3, u",\"CarNo\":\"22\""_s));

    EXPECT_EQ(rows(bridgeTable("Competitor")), 2);
    EXPECT_EQ(bridgeRow("Competitor", u"Id;RunId", {3, 1}).value("CarNo").toString(), u"14");
    EXPECT_EQ(bridgeRow("Competitor", u"Id;RunId", {3, 2}).value("CarNo").toString(), u"12");
    EXPECT_NE(car(u"12"_s), nullptr);
    EXPECT_EQ(car(u"20"_s), nullptr);
    EXPECT_EQ(car(u"21"_s), nullptr);
}

TEST_F(EntityRecords, APartialCompetitorKeepsWhatItsRowHolds)
{
    // Both spellings of the backup transponder are sent with different values, so the stored 77
    // tells which one was read.
    run(u"Competitor"_s,
        competitor(3, 1,
                   u",\"CarNo\":\"12\",\"Transponder\":4411,\"Class\":\"GTP\",\"IsActive\":true,"
                   "\"TranponderBackup\":77,\"TransponderBackup\":99"_s));
    // Only DriverId is new here. Fields the record does not carry keep their stored values, and
    // the car keeps its number and transponder.
    run(u"Competitor"_s, competitor(3, 1, u",\"DriverId\":9"_s));

    const DbRow row = bridgeRow("Competitor", u"Id;RunId", {3, 1});
    EXPECT_EQ(row.value("CarNo").toString(), u"12");
    EXPECT_EQ(row.value("Transponder").toInt(), 4411);
    EXPECT_EQ(row.value("Class").toString(), u"GTP");
    EXPECT_TRUE(row.value("IsActive").toBool());
    EXPECT_EQ(row.value("DriverId").toInt(), 9);
    EXPECT_EQ(row.value("TransponderBackup").toInt(), 77) << "only the helper's own spelling is read";
    ASSERT_NE(car(u"12"_s), nullptr);
    EXPECT_EQ(car(u"12"_s)->TransponderID, 4411);
}

TEST_F(EntityRecords, AnUnknownDriverClearsTheNamesAndTheNextRecordBringsThemBack)
{
    driver(9, "Ana", "Ruiz", "Rookie");
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"12\",\"DriverId\":9"_s));
    ASSERT_NE(car(u"12"_s), nullptr);
    EXPECT_EQ(car(u"12"_s)->Driver, u"Ana Ruiz");
    EXPECT_EQ(car(u"12"_s)->HomeTown, u"Mons");
    EXPECT_TRUE(car(u"12"_s)->Rookie);

    // Driver 10 is not known yet. The car must lose Ana's names rather than show them for another
    // driver.
    run(u"Competitor"_s, competitor(3, 1, u",\"DriverId\":10"_s));
    const TCompetitorInfo &c = *car(u"12"_s);
    EXPECT_TRUE(c.FirstName.isEmpty() && c.LastName.isEmpty() && c.Driver.isEmpty() && c.HomeTown.isEmpty());
    EXPECT_FALSE(c.Rookie);

    driver(10, "Ben", "Ode");
    // The record carries nothing but its key. The driver id 10 comes from the stored row, and this
    // time the lookup finds a name.
    run(u"Competitor"_s, competitor(3, 1, QString()));
    EXPECT_EQ(car(u"12"_s)->Driver, u"Ben Ode");
}

TEST_F(EntityRecords, EntrantValuesReachTheCarOnlyWithATeamIdAboveZero)
{
    entrant(40, u",\"TeamId\":5,\"Class\":\"GTP\",\"Name\":\"Blue\",\"Engine\":\"V8\",\"Chassis\":\"Orca\","
                "\"Tire\":\"Mich\""_s);
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"12\",\"EntrantId\":40"_s));
    ASSERT_NE(car(u"12"_s), nullptr);
    EXPECT_EQ(car(u"12"_s)->TeamName, u"Blue");
    EXPECT_EQ(car(u"12"_s)->Chassis, u"Orca");

    // Entrant 41 has no row at all, and 42 has one without a TeamId. In both cases the car keeps
    // what entrant 40 gave it, unlike the driver's names, which an unknown id clears.
    for (const QString &unknown : {u",\"EntrantId\":41"_s, u",\"EntrantId\":42"_s}) {
        SCOPED_TRACE(qPrintable(unknown));
        entrant(42, u",\"Class\":\"LMP\",\"Name\":\"Red\""_s); // no TeamId: counts as team 0
        run(u"Competitor"_s, competitor(3, 1, unknown));
        const TCompetitorInfo &c = *car(u"12"_s);
        EXPECT_EQ(c.Class, u"GTP");
        EXPECT_EQ(c.TeamName, u"Blue");
        EXPECT_EQ(c.Engine, u"V8");
        EXPECT_EQ(c.Tires, u"Mich");
    }
}

// The entrant's class names the car's class index, and a class first met joins the session's class list,
// as an entry line of the feed makes them; each named car is handed on (the output servers' entries).
TEST_F(EntityRecords, Issue161_TheEntrantsClassGivesTheCarItsClassInTheClassList)
{
    entrant(40, u",\"TeamId\":5,\"Class\":\"GTP\",\"Name\":\"Blue\""_s);
    entrant(41, u",\"TeamId\":6,\"Class\":\"LMP\",\"Name\":\"Red\""_s);
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"12\",\"EntrantId\":40"_s));
    run(u"Competitor"_s, competitor(4, 1, u",\"CarNo\":\"14\",\"EntrantId\":41"_s));
    run(u"Competitor"_s, competitor(5, 1, u",\"CarNo\":\"15\",\"EntrantId\":40"_s));
    // Three cars but two classes: the first car adds GTP at index 0, the second adds LMP at 1, and
    // the third finds GTP again.
    ASSERT_EQ(ClassLeaders.size(), 2);
    EXPECT_EQ(ClassLeaders[0].Class, u"GTP");
    EXPECT_EQ(ClassLeaders[1].Class, u"LMP");
    EXPECT_EQ(car(u"12"_s)->ClassNr, 0);
    EXPECT_EQ(car(u"14"_s)->ClassNr, 1);
    EXPECT_EQ(car(u"15"_s)->ClassNr, 0);
    EXPECT_EQ(competitorsSent, QStringList({"12", "14", "15"}));

    // A new class of the entrant moves its cars along when the entrant comes again.
    entrant(41, u",\"TeamId\":6,\"Class\":\"GTD\",\"Name\":\"Red\""_s);
    // No competitor record is sent in between: the entrant alone updates car 14. GTD is new to the
    // list and joins it at index 2.
    EXPECT_EQ(car(u"14"_s)->Class, u"GTD");
    EXPECT_EQ(car(u"14"_s)->ClassNr, 2);
    EXPECT_EQ(ClassLeaders[2].Class, u"GTD");
}

TEST_F(EntityRecords, AnEntrantWithoutChassisOrTireStoresTheDefaultsOverEarlierValues)
{
    entrant(40, u",\"Chassis\":\"Orca\",\"Tire\":\"Mich\""_s);
    // A missing Chassis or Tire is written as its default here, whereas a competitor's missing
    // fields leave the row as it was.
    entrant(40, u",\"Name\":\"Blue\""_s);
    const DbRow row = bridgeRow("Entrant", u"Id", {40});
    EXPECT_EQ(row.value("Chassis").toString(), u"Dallara");
    EXPECT_EQ(row.value("Tire").toString(), u"Firestone");
    EXPECT_EQ(row.value("Name").toString(), u"Blue");
}

TEST_F(EntityRecords, AnEntrantSendsEveryCompetitorRowOfItsEntrantOfEveryRunAgain)
{
    driver(9, "Ana", "Ruiz");
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"12\",\"EntrantId\":40,\"DriverId\":9"_s));
    run(u"Competitor"_s, competitor(3, 2, u",\"CarNo\":\"12\",\"EntrantId\":40,\"DriverId\":9"_s));
    run(u"Competitor"_s, competitor(4, 2, u",\"CarNo\":\"14\",\"EntrantId\":40"_s));
    run(u"Competitor"_s, competitor(5, 2, u",\"CarNo\":\"15\",\"EntrantId\":41"_s));
    // The entrant comes last, so the team name can reach cars 12 and 14 only by sending their
    // stored rows again. Car 15 belongs to entrant 41 and must stay without one.
    entrant(40, u",\"TeamId\":5,\"Name\":\"Blue\""_s);
    EXPECT_EQ(car(u"12"_s)->TeamName, u"Blue");
    // The rows sent again still carry their driver id, so the name survives.
    EXPECT_EQ(car(u"12"_s)->Driver, u"Ana Ruiz");
    EXPECT_EQ(car(u"14"_s)->TeamName, u"Blue");
    EXPECT_TRUE(car(u"15"_s)->TeamName.isEmpty());
}

TEST_F(EntityRecords, EntrantAndEngineMileageKeepNegativeIdsAndIgnoreAMissingOne)
{
    // Negative ids are accepted in these two tables, although a competitor with one is refused.
    // Only a record without an Id is ignored.
    entrant(-2, u",\"Name\":\"Blue\""_s);
    run(u"Entrant"_s, u"{\"Name\":\"Red\"}"_s);
    run(u"EngineMileage"_s, u"{\"Id\":-2,\"Miles\":1234.9,\"CarNo\":\"12\"}"_s);
    run(u"EngineMileage"_s, u"{\"Miles\":5}"_s);
    EXPECT_EQ(rows(bridgeTable("Entrant")), 1);
    EXPECT_EQ(bridgeRow("Entrant", u"Id", {-2}).value("Name").toString(), u"Blue");
    EXPECT_EQ(rows(bridgeTable("EngineMileage")), 1);
    // The miles are cut to a whole number, not rounded: 1234.9 is stored as 1234.
    EXPECT_EQ(bridgeRow("EngineMileage", u"Id", {-2}).value("Miles").toDouble(), 1234.0);
}

TEST_F(EntityRecords, ACompetitorWithoutACarNumberFillsItsRowOnly)
{
    run(u"Competitor"_s, competitor(3, 1, u",\"CarNo\":\"\",\"Transponder\":1"_s));
    EXPECT_EQ(rows(bridgeTable("Competitor")), 1);
    // Live cars are found by their number, so an empty one gives no car even though the row is
    // stored.
    EXPECT_TRUE(LiveCompetitors.isEmpty());
}

TEST_F(EntityRecords, TeamsAndTireStatusesFillTheirTablesOnly)
{
    run(u"Team"_s, u"{\"Id\":5,\"Name\":\"Blue\"}"_s);
    run(u"Team"_s, u"{\"Name\":\"Red\"}"_s);
    // The record names car 12, but a tire status must not create a live car.
    run(u"TireTypeStatus"_s, u"{\"Id\":8,\"RunId\":1,\"CarNo\":\"12\",\"LapNo\":4,\"TireTypeStatus\":2}"_s);
    EXPECT_EQ(bridgeRow("Team", u"Id", {5}).value("Name").toString(), u"Blue");
    EXPECT_EQ(rows(bridgeTable("Team")), 1);
    EXPECT_EQ(bridgeRow("TireTypeStatus", u"Id", {8}).value("LapNo").toInt(), 4);
    EXPECT_TRUE(LiveCompetitors.isEmpty());
}
