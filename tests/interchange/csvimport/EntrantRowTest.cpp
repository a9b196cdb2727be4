/*
 * Turns single lines of an entrant report into session data and a car, and checks both. Each test
 * parses a line into a record, applies the record to the live model and reads the globals and the
 * car back. The rows range from a complete one to rows cut short by a field that is not a number
 * or by a name without quotes. Cars stay between the apply calls of one test, so a later row for
 * the same number updates the car made earlier.
 */
#include "interchange/csvimport/EntrantRow.h"

#include "ImportFixture.h"

namespace {

class EntrantRowTest : public ImportFixture
{
protected:
    void apply(const QString &line, int lineNumber = 1)
    {
        m_record = EntrantRow::parse(line, lineNumber, LiveSessionInfo.TicksPerMs);
        EntrantRow::apply(m_record, m_target);
    }
    // A row of car 7 with the equipment, license and the fields from StartPosition on.
    static QString row(const QString &equipment, const QString &license, const QString &rest)
    {
        // One arg call fills all three markers, so a percent sign inside a text is not taken for a
        // marker.
        return QStringLiteral("Spring Race,Lime Park,Race 1,13:00,R,7,\"Ash, Kim\",Team Blue,%1,%2,%3")
            .arg(equipment, license, rest);
    }

    EntrantRecord m_record;
};

// No check reads the columns holding x, a, b and z. With one tick per millisecond, 83.456 seconds
// becomes 83456 and 3600.5 becomes 3600500.
const QString FullResults =
    QStringLiteral("3,2,41,x,83.456,120.5,17,82.001,a,b,+1.2,+0.4,3600.5,2,Running,10,20,30,z");

} // namespace

TEST_F(EntrantRowTest, SetsSessionAndEveryFieldOfTheEntrant)
{
    apply(row(QStringLiteral("D/X/F"), QStringLiteral("Pro"), FullResults));
    EXPECT_EQ(LiveSessionInfo.EventName, QStringLiteral("Spring Race"));
    EXPECT_EQ(Track.TrackName, QStringLiteral("Spring Race"));
    EXPECT_EQ(LiveSessionInfo.TrackName, QStringLiteral("Lime Park"));
    EXPECT_EQ(LiveSessionInfo.RunName, QStringLiteral("Race 1"));
    EXPECT_EQ(LiveSessionInfo.RunType, QStringLiteral("R"));
    EXPECT_EQ(LiveSessionInfo.SessionCode, QStringLiteral("R"));

    const TCompetitorInfo &c = car(QStringLiteral("7"));
    EXPECT_EQ(c.LastName, QStringLiteral("Ash"));
    EXPECT_EQ(c.FirstName, QStringLiteral("Kim"));
    EXPECT_EQ(c.Driver, QStringLiteral("Kim Ash"));
    EXPECT_EQ(c.TeamName, QStringLiteral("Team Blue"));
    EXPECT_EQ(c.StartPosition, 3);
    EXPECT_EQ(c.Rank, 2);
    EXPECT_EQ(c.Laps, 41);
    EXPECT_EQ(c.FastTime, 83456);
    EXPECT_DOUBLE_EQ(c.FastSpeed, 120.5);
    EXPECT_EQ(c.FastLap, 17);
    EXPECT_EQ(c.PrevBestTime, 82001);
    EXPECT_EQ(c.GapToLeader, QStringLiteral("+1.2"));
    EXPECT_EQ(c.GapToPrevious, QStringLiteral("+0.4"));
    EXPECT_EQ(c.ElapsedTime, 3600500);
    EXPECT_EQ(c.PitStops, 2);
    EXPECT_EQ(c.Status, QStringLiteral("Running"));
    EXPECT_EQ(c.EntrantPoints, 10);
    EXPECT_EQ(c.DriverPoints, 20);
    EXPECT_EQ(c.ChassisPoints, 30);
    EXPECT_TRUE(m_record.warnings.isEmpty());
}

TEST_F(EntrantRowTest, EngineFromEquipmentAndRookieOnlyFromExactLicense)
{
    struct Case
    {
        const char *equipment;
        const char *license;
        const char *engine;
        bool rookie;
    };
    // H wins over C in either order, and equipment with neither becomes the engine as a whole.
    const Case cases[] = {
        {"D/H/F", "Rookie", "Honda", true},    {"D/C/F", "rookie", "Chevy", false},
        {"D/C/H/F", "ROOKIE", "Honda", false}, {"D/H/C/F", "Rookie ", "Honda", true}, // fields are trimmed
        {"D/X/F", "", "D/X/F", false},
    };
    for (const Case &c : cases) {
        // Each case rewrites car 7, so a false after a true also shows that a row clears the
        // rookie flag.
        apply(row(QString::fromLatin1(c.equipment), QString::fromLatin1(c.license), FullResults));
        EXPECT_EQ(car(QStringLiteral("7")).Engine, QString::fromLatin1(c.engine)) << c.equipment;
        EXPECT_EQ(bool(car(QStringLiteral("7")).Rookie), c.rookie) << c.license;
    }
    EXPECT_EQ(LiveCompetitors.size(), 1);
}

TEST_F(EntrantRowTest, EmptyRunTypeEmptiesTheSessionCode)
{
    apply(QStringLiteral("Ev,Tr,Run,13:00,,7,\"Ash, Kim\",T,E,L,1"));
    // The fixture starts with the code "R", so an empty code proves that the row overwrote it.
    EXPECT_EQ(LiveSessionInfo.SessionCode, QString());
    EXPECT_EQ(car(QStringLiteral("7")).StartPosition, 1);
}

TEST_F(EntrantRowTest, FirstFieldThatIsNoNumberEndsTheRowAndIsNamedWithItsLine)
{
    // The car exists before the row, with values the row must not reach. Applying the row finds
    // this car and adds none, which keeps the reference valid.
    TCompetitorInfo &c = LiveCompetitors[FindCompetitor(QStringLiteral("7"), -1, true)];
    c.StartPosition = 9;
    c.Status = QStringLiteral("Before");
    apply(row(QStringLiteral("D/H/F"), QStringLiteral("Rookie"), QStringLiteral("P3,2,41,x,83.456")), 12);
    EXPECT_EQ(c.LastName, QStringLiteral("Ash"));
    EXPECT_EQ(c.TeamName, QStringLiteral("Team Blue"));
    EXPECT_EQ(c.Engine, QStringLiteral("Honda"));
    EXPECT_TRUE(c.Rookie);
    EXPECT_EQ(c.StartPosition, 9);
    // The 2 behind P3 is a valid number and is still dropped.
    EXPECT_EQ(c.Rank, 0);
    EXPECT_EQ(c.FastTime, 0);
    EXPECT_EQ(c.Status, QStringLiteral("Before"));
    ASSERT_EQ(m_record.warnings.size(), 1);
    EXPECT_EQ(m_record.warnings[0].line, 12);
    EXPECT_TRUE(m_record.warnings[0].kind.contains(u"P3"));

    // A text after the failing field is not stored either.
    apply(row(QString(), QString(), QStringLiteral("1,2,3,x,83.456,fast,17,1,a,b,+1.2")));
    // The 83.456 stands before "fast", which is in the speed column, so it is stored; the 17
    // behind it is not.
    EXPECT_EQ(c.FastTime, 83456);
    EXPECT_EQ(c.FastLap, 0);
    EXPECT_EQ(c.GapToLeader, QString());
}

TEST_F(EntrantRowTest, NameFieldWithoutQuotesTakesTheNumberUpToTheNextQuoteOrTheRest)
{
    apply(QStringLiteral("Ev,Tr,Run,13:00,R,7,Ash,Kim,T,E,L,1"));
    ASSERT_EQ(LiveCompetitors.size(), 1);
    EXPECT_EQ(LiveCompetitors[0].Number, QStringLiteral("7,Ash,Kim,T,E,L,1"));
    EXPECT_EQ(LiveCompetitors[0].LastName, QString());
    EXPECT_EQ(LiveCompetitors[0].StartPosition, 0);
}
