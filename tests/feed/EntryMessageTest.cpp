/*
 * Sends entry lines through the decoder and compares two results: the competitor held in the model
 * and its row in the Competitors table. The two differ in places, such as the short name and the
 * chassis, so they are checked separately. items() supplies the numbered texts of an entry, and
 * withLastItem() makes the announced last index disagree with what was sent. Some tests send
 * several entries in turn, since names, stints and rows depend on what is already held.
 */
#include "LapFeedFixture.h"
#include "session/ModelSettings.h"

namespace {

// Items 0 to 9: class, nation, sponsor, description code, rookie, team, chassis, engine, spare, home town.
QList<QByteArray> items(const QByteArray &code = "D1H1H1F", int count = 10)
{
    // A smaller count cuts from the end: 7 stops after the chassis, so no engine is sent.
    return QList<QByteArray>{"PRO",           "NED",     "Orchard", code, "Veteran",
                             "Quarry Racing", "Dallara", "Honda",   "",   "Oakridge"}
        .mid(0, count);
}

class EntryMessageTest : public LapFeedTest
{
protected:
    // A line of car 5 whose last item index is replaced.
    static QByteArray withLastItem(const QByteArray &index, const QList<QByteArray> &sent = items())
    {
        // The last item's index stands between two separators, 9 for ten items, and is swapped
        // while the items stay as sent. replace() changes every match, so no other field of the
        // line may equal that number.
        const QByteArray announced = '\xa6' + QByteArray::number(sent.size() - 1) + '\xa6';
        return entryLine("5", "1", "Ann Driver", "1", sent)
            .replace(announced, QByteArray('\xa6' + index + '\xa6'));
    }
};

} // namespace

TEST_F(EntryMessageTest, EntrantAndItsCompetitorsRow)
{
    // The number loses its trailing blank, the transponder is read as hexadecimal, and the name
    // splits at the first blank, with the doubled blank dropped from the model's names.
    EXPECT_EQ(process(entryLine("17 ", "F94AD", "Hollis  van Lindqvist", "2", items())).kind(),
              FeedResult::Kind::EntriesChanged);
    const TCompetitorInfo &c = car();
    EXPECT_EQ(c.Number, QStringLiteral("17"));
    EXPECT_EQ(c.TransponderID, 0xF94AD);
    EXPECT_EQ(c.FirstName, QStringLiteral("Hollis"));
    EXPECT_EQ(c.LastName, QStringLiteral("van Lindqvist"));
    EXPECT_EQ(c.Driver, QStringLiteral("Hollis van Lindqvist"));
    EXPECT_EQ(c.StartPosition, 2);
    EXPECT_EQ(c.Class, QStringLiteral("PRO"));
    EXPECT_GE(c.ClassNr, 0);
    EXPECT_EQ(c.TeamName, QStringLiteral("Quarry Racing"));
    EXPECT_EQ(c.Engine, QStringLiteral("Honda"));
    EXPECT_EQ(c.TextList.size(), 10);

    const QList<DbRow> entered = rows(u"Competitors");
    ASSERT_EQ(entered.size(), 1);
    const DbRow &row = entered[0];
    EXPECT_EQ(row.value(u"SessionCode").toString(), QStringLiteral("RA.1"));
    EXPECT_EQ(row.value(u"Number").toString(), QStringLiteral("17"));
    // The row keeps the second of the two blanks, which the model's last name doesn't.
    EXPECT_EQ(row.value(u"ShortName").toString(), QStringLiteral(" van Lindqvist"));
    EXPECT_EQ(row.value(u"FullName").toString(), QStringLiteral("Hollis van Lindqvist"));
    EXPECT_EQ(row.value(u"StartPosition").toInt(), 2);
    // This column holds item 3, the description code, and not the chassis name in item 6.
    EXPECT_EQ(row.value(u"Chassis").toString(), QStringLiteral("D1H1H1F"));
    EXPECT_EQ(row.value(u"HomeTown").toString(), QString()); // only when an item follows it
    EXPECT_EQ(row.value(u"Engine").toString(), QStringLiteral("Honda"));
}

TEST_F(EntryMessageTest, Issue10OneWordNameAndEmptyStartPositionStillEntered)
{
    ASSERT_EQ(process(entryLine("5", "1", "Mononym", "", items())).code(), 1);
    EXPECT_EQ(car().FirstName, QStringLiteral("Mononym"));
    EXPECT_EQ(car().LastName, QString());
    EXPECT_EQ(car().Driver, QStringLiteral("Mononym"));
    const QList<DbRow> entered = rows(u"Competitors");
    ASSERT_EQ(entered.size(), 1);
    EXPECT_TRUE(entered[0].value(u"ShortName").toString().isEmpty());
    EXPECT_TRUE(entered[0].value(u"StartPosition").isNull());
}

TEST_F(EntryMessageTest, NamesWithSlashAndTeamDrivers)
{
    // A new driver name starts the car's stint with that driver.
    process(entryLine("5", "1", "Ann Driver", "1", items()));
    const qsizetype stints = car().Stints.size();
    ASSERT_GE(stints, 1);
    EXPECT_EQ(car().Stints.last().DriverName, QStringLiteral("Ann Driver"));
    // Just the part before the slash is taken as the driver, so the name is unchanged and no stint
    // is added.
    process(entryLine("5", "1", "Ann Driver/Bo Second", "1", items()));
    EXPECT_EQ(car().Driver, QStringLiteral("Ann Driver"));
    EXPECT_EQ(car().Stints.size(), stints);

    car().TeamDrivers.setLength(3);
    for (int i = 0; i < 3; ++i)
        car().TeamDrivers[i].DisplayName = QStringLiteral("Driver %1").arg(i);
    // A name already in the team list replaces nothing. One that matches no entry takes the last,
    // so New Face overwrites Driver 2.
    process(entryLine("5", "1", "Driver 1", "1", items()));
    EXPECT_EQ(car().TeamDrivers[1].DisplayName, QStringLiteral("Driver 1"));
    EXPECT_EQ(car().TeamDrivers[2].DisplayName, QStringLiteral("Driver 2"));
    process(entryLine("5", "1", "New Face", "1", items()));
    EXPECT_EQ(car().TeamDrivers[2].DisplayName, QStringLiteral("New Face"));
}

TEST_F(EntryMessageTest, DescriptionCodeByLength)
{
    struct Case
    {
        QByteArray code;
        const char *engineBefore;
        const char *chassis, *aero, *engine, *tires;
    };
    // Length decides the layout. Five characters give chassis, engine and tires at 0, 2 and 4;
    // seven give chassis, aero, engine and tires at 0, 2, 4 and 6; four or six give nothing and
    // keep the engine already held. The letters Q, Z and Y pass through as they are, while X or D
    // as engine gives an empty name.
    const QList<Case> cases{
        {"DHCF", "", "", "", "", ""},
        {"D1H1F", "", "Dallara", "", "Honda", "Firestone"},
        {"L1C1B1", "Honda", "", "", "Honda", ""},
        {"D1D1X1B", "", "Dallara", "Dallara", "", "Bridgestone"},
        {"H1L1L1C", "", "Honda", "Lotus", "Lotus", "Cooper Tire"},
        {"Q1Z1D1Y", "", "Q", "Z", "", "Y"},
    };
    for (const Case &c : cases) {
        // Each case needs a fresh model and a car that exists before its entry arrives, so that an
        // engine can already be held.
        DecoderFixture::reset();
        SetUp();
        FindCompetitor(QStringLiteral("5"), -1, true, 1);
        car().Engine = QString::fromLatin1(c.engineBefore);
        // Seven items: the engine item is not among them.
        process(entryLine("5", "1", "Ann Driver", "1", items(c.code, 7)));
        EXPECT_EQ(car().Chassis, QString::fromLatin1(c.chassis)) << c.code.constData();
        EXPECT_EQ(car().Aero, QString::fromLatin1(c.aero)) << c.code.constData();
        EXPECT_EQ(car().Engine, QString::fromLatin1(c.engine)) << c.code.constData();
        EXPECT_EQ(car().Tires, QString::fromLatin1(c.tires)) << c.code.constData();
    }
}

// With item 7 last, the Engine column takes it and the model does not.
TEST_F(EntryMessageTest, EngineItemAsTheLastItem)
{
    // DHCF yields no engine of its own, so a name in the model could only come from item 7.
    process(entryLine("5", "1", "Ann Driver", "1", items("DHCF", 8)));
    EXPECT_TRUE(car().Engine.isEmpty());
    EXPECT_EQ(rows(u"Competitors").value(0).value(u"Engine").toString(), QStringLiteral("Honda"));
}

TEST_F(EntryMessageTest, RowsByCarSessionAndTransponder)
{
    process(entryLine("5", "1", "Ann Driver", "1", items()));
    process(entryLine("5", "1", "Ann Driver", "2", items()));
    EXPECT_EQ(rowCount(u"Competitors"), 1);
    EXPECT_EQ(rows(u"Competitors").value(0).value(u"StartPosition").toInt(), 2);
    // The same number with another transponder is a second competitor with its own row, while the
    // repeat above updated the existing one.
    process(entryLine("5", "2", "Bo Second", "3", items()));
    EXPECT_EQ(LiveCompetitors.size(), 2);
    EXPECT_EQ(rowCount(u"Competitors"), 2);
}

TEST_F(EntryMessageTest, Issue14ItemsBeyondTheMessageReadAsEmpty)
{
    // The index is hexadecimal: C is 12, so the list gets 13 entries. Home town, item 9, is then
    // no longer the last and reaches its column.
    process(withLastItem("C")); // items 10 to 12 were not sent
    ASSERT_EQ(rowCount(u"Competitors"), 1);
    EXPECT_EQ(car().TextList.size(), 13);
    EXPECT_EQ(car().TextList[12], QString());
    EXPECT_EQ(rows(u"Competitors")[0].value(u"HomeTown").toString(), QStringLiteral("Oakridge"));

    reset();
    process(withLastItem("9", items("D1H1F", 4))); // team, engine and home town were not sent
    ASSERT_EQ(rowCount(u"Competitors"), 1);
    EXPECT_EQ(car().Class, QStringLiteral("PRO"));
    EXPECT_EQ(car().TeamName, QString());
    EXPECT_EQ(car().Engine, QStringLiteral("Honda")); // from the description code
    EXPECT_EQ(rows(u"Competitors")[0].value(u"Chassis").toString(), QStringLiteral("D1H1F"));
}

TEST_F(EntryMessageTest, Issue10BrokenItemCountsAndStartPositionsWriteNoRow)
{
    // As hexadecimal, 3E9 is 1001 and FFFFFFF is 268435455, while Z is no digit at all. Three
    // items end before the description code at index 3.
    const QList<QByteArray> lines{
        withLastItem("3E9"),     // beyond any entry: no list is sized from it
        withLastItem("FFFFFFF"), // likewise
        entryLine("5", "1", "Ann Driver", "1", items("D1H1F", 3)), // no description code
        withLastItem("Z"),
        entryLine("5", "1", "Ann Driver", "Q", items()),
    };
    for (const QByteArray &line : lines) {
        EXPECT_EQ(process(line).code(), 1); // the dispatcher reports every entry alike
        EXPECT_EQ(rowCount(u"Competitors"), 0) << line.constData();
        EXPECT_LE(car().TextList.size(), 10);
    }
}

TEST_F(EntryMessageTest, WithoutDatabaseWritingOnlyTheModelChanges)
{
    WriteToDatabase = false;
    process(entryLine("5", "1", "Ann Driver", "1", items()));
    WriteToDatabase = true;
    EXPECT_EQ(car().Driver, QStringLiteral("Ann Driver"));
    EXPECT_EQ(rowCount(u"Competitors"), 0);
    // With writing on, the same line starts a stint, so the stint depends on that switch too.
    EXPECT_TRUE(car().Stints.isEmpty());
}
